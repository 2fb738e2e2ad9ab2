// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeSmtpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <sstream>

namespace {

std::string VerbOf(const std::string& line) {
    std::string verb = line.substr(0, line.find(' '));
    for (char& c : verb)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return verb;
}

}  // namespace

CFakeSmtpServer::CFakeSmtpServer() : CFakeSmtpServer(Config{}) {}

CFakeSmtpServer::CFakeSmtpServer(Config config) : Settings(std::move(config)) {
    ListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(ListenFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(ListenFd, 4);
    ::getsockname(ListenFd, reinterpret_cast<sockaddr*>(&address), &length);
    ListenPort = ntohs(address.sin_port);
    if (!Settings.CertFile.empty()) {
        TlsContext = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_chain_file(TlsContext, Settings.CertFile.c_str());
        SSL_CTX_use_PrivateKey_file(TlsContext, Settings.KeyFile.c_str(), SSL_FILETYPE_PEM);
    }
    Worker = std::thread([this] { Run(); });
}

CFakeSmtpServer::~CFakeSmtpServer() {
    {
        std::lock_guard guard(ReleaseLock);
        Stopping = true;
    }
    ReleaseSignal.notify_all();
    Worker.join();
    if (TlsContext)
        SSL_CTX_free(TlsContext);
    ::close(ListenFd);
}

void CFakeSmtpServer::On(const std::string& verb, int occurrence, const std::string& reply,
                         FakeAction action) {
    std::lock_guard guard(Lock);
    Rules[verb][occurrence] = Rule{reply, action};
}

std::vector<std::string> CFakeSmtpServer::Commands() const {
    std::lock_guard guard(Lock);
    return CommandLog;
}

std::vector<std::string> CFakeSmtpServer::Reads() const {
    std::lock_guard guard(Lock);
    return ReadLog;
}

std::vector<std::string> CFakeSmtpServer::Messages() const {
    std::lock_guard guard(Lock);
    return MessageLog;
}

std::string CFakeSmtpServer::Stream() const {
    std::lock_guard guard(Lock);
    std::string all;
    for (const std::string& read : ReadLog)
        all += read;
    return all;
}

int CFakeSmtpServer::CountOf(const std::string& verb) const {
    int count = 0;
    for (const std::string& line : Commands())
        if (VerbOf(line) == verb)
            ++count;
    return count;
}

void CFakeSmtpServer::WaitForEnd() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Ended && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void CFakeSmtpServer::ReleaseHeldReplies() {
    {
        std::lock_guard guard(ReleaseLock);
        HeldRepliesReleased = true;
    }
    ReleaseSignal.notify_all();
}

void CFakeSmtpServer::WaitUntilReleased() {
    std::unique_lock guard(ReleaseLock);
    ReleaseSignal.wait(guard, [this] { return HeldRepliesReleased || Stopping; });
}

void CFakeSmtpServer::WaitUntilStopped() {
    while (!Stopping)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

CFakeSmtpServer::Rule CFakeSmtpServer::FindRule(const std::string& verb) {
    std::lock_guard guard(Lock);
    int occurrence = ++Seen[verb];
    auto rules = Rules.find(verb);
    if (rules != Rules.end()) {
        for (int key : {occurrence, 0}) {
            auto rule = rules->second.find(key);
            if (rule != rules->second.end())
                return rule->second;
        }
    }
    return {};
}

void CFakeSmtpServer::Run() {
    for (;;) {
        pollfd entry{ListenFd, POLLIN, 0};
        if (Stopping)
            break;
        if (::poll(&entry, 1, 20) <= 0)
            continue;
        ClientFd = ::accept4(ListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (ClientFd >= 0)
            break;
    }
    if (ClientFd >= 0) {
        timeval limit{5, 0};
        ::setsockopt(ClientFd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(ClientFd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        int on = 1;
        ::setsockopt(ClientFd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Serve();
        if (Tls) {
            SSL_free(Tls);
            Tls = nullptr;
        }
        ::close(ClientFd);
    }
    Ended = true;
}

bool CFakeSmtpServer::AcceptTls() {
    if (!TlsContext)
        return false;
    Tls = SSL_new(TlsContext);
    SSL_set_fd(Tls, ClientFd);
    if (SSL_accept(Tls) != 1)
        return false;
    TlsUp = true;
    return true;
}

bool CFakeSmtpServer::Write(const std::string& bytes) {
    if (Tls)
        return SSL_write(Tls, bytes.data(), static_cast<int>(bytes.size())) > 0;
    return ::send(ClientFd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
}

void CFakeSmtpServer::WatchTheEnd() {
    if (Tls)
        SSL_shutdown(Tls);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until && !Stopping) {
        pollfd entry{ClientFd, POLLIN, 0};
        if (!(Tls && SSL_pending(Tls) > 0) && ::poll(&entry, 1, 20) <= 0)
            continue;
        char chunk[4096];
        if (Tls) {
            const int got = SSL_read(Tls, chunk, sizeof chunk);
            if (got > 0)
                continue;
            InOrder = SSL_get_error(Tls, got) == SSL_ERROR_ZERO_RETURN;
            return;
        }
        const ssize_t got = ::recv(ClientFd, chunk, sizeof chunk, 0);
        if (got > 0)
            continue;
        InOrder = got == 0;
        return;
    }
}

bool CFakeSmtpServer::ReadMore(std::string& buffer) {
    while (!(Tls && SSL_pending(Tls) > 0)) {
        if (Stopping)
            return false;
        pollfd entry{ClientFd, POLLIN, 0};
        if (::poll(&entry, 1, 20) > 0)
            break;
    }
    char chunk[65536];
    int got = Tls ? SSL_read(Tls, chunk, sizeof chunk)
                  : static_cast<int>(::recv(ClientFd, chunk, sizeof chunk, 0));
    if (got <= 0)
        return false;
    buffer.append(chunk, static_cast<size_t>(got));
    std::lock_guard guard(Lock);
    ReadLog.emplace_back(chunk, static_cast<size_t>(got));
    return true;
}

// Sends the reply as the rule for verb says; false when the dialogue is over.
bool CFakeSmtpServer::Respond(const std::string& verb, const std::string& defaultReply,
                              std::string* sent) {
    return RespondWith(FindRule(verb), defaultReply, sent);
}

bool CFakeSmtpServer::RespondWith(const Rule& rule, const std::string& defaultReply,
                                  std::string* sent) {
    const std::string& reply = rule.Reply.empty() ? defaultReply : rule.Reply;
    if (sent)
        *sent = reply;
    switch (rule.Action) {
        case FakeAction::Silent:
            WaitUntilStopped();
            return false;
        case FakeAction::Close:
            return false;
        case FakeAction::SplitReply:
            for (size_t i = 0; i < reply.size(); i += 3) {
                if (!Write(reply.substr(i, 3)))
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
            return true;
        case FakeAction::TrickleReply:
            for (size_t i = 0; i < reply.size(); ++i) {
                if (i > 0) {
                    const unsigned readings = TrickleClock.Readings();
                    if (!TrickleClock.AwaitReadingAfter(readings,
                                                        [this] { return Stopping.load(); }))
                        return false;
                    TrickleClock.Advance(std::chrono::milliseconds(80));
                }
                if (Stopping || !Write(std::string(1, reply[i])))
                    return false;
            }
            return true;
        case FakeAction::HeldReply:
            WaitUntilReleased();
            return !Stopping && Write(reply);
        case FakeAction::ReplyThenClose:
            Write(reply);
            return false;
        case FakeAction::CloseMidData:
            CloseMidData = true;
            return Write(reply);
        case FakeAction::Reply:
            return Write(reply);
    }
    return false;
}

std::string CFakeSmtpServer::EhloReply() const {
    std::vector<std::string> lines{"fake.test greets you"};
    const auto& extensions = TlsUp && !Settings.ExtensionsAfterTls.empty()
                                 ? Settings.ExtensionsAfterTls
                                 : Settings.Extensions;
    lines.insert(lines.end(), extensions.begin(), extensions.end());
    std::string reply;
    for (size_t i = 0; i < lines.size(); ++i)
        reply += "250" + std::string(i + 1 < lines.size() ? "-" : " ") + lines[i] + "\r\n";
    return reply;
}

void CFakeSmtpServer::ExpectAuth(const std::string& line) {
    std::lock_guard guard(Lock);
    ExpectedAuth = line;
}

bool CFakeSmtpServer::HandleLine(const std::string& line) {
    {
        std::lock_guard guard(Lock);
        CommandLog.push_back(line);
    }
    if (ChallengeSent) {
        ChallengeSent = false;
        return Respond("SASL", "535 5.7.8 Authentication credentials invalid\r\n");
    }
    if (LoginStep == 1) {
        LoginStep = 2;
        return Write("334 UGFzc3dvcmQ6\r\n");
    }
    if (LoginStep == 2) {
        LoginStep = 0;
        return Respond("AUTH", "235 2.7.0 Authentication successful\r\n");
    }
    std::string verb = VerbOf(line);
    if (verb == "EHLO")
        return Respond(verb, EhloReply());
    if (verb == "HELO")
        return Respond(verb, "250 fake.test\r\n");
    if (verb == "MAIL" || verb == "RCPT" || verb == "RSET" || verb == "NOOP")
        return Respond(verb, "250 OK\r\n");
    if (verb == "QUIT") {
        if (Respond(verb, "221 Bye\r\n"))
            WatchTheEnd();
        return false;
    }
    if (verb == "DATA") {
        std::string sent;
        if (!Respond(verb, "354 End data with <CR><LF>.<CR><LF>\r\n", &sent))
            return false;
        InData = sent.rfind("354", 0) == 0;
        return true;
    }
    if (verb == "BDAT") {
        std::istringstream words(line.substr(4));
        std::size_t size = 0;
        std::string last;
        if (!(words >> size))
            return Write("501 5.5.4 Syntax: BDAT size [LAST]\r\n");
        words >> last;
        ChunkLeft = size;
        ChunkLast = VerbOf(last) == "LAST";
        InChunk = true;
        // The rule is taken now, so that one may close the connection in the middle of the chunk.
        ChunkRule = FindRule("BDAT");
        CloseMidData = ChunkRule.Action == FakeAction::CloseMidData;
        return true;
    }
    if (verb == "AUTH") {
        if (VerbOf(line.substr(5)) == "LOGIN") {
            LoginStep = 1;
            return Write("334 VXNlcm5hbWU6\r\n");
        }
        std::string expected;
        {
            std::lock_guard guard(Lock);
            expected = ExpectedAuth;
        }
        if (!expected.empty() && line != expected) {
            if (Settings.AuthChallenge.empty())
                return Respond(verb, "535 5.7.8 Authentication credentials invalid\r\n");
            ChallengeSent = true;
            return Write(Settings.AuthChallenge);
        }
        return Respond(verb, "235 2.7.0 Authentication successful\r\n");
    }
    if (verb == "STARTTLS") {
        if (!TlsContext)
            return Respond(verb, "454 TLS not available\r\n");
        std::string sent;
        if (!Respond(verb, "220 Ready to start TLS\r\n", &sent))
            return false;
        if (sent.rfind("220", 0) != 0)
            return true;
        Pending.clear();
        return AcceptTls();
    }
    return Write("500 Command not recognised\r\n");
}

bool CFakeSmtpServer::Serve() {
    if (Settings.ImplicitTls && !AcceptTls())
        return false;
    if (!Respond("GREETING", Settings.Greeting))
        return false;
    for (;;) {
        // Take every whole command (or text) already buffered before reading again.
        for (;;) {
            if (InChunk) {
                if (CloseMidData && !Pending.empty())
                    return false;
                const std::size_t take = std::min(ChunkLeft, Pending.size());
                ChunkData.append(Pending, 0, take);
                Pending.erase(0, take);
                ChunkLeft -= take;
                if (ChunkLeft > 0)
                    break;
                InChunk = false;
                if (ChunkLast) {
                    std::lock_guard guard(Lock);
                    MessageLog.push_back(ChunkData);
                    ChunkData.clear();
                }
                if (!RespondWith(ChunkRule,
                                 ChunkLast ? "250 2.0.0 Queued\r\n" : "250 2.0.0 Chunk taken\r\n"))
                    return false;
                continue;
            }
            if (InData) {
                if (CloseMidData && !Pending.empty())
                    return false;
                size_t end = Pending.rfind(".\r\n", 0) == 0 ? 0 : Pending.find("\r\n.\r\n");
                if (end == std::string::npos)
                    break;
                size_t textLength = end == 0 ? 0 : end + 2;
                {
                    std::lock_guard guard(Lock);
                    MessageLog.push_back(Pending.substr(0, textLength));
                }
                Pending.erase(0, textLength + 3);
                InData = false;
                if (!Respond(".", "250 2.0.0 Queued\r\n"))
                    return false;
                continue;
            }
            size_t end = Pending.find("\r\n");
            if (end == std::string::npos)
                break;
            std::string line = Pending.substr(0, end);
            Pending.erase(0, end + 2);
            if (!HandleLine(line))
                return false;
        }
        if (!ReadMore(Pending))
            return false;
    }
}
