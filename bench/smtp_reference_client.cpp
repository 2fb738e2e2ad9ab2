// SPDX-License-Identifier: GPL-3.0-or-later
// Reference SMTP clients for the throughput benchmark: they send pre-built bytes, so their speed
// is what the protocol and the server allow, with no work of their own per mail.
//
//   smtp_reference_client MODE HOST PORT COUNT MESSAGE_FILE [SESSIONS]
//
// MODE one-round-trip: with PIPELINING, each write carries the text of one mail and the
//     envelope of the next (MAIL, RCPT, DATA), and its replies are read before the next write:
//     one round trip a mail, the least RFC 2920 allows without CHUNKING.
// MODE one-round-trip-awake: the same, each reply waited for awake (polling without sleeping)
//     for up to 50 microseconds before the read sleeps, as tavrolin-cli waits on a server that
//     answers quickly.
// MODE all-at-once: every envelope and text in one stream, written while the replies are read
//     (not a valid client, as the text does not wait for its 354): the server's ceiling.
// MODE chunking: with CHUNKING, every transaction (RSET, MAIL, RCPT, BDAT n LAST and the text)
//     in one stream, written while the replies are read: no round trip a mail at all.
// SESSIONS connections share the COUNT mails (default 1). The recipients are
// userN@example.com. Prints the mails sent; exits 1 when a reply is not the one expected.
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

int Connect(const char* host, const char* port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, port, &hints, &found) != 0)
        return -1;
    const int fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
        close(fd);
        freeaddrinfo(found);
        return -1;
    }
    freeaddrinfo(found);
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// Reads whole reply lines; counts final lines ("250 ...", not "250-...").
class CReplies {
public:
    explicit CReplies(int fd, bool awake = false) : Fd(fd), Awake(awake) {}
    // Reads until count more final replies have come; false on a bad or missing one.
    bool Await(int count) {
        while (count > 0) {
            const std::size_t end = Buffer.find("\r\n", Start);
            if (end == std::string::npos) {
                if (!Fill())
                    return false;
                continue;
            }
            const char first = Buffer[Start];
            const bool final = end - Start < 4 || Buffer[Start + 3] != '-';
            Start = end + 2;
            if (first != '2' && first != '3')
                return false;
            if (final)
                --count;
        }
        return true;
    }

private:
    bool Fill() {
        Buffer.erase(0, Start);
        Start = 0;
        char chunk[65536];
        if (Awake) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
            while (std::chrono::steady_clock::now() < until) {
                const ssize_t got = recv(Fd, chunk, sizeof chunk, MSG_DONTWAIT);
                if (got > 0) {
                    Buffer.append(chunk, static_cast<std::size_t>(got));
                    return true;
                }
                if (got == 0)
                    return false;
            }
        }
        const ssize_t got = recv(Fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        Buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
    int Fd;
    bool Awake;
    std::string Buffer;
    std::size_t Start = 0;
};

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string Envelope(int n) {
    return "MAIL FROM:<bench@example.com>\r\nRCPT TO:<user" + std::to_string(n) +
           "@example.com>\r\nDATA\r\n";
}

// The text as it goes after DATA: dot-stuffed lines, the end mark.
std::string DataBlock(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && c == '.')
            out += '.';
        out += c;
        lineStart = c == '\n';
    }
    if (!lineStart)
        out += "\r\n";
    return out + ".\r\n";
}

bool Greet(int fd, CReplies& replies) {
    return replies.Await(1) && WriteAll(fd, "EHLO reference.example\r\n") && replies.Await(1);
}

bool OneRoundTrip(int fd, const std::vector<int>& mails, const std::string& block, bool awake) {
    CReplies replies(fd, awake);
    if (!Greet(fd, replies))
        return false;
    if (mails.empty())
        return WriteAll(fd, "QUIT\r\n") && replies.Await(1);
    // Built before the first byte goes, so the loop only writes and reads.
    std::vector<std::string> groups;
    for (std::size_t i = 0; i < mails.size(); ++i)
        groups.push_back((i ? block : std::string()) + Envelope(mails[i]));
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (!WriteAll(fd, groups[i]) || !replies.Await(i ? 4 : 3))
            return false;
    return WriteAll(fd, block + "QUIT\r\n") && replies.Await(2);
}

