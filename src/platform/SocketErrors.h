// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Error numbers of the socket layer, with the values WinSock gives them, so the send log and
// the status pane read the same on every system. Numbers from 12001 on are this program's own
// (TLS and protocol failures have no socket-layer number).
namespace SocketError {
inline constexpr int Interrupted = 10004;  // the blocked call was cancelled
inline constexpr int AccessDenied = 10013;
inline constexpr int InvalidArgument = 10022;
inline constexpr int TooManyOpenFiles = 10024;
inline constexpr int WouldBlock = 10035;
inline constexpr int InProgress = 10036;
inline constexpr int NotSocket = 10038;
inline constexpr int MessageTooLong = 10040;
inline constexpr int ProtocolNotSupported = 10043;
inline constexpr int AddressFamilyNotSupported = 10047;
inline constexpr int AddressInUse = 10048;
inline constexpr int AddressNotAvailable = 10049;
inline constexpr int NetworkDown = 10050;
inline constexpr int NetworkUnreachable = 10051;
inline constexpr int NetworkReset = 10052;
inline constexpr int ConnectionAborted = 10053;
inline constexpr int ConnectionReset = 10054;
inline constexpr int NoBufferSpace = 10055;
inline constexpr int IsConnected = 10056;
inline constexpr int NotConnected = 10057;
inline constexpr int Shutdown = 10058;
inline constexpr int TimedOut = 10060;
inline constexpr int ConnectionRefused = 10061;
inline constexpr int HostDown = 10064;
inline constexpr int HostUnreachable = 10065;
inline constexpr int SystemCallFailure = 10107;
inline constexpr int HostNotFound = 11001;
inline constexpr int TryAgain = 11002;
inline constexpr int NoRecovery = 11003;
inline constexpr int NoData = 11004;

inline constexpr int TlsFailed = 12001;            // handshake or record layer failure
inline constexpr int CertificateRejected = 12002;  // chain or host name not verified
inline constexpr int ProtocolError = 12003;        // an unreadable or oversized reply
inline constexpr int TlsNotOffered = 12004;        // STARTTLS required but not offered
inline constexpr int InsecureLogin = 12005;        // a password would go out in the clear
inline constexpr int LoginNotSupported = 12006;    // no AUTH mechanism we speak
inline constexpr int UnsafeAddress = 12007;        // CR, LF or NUL in an address
}  // namespace SocketError

// errno of a socket call -> socket-layer number.
int SocketErrorFromErrno(int errnoValue);
// getaddrinfo() result (with errno for EAI_SYSTEM) -> socket-layer number.
int SocketErrorFromResolver(int gaiResult, int errnoValue);
// A short English text for a socket-layer number ("Connection refused"); numbers it does not
// know (SMTP reply codes among them) give "Error <n>".
std::string SocketErrorText(int number);
