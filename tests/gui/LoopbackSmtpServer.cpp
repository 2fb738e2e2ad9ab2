// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoopbackSmtpServer.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

constexpr int kPollMs = 20;
constexpr auto kLongestHold = std::chrono::seconds(10);

void SendText(int client, const std::string& text) {
    ::send(client, text.data(), text.size(), MSG_NOSIGNAL);
}

bool Readable(int socket) {
    pollfd entry{socket, POLLIN, 0};
    return ::poll(&entry, 1, kPollMs) > 0;
}

}  // namespace

CLoopbackSmtpServer::CLoopbackSmtpServer() {
    ListenSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(ListenSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(ListenSocket, 4);
    socklen_t length = sizeof address;
    ::getsockname(ListenSocket, reinterpret_cast<sockaddr*>(&address), &length);
    ListenPort = ntohs(address.sin_port);
    Worker = std::thread([this] { Serve(); });
}

CLoopbackSmtpServer::~CLoopbackSmtpServer() {
    Stopping = true;
    Release();
    Worker.join();
    ::close(ListenSocket);
}

void CLoopbackSmtpServer::Release() {
    std::lock_guard<std::mutex> guard(Lock);
    ReleaseGiven = true;
    Released.notify_all();
}

std::vector<std::string> CLoopbackSmtpServer::Recipients() const {
    std::lock_guard<std::mutex> guard(Lock);
    return Delivered;
}

void CLoopbackSmtpServer::Serve() {
    while (!Stopping) {
        if (!Readable(ListenSocket))
            continue;
        const int client = ::accept(ListenSocket, nullptr, nullptr);
        if (client < 0)
            continue;
        ++ConnectionCount;
        Converse(client);
        ::close(client);
    }
}

// Held until released, the server stops or the client goes away; false when it went.
bool CLoopbackSmtpServer::WaitForRelease(int client) {
    IsHolding = true;
    const auto deadline = std::chrono::steady_clock::now() + kLongestHold;
    bool clientGone = false;
    while (!clientGone && std::chrono::steady_clock::now() < deadline) {
        {
            std::unique_lock<std::mutex> guard(Lock);
            if (Released.wait_for(guard, std::chrono::milliseconds(kPollMs),
                                  [this] { return ReleaseGiven; }))
                break;
        }
        char probe;
        if (Readable(client) && ::recv(client, &probe, 1, MSG_PEEK) <= 0)
            clientGone = true;
    }
    IsHolding = false;
    return !clientGone;
}

void CLoopbackSmtpServer::Converse(int client) {
    SendText(client, "220 loopback ESMTP\r\n");
    std::string pending, recipient;
    bool inData = false;
    while (!Stopping) {
        const std::size_t end = pending.find("\r\n");
        if (end == std::string::npos) {
            if (!Readable(client))
                continue;
            char buffer[4096];
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            pending.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 2);
        if (inData) {
            if (line != ".")
                continue;
            inData = false;
            const int number = ++MessageCount;
            if (number == HeldMessage && !WaitForRelease(client))
                return;
            if (number == RefusedMessage) {
                SendText(client, RefusalReply + "\r\n");
                continue;
            }
            {
                std::lock_guard<std::mutex> guard(Lock);
                Delivered.push_back(recipient);
            }
            SendText(client, "250 queued\r\n");
            continue;
        }
        const std::string verb = line.substr(0, 4);
        if (verb == "EHLO" || verb == "HELO") {
            SendText(client,
                     LoginOffered ? "250-loopback\r\n250 AUTH PLAIN\r\n" : "250 loopback\r\n");
        } else if (line.rfind("AUTH PLAIN ", 0) == 0) {
            const QByteArray decoded =
                QByteArray::fromBase64(QByteArray::fromStdString(line.substr(11)));
            {
                std::lock_guard<std::mutex> guard(Lock);
                LoginsSeen.push_back(decoded.toStdString());
            }
            SendText(client, "235 accepted\r\n");
        } else if (verb == "RCPT") {
            recipient = line.substr(line.find('<') + 1);
            recipient.erase(recipient.find('>'));
            SendText(client, RecipientRefusal.empty() ? "250 ok\r\n" : RecipientRefusal + "\r\n");
        } else if (verb == "DATA") {
            if (MessageCount + 1 == HeldData && !WaitForRelease(client))
                return;
            inData = true;
            SendText(client, "354 go ahead\r\n");
        } else if (verb == "QUIT") {
            SendText(client, "221 bye\r\n");
            return;
        } else {
            SendText(client, "250 ok\r\n");
        }
    }
}

std::vector<std::string> CLoopbackSmtpServer::Logins() const {
    std::lock_guard<std::mutex> guard(Lock);
    return LoginsSeen;
}
