// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/SmtpSession.h"

#include <netdb.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <utility>

#include "mail/SaslResponses.h"
#include "platform/Socket.h"
#include "platform/SocketErrors.h"
#include "platform/WaitClock.h"
#include "project/HeaderValue.h"

namespace {

// How long a server that said goodbye is given to close its end.
constexpr int kShutDownMs = 1000;

std::string Base64(std::string_view bytes) {
    std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                 reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<int>(bytes.size()));
    encoded.resize(static_cast<size_t>(length));
    return encoded;
}

std::string Base64Decode(const std::string& text) {
    std::string decoded(3 * (text.size() / 4) + 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0)
        return {};
    decoded.resize(static_cast<size_t>(length));
    // EVP_DecodeBlock counts the padding as zero bytes.
    for (size_t pad = text.size(); pad > 0 && text[pad - 1] == '=' && !decoded.empty(); --pad)
        decoded.pop_back();
    return decoded;
}

// A server's text for a sentence: printable ASCII on one line, at most 200 characters.
std::string PrintableText(const std::string& text) {
    std::string shown;
    for (char c : text) {
        if (shown.size() >= 200)
            break;
        shown += (c >= ' ' && c <= '~') ? c : ' ';
    }
    return shown;
}

// Wipes a copy of the password (or of its encoding) before the memory is given back.
void Wipe(std::string& secret) {
    if (!secret.empty())
        OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

// A dotted host name made of letters, digits and inner hyphens, as EHLO wants it.
bool IsFullyQualifiedDomain(const std::string& name) {
    if (name.empty() || name.size() > 253 || name.find('.') == std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('.', start);
        if (end == std::string::npos)
            end = name.size();
        size_t length = end - start;
        if (length == 0 || length > 63 || name[start] == '-' || name[end - 1] == '-')
            return false;
        for (size_t i = start; i < end; ++i) {
            unsigned char c = static_cast<unsigned char>(name[i]);
            if (!std::isalnum(c) && c != '-')
                return false;
        }
        start = end + 1;
    }
    return true;
}

// Where the line that starts at from ends: its CR or LF, or the end of text. Found a block of
// bytes at a time, as every text of a run passes here.
size_t LineEnd(std::string_view text, size_t from) {
    const char* begin = text.data() + from;
    const size_t left = text.size() - from;
    const void* feed = std::memchr(begin, '\n', left);
    const size_t lineLength =
        feed ? static_cast<size_t>(static_cast<const char*>(feed) - begin) : left;
    const void* ret = std::memchr(begin, '\r', lineLength);
    return from + (ret ? static_cast<size_t>(static_cast<const char*>(ret) - begin) : lineLength);
}

}  // namespace

std::string EncodeDataBlock(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 8);
    AppendDataBlock(text, out);
    return out;
}

void AppendDataBlock(std::string_view text, std::string& out) {
    bool lineStart = true;
    size_t i = 0;
    while (i < text.size()) {
        if (lineStart && text[i] == '.')
            out += '.';
        // Copy up to the next line end in one piece.
        const size_t end = LineEnd(text, i);
        out.append(text.data() + i, end - i);
        if (end == text.size()) {
            lineStart = false;
            break;
        }
        out += "\r\n";
        i = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        lineStart = true;
    }
    if (!lineStart)
        out += "\r\n";
    out += ".\r\n";
}

std::string EncodeChunk(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 2);
    size_t i = 0;
    while (i < text.size()) {
        const size_t end = LineEnd(text, i);
        out.append(text.data() + i, end - i);
        if (end == text.size())
            break;
        out += "\r\n";
        i = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)
        out += "\r\n";
    return out;
}

// Built in one allocation: every mail of a run makes them.
std::string MailFromCommand(const std::string& sender, bool eightBit) {
    const std::string_view body = eightBit ? " BODY=8BITMIME" : "";
    std::string command;
    command.reserve(sender.size() + body.size() + 16);
    command.append("MAIL FROM:<").append(sender).append(">").append(body).append("\r\n");
    return command;
}

std::string RcptCommand(const std::string& recipient) {
    std::string command;
    command.reserve(recipient.size() + 13);
    command.append("RCPT TO:<").append(recipient).append(">\r\n");
    return command;
}

std::string LocalHeloName(const std::string& addressLiteral) {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return addressLiteral;
    if (IsFullyQualifiedDomain(name))
        return name;
    addrinfo hints{};
    hints.ai_flags = AI_CANONNAME;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string result = addressLiteral;
    if (getaddrinfo(name, nullptr, &hints, &found) == 0) {
        if (found && found->ai_canonname && IsFullyQualifiedDomain(found->ai_canonname))
            result = found->ai_canonname;
        freeaddrinfo(found);
    }
    return result;
}

