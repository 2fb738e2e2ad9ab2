// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SilentServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

CSilentServer::CSilentServer() {
    Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (Fd < 0 || ::bind(Fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(Fd, 16) != 0 ||
        ::getsockname(Fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    ListenPort = ntohs(address.sin_port);
}

CSilentServer::~CSilentServer() {
    if (Fd >= 0)
        ::close(Fd);
}
