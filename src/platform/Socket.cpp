// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include "platform/CancelToken.h"
#include "platform/Sha256Fingerprint.h"
#include "platform/SocketErrors.h"
#include "platform/WaitClock.h"

namespace {

// The longest single poll in WaitReady, and so about how long a cancel can go unnoticed there.
constexpr int kSliceMs = 25;
// A server that answers within kQuickAnswer is waited for awake for up to kAwakeWait before
// the wait sleeps: on such a server falling asleep and being woken costs more than the wait.
constexpr std::chrono::microseconds kAwakeWait{50};
constexpr std::chrono::microseconds kQuickAnswer{250};
// The most one Receive call adds to its buffer.
constexpr size_t kReceiveChunk = 64 * 1024;

// OpenSSL writes to the socket with write(), which raises SIGPIPE on a closed connection; the
// default action would end the program instead of failing the call.
void IgnoreSigpipeOnce() {
    // The signal's action belongs to the whole process, so it is set once, however many
    // connections and threads there are.
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        // Only the default action is replaced; a handler the program has installed stays in place.
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            sigaction(SIGPIPE, &ignore, nullptr);
        }
    });
}

bool IsIpLiteral(const std::string& host) {
    // Sized for an IPv6 address, which also leaves room for an IPv4 one; the parsed bytes are not
    // used.
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 ||
           inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

std::string OpenSslErrorText() {
    // The newest error is read without being removed; the queue is emptied before the next TLS
    // call instead.
    unsigned long code = ERR_peek_last_error();
    if (code == 0)
        return {};
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// Why a certificate was not verified: the reasons a person meets most as texts of the
// program, so they are said in its language; any other in OpenSSL's words.
CCoreText VerifyFailureText(long verify) {
    switch (verify) {
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
            return CCoreText(TextId::TlsIssuerUnknown);
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
            return CCoreText(TextId::TlsSelfSigned);
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
            return CCoreText(TextId::TlsSelfSignedInChain);
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return CCoreText(TextId::TlsExpired);
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return CCoreText(TextId::TlsNotYetValid);
        case X509_V_ERR_HOSTNAME_MISMATCH:
            return CCoreText(TextId::TlsHostnameMismatch);
        default:
            return CCoreText::Plain(X509_verify_cert_error_string(verify));
    }
}

}  // namespace

CSocketConnection::~CSocketConnection() {
    Close();
}

void CSocketConnection::Close() {
    // The TLS objects go before the descriptor they use. SSL_free does not close the socket,
    // because SSL_set_fd attaches it without ownership, so it is closed separately. Each handle is
    // reset, which makes a second Close harmless.
    if (Tls) {
        SSL_free(Tls);
        Tls = nullptr;
    }
    if (TlsContext) {
        SSL_CTX_free(TlsContext);
        TlsContext = nullptr;
    }
    if (Fd >= 0) {
        ::close(Fd);
        Fd = -1;
    }
}

// Ends our side first, then reads until the peer ends its own or timeoutMs is over. Closing with
// unread input would make the kernel send a reset, which can destroy data the peer has not read
// yet. A cancel is not looked at here, so timeoutMs is the limit.
void CSocketConnection::ShutDownAndClose(int timeoutMs) {
    if (Fd < 0)
        return;
    if (Tls) {
        ERR_clear_error();
        // Sends close_notify; the peer's own is read with the rest below.
        static_cast<void>(SSL_shutdown(Tls));
    }
    ::shutdown(Fd, SHUT_WR);
    const long long deadline = NowMs() + timeoutMs;
    char scratch[4096];
    for (;;) {
        const long long left = deadline - NowMs();
        if (left <= 0)
            break;
        pollfd entry{Fd, POLLIN, 0};
        // At most 100 ms at a time, so the connection's clock is read again regularly; a time-out
        // or an interrupted poll just goes round to that check.
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, 100)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        // The raw bytes are thrown away, so under TLS they need no decrypting.
        const ssize_t got = ::recv(Fd, scratch, sizeof scratch, 0);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            break;
    }
    Close();
}