CSmtpSession::CSmtpSession(CSmtpOptions options)
    : Options(std::move(options)), Connection(std::make_unique<CSocketConnection>()) {}

CSmtpSession::~CSmtpSession() {
    Close();
    Wipe(Options.Password);
}

void CSmtpSession::WatchCancel(const CCancelToken* token) {
    Connection->WatchCancel(token);
}

void CSmtpSession::UseClock(const IWaitClock* clock) {
    Clock = clock;
    Connection->UseClock(clock);
}

CResult CSmtpSession::Failure(int code, CCoreText sentence, const CSmtpReply* reply) {
    ErrorKind kind = ErrorKind::Network;
    if (code == SocketError::Interrupted)
        kind = ErrorKind::Cancelled;
    else if (code == SocketError::TlsFailed || code == SocketError::CertificateRejected ||
             code == SocketError::TlsNotOffered || code == SocketError::InsecureLogin)
        kind = ErrorKind::Tls;
    else if (code < 1000)
        kind = ErrorKind::Refused;
    if (sentence.Empty())
        sentence = kind == ErrorKind::Refused ? CCoreText(TextId::SmtpRefused)
                                              : CCoreText::Plain(SocketErrorText(code));
    return CResult::Failure(kind, code, std::move(sentence),
                            reply && reply->Code != 0 ? reply->Text() : std::string());
}

void CSmtpSession::Drop(int error) {
    DeadError = error;
    Ready = false;
    Connection->Close();
    Reader.Clear();
}

CResult CSmtpSession::Fail(CResult failure) {
    Drop(failure.Number);
    return failure;
}

CResult CSmtpSession::Refusal(const CSmtpReply& reply, CCoreText sentence) {
    CResult refusal = Failure(reply.Code, std::move(sentence), &reply);
    return reply.Code == 421 ? Fail(std::move(refusal)) : refusal;
}

CResult CSmtpSession::SendCommand(std::string_view command, int timeoutMs) {
    if (DeadError)
        return Failure(DeadError);
    if (const int error = Connection->SendAll(command, timeoutMs, &Reader.RawBuffer()))
        return Fail(Failure(error));
    return CResult::Success();
}

// The whole reply must arrive within timeoutMs: a server that sends a byte now and then does
// not get a new time limit with each one.
CResult CSmtpSession::ReadReply(CSmtpReply& reply, int timeoutMs, std::string_view awaited) {
    if (DeadError)
        return Failure(DeadError);
    const auto start = WaitClockNow(Clock);
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        switch (Reader.Next(reply)) {
            case CSmtpReplyReader::Result::Complete:
                return CResult::Success();
            case CSmtpReplyReader::Result::Malformed:
                return Fail(Failure(SocketError::ProtocolError,
                                    CCoreText(TextId::SmtpReplyUnreadable, Host, Options.Port,
                                              std::string(awaited))));
            case CSmtpReplyReader::Result::NeedMore:
                break;
        }
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - WaitClockNow(Clock));
        const int error = left.count() > 0 ? Connection->Receive(Reader.RawBuffer(),
                                                                 static_cast<int>(left.count()))
                                           : SocketError::TimedOut;
        if (error == SocketError::TimedOut) {
            const auto waited =
                std::chrono::duration_cast<std::chrono::seconds>(WaitClockNow(Clock) - start);
            return Fail(Failure(error, CCoreText(TextId::SmtpNoAnswer, Host, Options.Port,
                                                 std::string(awaited), waited.count())));
        }
        if (error)
            return Fail(Failure(error));
    }
}

CResult CSmtpSession::Exchange(std::string_view command, int timeoutMs, CSmtpReply& reply,
                               std::string_view awaited) {
    if (CResult sent = SendCommand(command, timeoutMs); sent.Failed())
        return sent;
    return ReadReply(reply, timeoutMs, awaited);
}

CResult CSmtpSession::CheckReply(const CSmtpReply& reply, int expectedClass, CCoreText sentence) {
    if (reply.Code / 100 == expectedClass)
        return CResult::Success();
    return Refusal(reply, std::move(sentence));
}