// Writes stream in one go while a second thread reads the expected replies.
bool Stream(int fd, const std::string& stream, int expectedReplies) {
    CReplies replies(fd);
    if (!Greet(fd, replies))
        return false;
    bool read = false;
    std::thread reader([&] { read = replies.Await(expectedReplies); });
    const bool written = WriteAll(fd, stream);
    if (!written)
        shutdown(fd, SHUT_RDWR);
    reader.join();
    return written && read;
}

bool AllAtOnce(int fd, const std::vector<int>& mails, const std::string& block) {
    std::string stream;
    for (int n : mails)
        stream += Envelope(n) + block;
    return Stream(fd, stream + "QUIT\r\n", static_cast<int>(mails.size()) * 4 + 1);
}

bool Chunking(int fd, const std::vector<int>& mails, const std::string& text) {
    std::string crlf;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            crlf += '\r';
        crlf += text[i];
    }
    if (crlf.size() < 2 || crlf.compare(crlf.size() - 2, 2, "\r\n") != 0)
        crlf += "\r\n";
    std::string stream;
    for (std::size_t i = 0; i < mails.size(); ++i)
        stream += std::string(i ? "RSET\r\n" : "") +
                  "MAIL FROM:<bench@example.com>\r\nRCPT TO:<user" + std::to_string(mails[i]) +
                  "@example.com>\r\nBDAT " + std::to_string(crlf.size()) + " LAST\r\n" + crlf;
    // MAIL, RCPT and BDAT each, RSET for all but the first, and QUIT.
    const int replies = static_cast<int>(mails.size()) * 4 + (mails.empty() ? 1 : 0);
    return Stream(fd, stream + "QUIT\r\n", replies);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr,
                     "usage: %s one-round-trip|one-round-trip-awake|all-at-once|chunking HOST "
                     "PORT COUNT "
                     "MESSAGE_FILE [SESSIONS]\n",
                     argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const int count = std::atoi(argv[4]);
    const int sessions = argc > 6 ? std::max(1, std::atoi(argv[6])) : 1;
    std::ifstream file(argv[5], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const std::string block = DataBlock(text);

    // Mail n goes over session n % sessions, as the send run hands records out.
    std::vector<std::vector<int>> shares(static_cast<std::size_t>(sessions));
    for (int n = 0; n < count; ++n)
        shares[static_cast<std::size_t>(n % sessions)].push_back(n);
    std::vector<int> fds;
    for (int s = 0; s < sessions; ++s) {
        fds.push_back(Connect(argv[2], argv[3]));
        if (fds.back() < 0) {
            std::fprintf(stderr, "cannot connect to %s:%s\n", argv[2], argv[3]);
            return 1;
        }
    }
    std::vector<char> ok(static_cast<std::size_t>(sessions), 0);
    std::vector<std::thread> threads;
    for (int s = 0; s < sessions; ++s) {
        threads.emplace_back([&, s] {
            const auto i = static_cast<std::size_t>(s);
            if (mode == "one-round-trip" || mode == "one-round-trip-awake")
                ok[i] = OneRoundTrip(fds[i], shares[i], block, mode == "one-round-trip-awake");
            else if (mode == "all-at-once")
                ok[i] = AllAtOnce(fds[i], shares[i], block);
            else
                ok[i] = Chunking(fds[i], shares[i], text);
            close(fds[i]);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (char good : ok) {
        if (!good) {
            std::fprintf(stderr, "a session did not get the replies it expected\n");
            return 1;
        }
    }
    std::printf("%d\n", count);
    return 0;
}
