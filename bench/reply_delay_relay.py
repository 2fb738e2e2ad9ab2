#!/usr/bin/python3
"""A relay that makes a server on 127.0.0.1 look distant: what the client sends goes on at
once, every byte the server sends back is held for DELAY milliseconds. So each reply a client
waits for costs it a round trip of DELAY ms, as it would over a long line.

usage: reply_delay_relay.py LISTEN_PORT SERVER_PORT [DELAY_MS]   (default 20)
Prints "ready" once it listens.
"""

import asyncio
import sys


async def pump(reader, writer, delay):
    loop = asyncio.get_running_loop()
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            if delay > 0:
                # Same delay for every piece: they leave in the order they came.
                loop.call_later(delay, writer.write, data)
            else:
                writer.write(data)
                await writer.drain()
    except ConnectionError:
        pass
    if delay > 0:
        await asyncio.sleep(delay)
    try:
        writer.write_eof()
    except (OSError, RuntimeError):
        pass


async def relay(client_reader, client_writer, server_port, delay):
    try:
        server_reader, server_writer = await asyncio.open_connection("127.0.0.1", server_port)
    except OSError:
        client_writer.close()
        return
    await asyncio.gather(pump(client_reader, server_writer, 0),
                         pump(server_reader, client_writer, delay))
    client_writer.close()
    server_writer.close()


async def main():
    listen_port, server_port = int(sys.argv[1]), int(sys.argv[2])
    delay = (float(sys.argv[3]) if len(sys.argv) > 3 else 20.0) / 1000.0
    server = await asyncio.start_server(
        lambda r, w: relay(r, w, server_port, delay), "127.0.0.1", listen_port)
    print("ready", flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main())