// A server that writes its replies in several small writes with Nagle's algorithm left on (as
// Node.js servers have it) holds each later one until the earlier one is acknowledged; a
// delayed acknowledgement would then cost 40 ms per reply. So before a wait goes to sleep,
// what came is acknowledged at once (nothing of ours is about to carry the acknowledgement).
void CSocketConnection::AcknowledgeAtOnce() {
    // Linux does not keep this option set for good, so it is set again before each wait for input
    // that may sleep.
    const int on = 1;
    static_cast<void>(::setsockopt(Fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on));
}

// Deadlines given to WaitReady must be built from this value, as it follows the connection's own
// clock and only differences between its readings mean something.
long long CSocketConnection::NowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(WaitClockNow(Clock).time_since_epoch()).count();
}

// Looks for input without sleeping for up to kAwakeWait; true when it came.
bool CSocketConnection::AwaitInputAwake() {
    const auto until = std::chrono::steady_clock::now() + kAwakeWait;
    // The socket is polled at least once, even if the thread was held up past the end of the short
    // wait.
    do {
        pollfd entry{Fd, POLLIN, 0};
        if (::poll(&entry, 1, 0) > 0)
            return true;
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

// Waits until the socket is ready for events. With incoming, whatever the peer sends
// meanwhile is taken in, so a peer that answers while we write cannot stall us both. Input
// from a server that answered the last wait quickly is first looked for awake. How quickly a
// server answers is real time, steady_clock; the time limits are the connection's clock.
int CSocketConnection::WaitReady(short events, long long deadlineMs, std::string* incoming) {
    // Only a plain wait for input measures the server's speed; a wait to write, or one that also
    // drains, says nothing about how fast it answers.
    const bool input = events == POLLIN && !incoming;
    const auto start = std::chrono::steady_clock::now();
    // A hit leaves AnswersQuickly set, so the next wait starts awake too.
    if (input && AnswersQuickly && AwaitInputAwake())
        return 0;
    if (input) {
        // Cleared until this wait proves otherwise. An answer after 200 microseconds misses the 50
        // of the awake look but is within 250, so the flag is set again below; one after 1 ms
        // leaves it clear, and the next wait sleeps at once.
        AnswersQuickly = false;
        AcknowledgeAtOnce();
    }
    const CCancelWait cancel(Cancel);
    for (;;) {
        // Once incoming holds kMaxDrained bytes, POLLIN is no longer asked for, which bounds the
        // memory a talkative peer can take. The last read may pass the limit by less than its
        // 4096-byte chunk.
        const bool drain = incoming && incoming->size() < kMaxDrained;
        long long left = deadlineMs - NowMs();
        // The wait is cut to between 0 and 25 ms: 5000 ms left gives 25, 10 gives 10, and a
        // deadline already passed gives 0. So even a late call polls once and finds what is ready
        // before it reports a time-out.
        pollfd entry{Fd, static_cast<short>(events | (drain ? POLLIN : 0)), 0};
        int ready = ::poll(
            &entry, 1, static_cast<int>(std::clamp(left, 0LL, static_cast<long long>(kSliceMs))));
        // Only input came and the socket is not yet ready for what was asked, so the input is
        // taken and the wait goes on. When both are ready the caller writes first, and the input
        // stays for a later drain or Receive.
        if (ready > 0 && drain && !(entry.revents & (events | POLLERR | POLLHUP))) {
            if (int result = DrainInto(*incoming))
                return result;
            continue;
        }
        if (ready > 0) {
            if (input)
                AnswersQuickly = std::chrono::steady_clock::now() - start <= kQuickAnswer;
            return 0;  // errors and hang-ups show up in the call that follows
        }
        // A signal that interrupts poll is not an error; it falls through to the cancel and time
        // checks.
        if (ready < 0 && errno != EINTR)
            return SocketErrorFromErrno(errno);
        // With ThroughCancel set, the wait runs on to its deadline although a cancel was asked
        // for.
        if (!ThroughCancel && cancel.Cancelled())
            return SocketError::Interrupted;
        if (NowMs() >= deadlineMs)
            return SocketError::TimedOut;
    }
}

// Tries one address on the non-blocking socket in Fd, which the caller made and closes on failure.
// An immediate success, as can happen on the same machine, needs no wait.
int CSocketConnection::ConnectOne(const addrinfo& address, int timeoutMs) {
    if (::connect(Fd, address.ai_addr, address.ai_addrlen) == 0)
        return 0;
    if (errno != EINPROGRESS)
        return SocketErrorFromErrno(errno);
    // The socket becomes writable when the attempt ends, whether it succeeded or failed; SO_ERROR
    // below tells which.
    if (int waited = WaitReady(POLLOUT, NowMs() + timeoutMs))
        return waited;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(Fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    return error == 0 ? 0 : SocketErrorFromErrno(error);
}

// Drops any connection this object had, then tries the host's addresses in the resolver's order
// until one answers. The time limit starts afresh for each address and does not cover the name
// lookup: with 10000 ms and three silent addresses the attempts can take 30 seconds. On failure
// the result is the error number and failure names the step that went wrong.
int CSocketConnection::Connect(const std::string& host, int port, int timeoutMs,
                               ConnectFailure& failure) {
    Close();
    IgnoreSigpipeOnce();
    failure = ConnectFailure::None;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Leaves out address families for which this machine has no address configured.
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* addresses = nullptr;
    std::string service = std::to_string(port);
    int resolved = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses);
    if (resolved != 0) {
        failure = ConnectFailure::Resolve;
        return SocketErrorFromResolver(resolved, errno);
    }

    int result = SocketError::HostNotFound;
    bool anySocket = false;
    for (addrinfo* a = addresses; a; a = a->ai_next) {
        // Non-blocking from the start, as the waits in WaitReady are what apply the time limits
        // and the cancel; close-on-exec keeps the connection out of programs started later.
        Fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (Fd < 0) {
            // Kept only while no socket could be made. If an IPv4 address was refused and the next
            // family is not supported, the refusal is what gets reported.
            if (!anySocket)
                result = SocketErrorFromErrno(errno);
            continue;
        }
        anySocket = true;
        result = ConnectOne(*a, timeoutMs);
        if (result == 0)
            break;
        ::close(Fd);
        Fd = -1;
        // The person asked to stop, so the remaining addresses are not tried.
        if (result == SocketError::Interrupted)
            break;
    }
    ::freeaddrinfo(addresses);
    if (result != 0) {
        failure = anySocket ? ConnectFailure::Connect : ConnectFailure::CreateSocket;
        return result;
    }
    // Without this, Nagle's algorithm could hold back a small write until the server has
    // acknowledged the one before it.
    int on = 1;
    ::setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return 0;
}

// Sorts out a TLS call that did not succeed. When OpenSSL only waits for the socket, this waits
// too and sets retry, and the caller must repeat the same call; otherwise the return value is the
// error to report. It must directly follow the failed call, and the caller must have emptied the
// error queue and set errno to 0 before that call, since both are read here.
int CSocketConnection::TlsErrorResult(int sslResult, long long deadlineMs, bool& retry) {
    retry = false;
    int error = SSL_get_error(Tls, sslResult);
    switch (error) {
        case SSL_ERROR_WANT_READ:
        case SSL_ERROR_WANT_WRITE: {
            // The direction comes from OpenSSL, not from the caller: a read may need to write
            // first, and a write may need to read, because of the protocol's own messages.
            int waited = WaitReady(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadlineMs);
            retry = waited == 0;
            return waited;
        }
        case SSL_ERROR_ZERO_RETURN:
            return SocketError::ConnectionReset;
        case SSL_ERROR_SYSCALL:
            // An errno still at 0 means that no system call failed and the peer simply closed the
            // connection.
            return errno != 0 ? SocketErrorFromErrno(errno) : SocketError::ConnectionReset;
        default:
            // OpenSSL can also report a connection closed without close_notify as a protocol
            // error; it is told apart here and treated as a closed connection.
            if (ERR_GET_REASON(ERR_peek_last_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING)
                return SocketError::ConnectionReset;
            return SocketError::TlsFailed;
    }
}

namespace {

std::string CertificateFingerprint(SSL* tls) {
    // This call adds a reference of its own, which X509_free gives back below.
    X509* peer = SSL_get1_peer_certificate(tls);
    if (!peer)
        return "";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::string text;
    if (X509_digest(peer, EVP_sha256(), digest, &length) == 1)
        text = Sha256FingerprintText(digest, length);
    X509_free(peer);
    return text;
}

// Hex digits only, upper case: "ab:cd" and "ABCD" name the same fingerprint.
std::string PlainHex(const std::string& fingerprint) {
    std::string hex;
    for (char c : fingerprint)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            hex += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

// Keeps the first bytes the handshake reads, into the string the BIO's argument points to.
long NoteFirstBytes(BIO* bio, int operation, const char* data, std::size_t, int, long, int result,
                    std::size_t* processed) {
    constexpr std::size_t kKept = 8;
    // The same BIO serves reads and writes, and the callback runs before and after each; only a
    // finished read that brought bytes counts.
    if (operation == (BIO_CB_READ | BIO_CB_RETURN) && result > 0 && processed) {
        auto* kept = reinterpret_cast<std::string*>(BIO_get_callback_arg(bio));
        // Bytes are added over several reads until 8 are kept: after a first read of 5, the next
        // adds at most 3.
        if (kept && kept->size() < kKept)
            kept->append(data, std::min(*processed, kKept - kept->size()));
    }
    // The callback's return value replaces the BIO's own, so the result must be passed on
    // unchanged.
    return result;
}

}  // namespace

// Turns the connected socket into a TLS one. It returns 0 when the certificate verified, when it
// has the trusted fingerprint, or when the policy is Opportunistic; in the last case Verified may
// be false and TlsDetail says why. After a failed handshake Tls is freed but the socket stays open
// until Close.
int CSocketConnection::StartTls(const std::string& host, const CTlsPolicy& policy, int timeoutMs) {
    const std::string& extraCaFile = policy.ExtraCaFile;
    TlsDetail = {};
    FirstBytes.clear();
    Fingerprint.clear();
    Verified = false;
    if (Fd < 0)
        return SocketError::NotConnected;
    if (Tls)
        return 0;
    IgnoreSigpipeOnce();
    ERR_clear_error();

    TlsContext = SSL_CTX_new(TLS_client_method());
    if (!TlsContext)
        return SocketError::TlsFailed;
    SSL_CTX_set_min_proto_version(TlsContext, TLS1_2_VERSION);
    // The chain and name are checked after the handshake (SSL_get_verify_result), so that a
    // certificate can still be judged by its fingerprint or taken opportunistically.
    SSL_CTX_set_verify(TlsContext, SSL_VERIFY_NONE, nullptr);
    // The system's certificate authorities are loaded first and the extra file adds to them. If
    // that file cannot be loaded the call fails in every mode, before anything is sent.
    SSL_CTX_set_default_verify_paths(TlsContext);
    if (!extraCaFile.empty() &&
        SSL_CTX_load_verify_locations(TlsContext, extraCaFile.c_str(), nullptr) != 1) {
        TlsDetail = CCoreText(TextId::TlsCaFileUnreadable, extraCaFile);
        return SocketError::CertificateRejected;
    }
    // With partial writes on, SSL_write_ex reports progress record by record, so SendAll can give
    // each part its own time limit. The second mode lets a repeated write come from a buffer at
    // another address.
    SSL_CTX_set_mode(TlsContext,
                     SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);

    Tls = SSL_new(TlsContext);
    if (!Tls || SSL_set_fd(Tls, Fd) != 1)
        return SocketError::TlsFailed;
    BIO* socketBio = SSL_get_rbio(Tls);
    // The BIO keeps a bare pointer to FirstBytes, so the string must outlive the handshake; the
    // callback is taken off on success and goes with the BIO on failure.
    BIO_set_callback_arg(socketBio, reinterpret_cast<char*>(&FirstBytes));
    BIO_set_callback_ex(socketBio, NoteFirstBytes);
    X509_VERIFY_PARAM* param = SSL_get0_param(Tls);
    // A wildcard must be a whole label: "*.example.com" can match, "w*.example.com" cannot.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    // An IP address is compared with the certificate's address entries. It is not sent as the
    // server name, because that extension carries host names only.
    if (IsIpLiteral(host)) {
        X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
    } else {
        // SSL_set_tlsext_host_name, without the macro's C cast.
        SSL_ctrl(Tls, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                 const_cast<char*>(host.c_str()));
        SSL_set1_host(Tls, host.c_str());
    }

    // One deadline for the whole handshake, however many round trips it takes.
    long long deadline = NowMs() + timeoutMs;
    for (;;) {
        ERR_clear_error();
        errno = 0;
        int r = SSL_connect(Tls);
        if (r == 1) {
            // The handshake is over, so later reads need not pass through the callback.
            BIO_set_callback_ex(socketBio, nullptr);
            Fingerprint = CertificateFingerprint(Tls);
            const long verify = SSL_get_verify_result(Tls);
            // OpenSSL reports X509_V_OK also when the peer sent no certificate, so an empty
            // fingerprint must count as not verified.
            Verified = verify == X509_V_OK && !Fingerprint.empty();
            // The trusted fingerprint stands in for the chain and the name: a self-signed or
            // expired certificate, or one for another host, is accepted when it is exactly this
            // one.
            if (!Verified && !policy.TrustedFingerprint.empty() &&
                PlainHex(policy.TrustedFingerprint) == PlainHex(Fingerprint))
                Verified = true;
            if (Verified)
                return 0;
            TlsDetail = Fingerprint.empty() ? CCoreText(TextId::TlsNoCertificate)
                                            : VerifyFailureText(verify);
            if (policy.Mode == CTlsPolicy::Verify::Opportunistic)
                return 0;
            SSL_free(Tls);
            Tls = nullptr;
            return SocketError::CertificateRejected;
        }
        bool retry = false;
        int result = TlsErrorResult(r, deadline, retry);
        if (retry)
            continue;
        // The certificate may have been judged before the handshake broke off; its fault tells a
        // person more than the protocol error, so it is reported first.
        long verify = SSL_get_verify_result(Tls);
        if (verify != X509_V_OK) {
            TlsDetail = VerifyFailureText(verify);
            result = SocketError::CertificateRejected;
        } else if (result == SocketError::TlsFailed) {
            TlsDetail = CCoreText::Plain(OpenSslErrorText());
        }
        SSL_free(Tls);
        Tls = nullptr;
        return result;
    }
}

// One read of what has arrived, without waiting.
int CSocketConnection::DrainInto(std::string& incoming) {
    char chunk[4096];
    if (Tls) {
        ERR_clear_error();
        size_t got = 0;
        if (SSL_read_ex(Tls, chunk, sizeof chunk, &got) == 1) {
            incoming.append(chunk, got);
            return 0;
        }
        int error = SSL_get_error(Tls, 0);
        // The socket had bytes but not yet a whole TLS record, or the bytes were the protocol's
        // own; more will come.
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
            return 0;
        return SocketError::ConnectionReset;
    }
    ssize_t got = ::recv(Fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got > 0) {
        incoming.append(chunk, static_cast<size_t>(got));
        return 0;
    }
    if (got == 0)
        return SocketError::ConnectionReset;
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
        return 0;
    return SocketErrorFromErrno(errno);
}

// Sends all of data or fails; after a failure, part may have gone out and how much is not
// reported. Given incoming, it collects what the peer sends while the socket is full, and the
// caller must look there for replies before it calls Receive.
int CSocketConnection::SendAll(std::string_view data, int timeoutMs, std::string* incoming) {
    if (Fd < 0)
        return SocketError::NotConnected;
    while (!data.empty()) {
        // Started again on each pass, so timeoutMs limits a stall and not the whole send: a large
        // mail on a slow line may take longer as long as it keeps moving.
        long long deadline = NowMs() + timeoutMs;
        if (Tls) {
            ERR_clear_error();
            errno = 0;
            size_t written = 0;
            int r = SSL_write_ex(Tls, data.data(), data.size(), &written);
            if (r == 1) {
                data.remove_prefix(written);
                continue;
            }
            // Handled here because TlsErrorResult waits without draining. If the peer had stopped
            // reading until we took its replies, that wait would run into the deadline.
            if (incoming && SSL_get_error(Tls, r) == SSL_ERROR_WANT_WRITE) {
                if (int waited = WaitReady(POLLOUT, deadline, incoming))
                    return waited;
                continue;
            }
            bool retry = false;
            int result = TlsErrorResult(r, deadline, retry);
            if (!retry)
                return result;
            continue;
        }
        // MSG_NOSIGNAL makes a closed connection fail with an error number for this call, whatever
        // the process does with SIGPIPE.
        ssize_t sent = ::send(Fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent >= 0) {
            data.remove_prefix(static_cast<size_t>(sent));
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return SocketErrorFromErrno(errno);
        // The kernel's send buffer is full; the wait ends when it has room again, and the rest of
        // data is tried from where it stopped.
        if (int waited = WaitReady(POLLOUT, deadline, incoming))
            return waited;
    }
    return 0;
}

// Appends whatever arrives first and returns 0; what buffer held before stays. One call may bring
// part of a reply or several, so the caller must find the line ends and call again when it needs
// more.
int CSocketConnection::Receive(std::string& buffer, int timeoutMs) {
    if (Fd < 0)
        return SocketError::NotConnected;
    // Set once, unlike in SendAll, so interrupted calls and incomplete TLS records do not stretch
    // the wait.
    long long deadline = NowMs() + timeoutMs;
    char chunk[kReceiveChunk];
    for (;;) {
        if (Tls) {
            ERR_clear_error();
            errno = 0;
            size_t got = 0;
            // Read before any wait: OpenSSL may hold decrypted bytes from an earlier record, which
            // poll on the socket would not show.
            int r = SSL_read_ex(Tls, chunk, sizeof chunk, &got);
            if (r == 1) {
                buffer.append(chunk, got);
                return 0;
            }
            bool retry = false;
            int result = TlsErrorResult(r, deadline, retry);
            if (!retry)
                return result;
            continue;
        }
        ssize_t got = ::recv(Fd, chunk, sizeof chunk, 0);
        if (got > 0) {
            buffer.append(chunk, static_cast<size_t>(got));
            return 0;
        }
        // The peer ended its side. This is an error here, as the caller was still waiting for
        // input.
        if (got == 0)
            return SocketError::ConnectionReset;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return SocketErrorFromErrno(errno);
        if (int waited = WaitReady(POLLIN, deadline))
            return waited;
    }
}

// Looks without waiting or taking anything. The end of the connection counts as input too, as does
// a socket that is not open: the Receive that follows reports it.
bool CSocketConnection::InputWaiting() const {
    if (Fd < 0)
        return true;
    // These bytes have already left the socket, so poll alone would miss them.
    if (Tls && SSL_pending(Tls) > 0)
        return true;
    pollfd entry{Fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
}

bool CSocketConnection::PeerIsLoopback() const {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (Fd < 0 || ::getpeername(Fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return false;
    if (peer.ss_family == AF_INET) {
        auto* v4 = reinterpret_cast<const sockaddr_in*>(&peer);
        // The whole 127 network counts as loopback, not just its first host: 0x7F000001 >> 24 is
        // 0x7F, which is 127.
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (peer.ss_family == AF_INET6) {
        auto* v6 = reinterpret_cast<const sockaddr_in6*>(&peer);
        if (IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr))
            return true;
        // An IPv4 peer on an IPv6 socket appears as a mapped address, whose last four bytes, from
        // index 12, are the IPv4 address.
        return IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr) && v6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

// Gives this end's address in the bracketed form that SMTP uses for address literals, where IPv6
// carries a tag and IPv4 does not.
std::string CSocketConnection::LocalAddressLiteral() const {
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    // Stays as the answer when there is no socket or its address cannot be read, so the result is
    // a well-formed literal either way.
    char text[INET6_ADDRSTRLEN] = "127.0.0.1";
    if (Fd >= 0 && ::getsockname(Fd, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
        if (local.ss_family == AF_INET6) {
            auto* v6 = reinterpret_cast<const sockaddr_in6*>(&local);
            if (!IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) {
                inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
                return std::string("[IPv6:") + text + "]";
            }
            // A mapped address is written as plain IPv4, from its last four bytes, and so gets no
            // IPv6 tag.
            inet_ntop(AF_INET, &v6->sin6_addr.s6_addr[12], text, sizeof text);
        } else if (local.ss_family == AF_INET) {
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&local)->sin_addr, text,
                      sizeof text);
        }
    }
    return std::string("[") + text + "]";
}