CResult CSmtpSession::Connect(const std::string& host) {
    Close();
    Notices.clear();
    Host = host;
    DeadError = 0;
    Capabilities = {};
    InFlight.clear();
    Awaited.clear();
    Unsent.clear();
    NeedsReset = false;
    LastTransactionFailed = false;
    WaitForTextReply = false;
    QuitSent = false;

    CSocketConnection::ConnectFailure failure;
    if (const int error =
            Connection->Connect(host, Options.Port, Options.ConnectTimeoutMs, failure)) {
        CCoreText sentence;
        switch (failure) {
            case CSocketConnection::ConnectFailure::Resolve:
                sentence = CCoreText(TextId::UnableToContactHost, host);
                break;
            case CSocketConnection::ConnectFailure::CreateSocket:
                sentence = CCoreText(TextId::ErrorCreatingSocket);
                break;
            default:
                sentence = CCoreText(TextId::SocketConnectFailed);
                break;
        }
        return Fail(Failure(error, std::move(sentence)));
    }
    HeloName = LocalHeloName(Connection->LocalAddressLiteral());

    if (Options.Security == "tls") {
        if (CResult secured = SecureConnection(); secured.Failed())
            return secured;
    }

    CSmtpReply greeting;
    const bool startTls = Options.Security == "starttls";
    const int greetingWait = startTls
                                 ? std::min(Options.GreetingTimeoutMs, Options.StartTlsSilenceMs)
                                 : Options.GreetingTimeoutMs;
    if (CResult read = ReadReply(greeting, greetingWait, "with its greeting"); read.Failed()) {
        if (startTls && read.Number == SocketError::TimedOut && Reader.RawBuffer().empty())
            return Failure(read.Number, CCoreText(TextId::NoGreetingTryTls, host, Options.Port));
        return read;
    }
    if (CResult greeted = CheckReply(greeting, 2, CCoreText(TextId::SmtpRefusedConnection));
        greeted.Failed())
        return greeted;
    if (CResult greeted = Greet(); greeted.Failed())
        return greeted;

    if (!Connection->IsTls() && Options.Security != "none") {
        if (Capabilities.StartTls) {
            if (CResult upgraded = UpgradeToTls(); upgraded.Failed())
                return upgraded;
        } else if (Options.Security == "starttls") {
            return Failure(SocketError::TlsNotOffered, CCoreText(TextId::SmtpNoStartTls, host));
        }
    }
    if (!Connection->IsTls() && Options.Security == "auto")
        Notices.push_back(CCoreText(TextId::SmtpUnencrypted, host));
    if (!Options.User.empty()) {
        if (CResult loggedIn = Authenticate(); loggedIn.Failed())
            return loggedIn;
    }
    if (!Options.Pipelining)  // CHUNKING is only ever pipelined here, so it goes too
        Capabilities.Pipelining = Capabilities.Chunking = false;
    Ready = true;
    return CResult::Success();
}

// TLS over the connection, judged by the security mode: verified, or with a login or a mode
// that asks for TLS, refused; without a login under "auto", taken unverified and said once.
CResult CSmtpSession::SecureConnection() {
    CTlsPolicy policy;
    policy.ExtraCaFile = Options.ExtraCaFile;
    policy.TrustedFingerprint = Options.TrustedFingerprint;
    const bool opportunistic = Options.Security == "auto" && Options.User.empty();
    policy.Mode = opportunistic ? CTlsPolicy::Verify::Opportunistic : CTlsPolicy::Verify::Required;
    if (const int error = Connection->StartTls(Host, policy, Options.CommandTimeoutMs)) {
        // A plain SMTP port greets before any handshake: its "220" is what TLS read first.
        if (Options.Security == "tls" && error != SocketError::CertificateRejected &&
            Connection->HandshakeFirstBytes().rfind("220", 0) == 0)
            return Fail(
                Failure(error, CCoreText(TextId::PlainSmtpTryStartTls, Host, Options.Port)));
        const std::string fingerprint = Connection->PeerFingerprint();
        CResult failure = Failure(
            error, fingerprint.empty() ? CCoreText(TextId::SecureConnectionFailed, Host,
                                                   Connection->TlsFailureDetail())
                                       : CCoreText(TextId::SecureConnectionFailedFingerprint, Host,
                                                   Connection->TlsFailureDetail(), fingerprint));
        if (error == SocketError::CertificateRejected)
            failure.RefusedCertificate = fingerprint;
        return Fail(std::move(failure));
    }
    if (!Connection->PeerVerified())
        Notices.push_back(CCoreText(TextId::CertificateUnverified, Host,
                                    Connection->TlsFailureDetail(), Connection->PeerFingerprint()));
    return CResult::Success();
}

