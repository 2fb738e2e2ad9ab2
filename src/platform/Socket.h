// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/CoreText.h"

class CCancelToken;
class IWaitClock;
typedef struct ssl_st SSL;

// How the peer of a TLS connection is judged.
struct CTlsPolicy {
    // Required: the chain must lead to a trusted CA and the certificate must name the host,
    // unless its fingerprint is TrustedFingerprint. Opportunistic: encrypt whatever the
    // certificate says (as mail servers do among themselves), noting that it was not verified.
    enum class Verify { Required, Opportunistic };
    Verify Mode = Verify::Required;
    // A PEM file of further CA certificates trusted beside the system's store; "" for none.
    std::string ExtraCaFile;
    // SHA-256 of one certificate the user trusts ("AB:CD:..." or plain hex, any case); "".
    std::string TrustedFingerprint;
};
typedef struct ssl_ctx_st SSL_CTX;

// One TCP connection, optionally under TLS, used in blocking style: every call waits in short
// poll() slices, checks the watched cancel token between them, and gives up when it is
// cancelled (10004) or the time-out passes (10060). Results are 0 or a socket-layer number
// (platform/SocketErrors.h).
class CSocketConnection {
public:
    // Which step of Connect failed, so the caller can word its message.
    enum class ConnectFailure { None, Resolve, CreateSocket, Connect };

    CSocketConnection() = default;
    ~CSocketConnection();
    CSocketConnection(const CSocketConnection&) = delete;
    CSocketConnection& operator=(const CSocketConnection&) = delete;

    // Resolves host (IPv4 and IPv6) and tries each address in turn, each for at most
    // timeoutMs. TCP_NODELAY is set on the connected socket.
    int Connect(const std::string& host, int port, int timeoutMs, ConnectFailure& failure);
    // TLS 1.2 or later over the open connection, for implicit TLS and for STARTTLS alike. The
    // peer's chain must lead to the system's trust store (or to extraCaFile when one is
    // named) and its certificate must name host.
    int StartTls(const std::string& host, const CTlsPolicy& policy, int timeoutMs);
    // Sends all of data; timeoutMs bounds each wait for the peer to take more. While the peer
    // is not taking more, whatever it sends meanwhile is appended to *incoming (when given, up
    // to kMaxDrained bytes), so a peer that answers while it reads is never stalled on a full
    // buffer and neither side waits for the other.
    int SendAll(std::string_view data, int timeoutMs, std::string* incoming = nullptr);
    static constexpr size_t kMaxDrained = 1024 * 1024;
    // Waits up to timeoutMs for data and appends what has arrived (at least one byte). The
    // peer closing the connection gives 10054.
    int Receive(std::string& buffer, int timeoutMs);
    void Close();
    // Ends the connection in order, then closes it: TLS says close_notify, the sending side is
    // shut, and whatever the peer still sends is read until it closes too (at most timeoutMs).
    // Closed with bytes unread, the connection would end with a reset.
    void ShutDownAndClose(int timeoutMs);

    // The token whose cancel ends this connection's waits; null: nothing cancels them.
    void WatchCancel(const CCancelToken* token) { Cancel = token; }
    // Where the waits read their time limits from; null: steady_clock.
    void UseClock(const IWaitClock* clock) { Clock = clock; }
    // While one lives, the connection's waits go on through a cancel, to their time limits.
    // For the reply to the end of a message's text, which says whether the server took the
    // mail: cutting that wait short would leave the record's fate unknown and send it twice.
    class CThroughCancel {
    public:
        explicit CThroughCancel(CSocketConnection& connection)
            : Connection(connection), Before(connection.ThroughCancel) {
            connection.ThroughCancel = true;
        }
        ~CThroughCancel() { Connection.ThroughCancel = Before; }
        CThroughCancel(const CThroughCancel&) = delete;
        CThroughCancel& operator=(const CThroughCancel&) = delete;

    private:
        CSocketConnection& Connection;
        bool Before;
    };

    bool IsOpen() const { return Fd >= 0; }
    bool IsTls() const { return Tls != nullptr; }
    bool PeerIsLoopback() const;
    // True when Receive would return at once: bytes wait in the socket or inside TLS, or the
    // peer has closed. For waiting on several connections at a time (Handle()).
    bool InputWaiting() const;
    int Handle() const { return Fd; }
    // The local end as an address literal for EHLO: "[192.0.2.1]" or "[IPv6:2001:db8::1]".
    std::string LocalAddressLiteral() const;
    // Why the last StartTls failed, or why the certificate it took was not verified, in words.
    const CCoreText& TlsFailureDetail() const { return TlsDetail; }
    // The first bytes the last StartTls read from the peer (a few at most): what a server
    // that does not speak TLS on this port said instead.
    const std::string& HandshakeFirstBytes() const { return FirstBytes; }
    // After StartTls: the SHA-256 fingerprint of the peer's certificate ("AB:CD:..."), also of
    // one that was refused; and whether it was verified (or trusted by its fingerprint).
    const std::string& PeerFingerprint() const { return Fingerprint; }
    bool PeerVerified() const { return Verified; }

private:
    long long NowMs() const;
    void AcknowledgeAtOnce();
    int WaitReady(short events, long long deadlineMs, std::string* incoming = nullptr);
    bool AwaitInputAwake();
    int DrainInto(std::string& incoming);
    int ConnectOne(const struct addrinfo& address, int timeoutMs);
    int TlsErrorResult(int sslResult, long long deadlineMs, bool& retry);

    int Fd = -1;
    SSL_CTX* TlsContext = nullptr;
    SSL* Tls = nullptr;
    CCoreText TlsDetail;
    std::string FirstBytes;
    std::string Fingerprint;
    bool Verified = false;
    // The last reply came soon after it was waited for: the next one is waited for awake.
    bool AnswersQuickly = false;
    const CCancelToken* Cancel = nullptr;
    const IWaitClock* Clock = nullptr;
    bool ThroughCancel = false;
};
