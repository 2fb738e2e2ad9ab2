// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/CancelToken.h"
#include "platform/Socket.h"
#include "platform/SocketErrors.h"
#include "support/ActWhile.h"

namespace {

// A cancel ends the waits in progress when it comes, and only those of its own token; a wait
// that begins before the run took note of the cancel is cut as well (the cancel came between
// two waits), and once it did, waits go on as usual.
TEST(CancelTokenTest, ACancelEndsTheWaitsOfItsTokenUntilItIsNoted) {
    CCancelToken token;
    CCancelToken other;
    const CCancelWait before(&token);
    const CCancelWait unwatched(nullptr);
    const CCancelWait onOther(&other);
    {
        // A wait that began and ended inside another leaves the outer one as it was.
        const CCancelWait inner(&token);
        EXPECT_FALSE(inner.Cancelled());
    }
    EXPECT_FALSE(before.Cancelled());
    token.Cancel();
    const CCancelWait between(&token);
    EXPECT_TRUE(before.Cancelled());
    EXPECT_TRUE(between.Cancelled());
    EXPECT_FALSE(unwatched.Cancelled());
    EXPECT_FALSE(onOther.Cancelled());

    token.Acknowledge();
    const CCancelWait after(&token);
    EXPECT_FALSE(after.Cancelled());
    EXPECT_TRUE(before.Cancelled()) << "a wait the cancel came during stays cut";
    token.Cancel();
    EXPECT_TRUE(after.Cancelled());
}

// A server on 127.0.0.1 that takes one connection and never says a word.
class CSilentServer {
public:
    CSilentServer() {
        Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(Listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(Listener, 1);
        ::getsockname(Listener, reinterpret_cast<sockaddr*>(&address), &length);
        Port = ntohs(address.sin_port);
    }
    ~CSilentServer() { ::close(Listener); }
    CSilentServer(const CSilentServer&) = delete;
    CSilentServer& operator=(const CSilentServer&) = delete;
    int Port = 0;

private:
    int Listener = -1;
};

// The reply to the end of a text is waited for through a cancel, to its time limit; once that
// wait is over, the connection's waits are cancellable again.
TEST(CancelTokenTest, AWaitThroughACancelRunsToItsLimitAndTheNextIsCancellable) {
    CSilentServer server;
    CSocketConnection connection;
    CSocketConnection::ConnectFailure failure;
    ASSERT_EQ(connection.Connect("127.0.0.1", server.Port, 3000, failure), 0);
    CCancelToken token;
    connection.WatchCancel(&token);
    const CActWhile cancel([] { return true; }, [&] { token.Cancel(); });
    std::string received;
    {
        const CSocketConnection::CThroughCancel whole(connection);
        EXPECT_EQ(connection.Receive(received, 100), SocketError::TimedOut);
    }
    EXPECT_EQ(connection.Receive(received, 60 * 1000), SocketError::Interrupted);
    EXPECT_GE(cancel.Actions(), 1);
}

}  // namespace