CResult CSmtpSession::Greet() {
    CSmtpReply reply;
    if (CResult sent =
            Exchange("EHLO " + HeloName + "\r\n", Options.CommandTimeoutMs, reply, "EHLO");
        sent.Failed())
        return sent;
    if (reply.Code / 100 == 2) {
        Capabilities = ParseEhloReply(reply);
        return CResult::Success();
    }
    // HELO would give up STARTTLS and AUTH, so it is only a fall-back when neither is needed.
    bool heloAllowed = Options.User.empty() && Options.Security != "starttls";
    if (reply.IsPermanentFailure() && heloAllowed) {
        if (CResult sent =
                Exchange("HELO " + HeloName + "\r\n", Options.CommandTimeoutMs, reply, "HELO");
            sent.Failed())
            return sent;
        if (reply.Code / 100 == 2) {
            Capabilities = {};
            return CResult::Success();
        }
    }
    return CheckReply(reply, 2, CCoreText(TextId::SmtpRefusedGreeting));
}

CResult CSmtpSession::UpgradeToTls() {
    CSmtpReply reply;
    if (CResult sent = Exchange("STARTTLS\r\n", Options.CommandTimeoutMs, reply, "STARTTLS");
        sent.Failed())
        return sent;
    if (reply.Code != 220) {
        // With "auto" a server that cannot do TLS after all is used as it is.
        if (Options.Security == "auto" && reply.Code != 421)
            return CResult::Success();
        return Refusal(reply, CCoreText(TextId::SmtpRefusedStartTls));
    }
    // Anything after the 220 came before the handshake and was not protected by it.
    if (Reader.BufferedBytes() != 0)
        return Fail(
            Failure(SocketError::ProtocolError, CCoreText(TextId::SmtpDataBeforeTls, Host)));
    if (CResult secured = SecureConnection(); secured.Failed())
        return secured;
    // Nothing learnt before the handshake counts after it.
    Capabilities = {};
    if (CResult sent =
            Exchange("EHLO " + HeloName + "\r\n", Options.CommandTimeoutMs, reply, "EHLO");
        sent.Failed())
        return sent;
    if (CResult greeted = CheckReply(reply, 2, CCoreText(TextId::SmtpRefusedGreeting));
        greeted.Failed())
        return greeted;
    Capabilities = ParseEhloReply(reply);
    return CResult::Success();
}

std::string CSmtpSession::ChooseLoginMechanism() const {
    if (Options.Auth.empty() || Options.Auth == "auto") {
        if (Capabilities.OffersAuth("PLAIN"))
            return "PLAIN";
        return Capabilities.OffersAuth("LOGIN") ? "LOGIN" : "";
    }
    std::string named = Options.Auth;
    for (char& c : named)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Capabilities.OffersAuth(named) ? named : "";
}

// One AUTH exchange with an initial response; the command, which holds the secret, is wiped.
CResult CSmtpSession::ExchangeSecret(const std::string& mechanism, std::string response,
                                     CSmtpReply& reply) {
    std::string command = "AUTH " + mechanism + " " + Base64(response) + "\r\n";
    Wipe(response);
    CResult result = Exchange(command, Options.CommandTimeoutMs, reply, "the login");
    Wipe(command);
    return result;
}

// A refused OAuth token comes back as a 334 with the reason in base64 JSON; the client ends the
// exchange, and the server's final reply says it failed.
CResult CSmtpSession::EndRefusedOAuth(const std::string& mechanism, CSmtpReply& reply) {
    std::string detail;
    if (!reply.Lines.empty())
        detail = PrintableText(Base64Decode(reply.Lines.front()));
    const std::string answer =
        mechanism == "OAUTHBEARER" ? Base64(kOAuthBearerAbort) + "\r\n" : std::string("\r\n");
    if (CResult sent = Exchange(answer, Options.CommandTimeoutMs, reply, "the login");
        sent.Failed())
        return sent;
    return LoginOutcome(reply, detail.empty() ? CCoreText(TextId::SmtpRefusedToken)
                                              : CCoreText(TextId::SmtpRefusedTokenDetail, detail));
}

CResult CSmtpSession::LoginOutcome(const CSmtpReply& reply, CCoreText sentence) {
    return reply.Code == 235 ? CResult::Success() : Refusal(reply, std::move(sentence));
}

CResult CSmtpSession::Authenticate() {
    if (!Connection->IsTls() && !Connection->PeerIsLoopback())
        return Failure(SocketError::InsecureLogin, CCoreText(TextId::NoSecureLogin));
    const std::string mechanism = ChooseLoginMechanism();
    CSmtpReply reply;
    CResult result;
    if (mechanism == "PLAIN") {
        result = ExchangeSecret(
            mechanism, std::string(1, '\0') + Options.User + '\0' + Options.Password, reply);
    } else if (mechanism == "LOGIN") {
        result = Exchange("AUTH LOGIN\r\n", Options.CommandTimeoutMs, reply, "the login");
        if (result.Ok() && reply.Code == 334)
            result = Exchange(Base64(Options.User) + "\r\n", Options.CommandTimeoutMs, reply,
                              "the login");
        if (result.Ok() && reply.Code == 334) {
            std::string command = Base64(Options.Password) + "\r\n";
            result = Exchange(command, Options.CommandTimeoutMs, reply, "the login");
            Wipe(command);
        }
    } else if (mechanism == "XOAUTH2" || mechanism == "OAUTHBEARER") {
        result = ExchangeSecret(
            mechanism,
            mechanism == "XOAUTH2"
                ? XOAuth2Response(Options.User, Options.Password)
                : OAuthBearerResponse(Options.User, Host, Options.Port, Options.Password),
            reply);
        if (result.Ok() && reply.Code == 334)
            return EndRefusedOAuth(mechanism, reply);
    } else if (Options.Auth.empty() || Options.Auth == "auto") {
        return Failure(SocketError::LoginNotSupported, CCoreText(TextId::NoLoginMethod));
    } else {
        return Failure(SocketError::LoginNotSupported,
                       CCoreText(TextId::LoginMethodNotOffered, Options.Auth));
    }
    if (result.Failed())
        return result;
    return LoginOutcome(reply, CCoreText(TextId::SmtpRefusedLogin));
}

CResult CSmtpSession::ResetTransaction() {
    if (DeadError)
        return Failure(DeadError);
    CSmtpReply reply;
    if (CResult sent = Exchange("RSET\r\n", Options.CommandTimeoutMs, reply, "RSET"); sent.Failed())
        return sent;
    return reply.Code == 421 ? Fail(Failure(421, {}, &reply)) : CResult::Success();
}

void CSmtpSession::EndEmptyMessage() {
    CSmtpReply ignored;
    // The message failed already; a connection that broke meanwhile is dead, which the next
    // step meets, so what this says adds nothing.
    if (SendCommand(".\r\n", Options.DataBlockTimeoutMs).Ok())
        static_cast<void>(
            ReadReply(ignored, Options.DataTerminationTimeoutMs, "the end of an empty message"));
}

// Such an address would end the command line early and smuggle in another command.
CResult CSmtpSession::CheckAddresses(const CMailItem& item) {
    if (HoldsLineBreakOrNul(item.Recipient)) {
        CResult unsafe = Failure(SocketError::UnsafeAddress);
        unsafe.RecipientRefused = true;
        return unsafe;
    }
    if (HoldsLineBreakOrNul(item.Sender))
        return Failure(SocketError::UnsafeAddress);
    for (const std::string& copy : item.CopyRecipients)
        if (HoldsLineBreakOrNul(copy))
            return Failure(SocketError::UnsafeAddress);
    return CResult::Success();
}

CResult CSmtpSession::SendMail(const std::string& recipient, const std::string& sender,
                               const std::string& text) {
    // Messages in flight hold the connection: no further one fits between them.
    if (!InFlight.empty())
        return Failure(SocketError::InProgress);
    Submit(CMailItem{recipient, sender, text});
    return SettleOldest().Result;
}

void CSmtpSession::SendQuit() {
    // A QUIT now would be read as part of a message text, or would follow unread replies.
    if (Connection->IsOpen() && !DeadError && (!InFlight.empty() || !Awaited.empty()))
        Drop(SocketError::ConnectionAborted);
    InFlight.clear();
    Awaited.clear();
    Unsent.clear();
    if (!QuitSent && Connection->IsOpen() && !DeadError)
        QuitSent = SendCommand("QUIT\r\n", Options.CommandTimeoutMs).Ok();
}

void CSmtpSession::Close() {
    SendQuit();
    if (QuitSent && Connection->IsOpen() && !DeadError) {
        CSmtpReply reply;
        // The session ends whatever the answer to QUIT says; once it came, the server closes.
        if (ReadReply(reply, Options.CommandTimeoutMs, "QUIT").Ok())
            Connection->ShutDownAndClose(kShutDownMs);
    }
    QuitSent = false;
    Connection->Close();
    Reader.Clear();
    Ready = false;
}
