// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SocketErrors.h"

#include <netdb.h>

#include <cerrno>

// Turns failures reported by the system into one set of numbers, and those numbers into words. A
// failed socket call brings its errno to the first function, and a failed getaddrinfo() brings its
// result to the second, which hands over to the first when the resolver blames errno. The third
// function gives the text for a number from either, and for the program's own numbers from 12001
// on. No state is kept, so the caller must save errno before another call changes it.
int SocketErrorFromErrno(int errnoValue) {
    using namespace SocketError;
    // Call this only after a failure: an errno of 0 matches no case and would come out as
    // SystemCallFailure, not as success.
    switch (errnoValue) {
        case EINTR:
            return Interrupted;
        case EACCES:
        case EPERM:
            return AccessDenied;
        case EINVAL:
            return InvalidArgument;
        case EMFILE:
        case ENFILE:
            return TooManyOpenFiles;
        // EWOULDBLOCK is not listed because on Linux it has the same value as EAGAIN, and a
        // repeated case value does not compile.
        case EAGAIN:
            return WouldBlock;
        case EINPROGRESS:
        case EALREADY:
            return InProgress;
        case ENOTSOCK:
        case EBADF:
            return NotSocket;
        case EMSGSIZE:
            return MessageTooLong;
        case EPROTONOSUPPORT:
            return ProtocolNotSupported;
        case EAFNOSUPPORT:
            return AddressFamilyNotSupported;
        case EADDRINUSE:
            return AddressInUse;
        case EADDRNOTAVAIL:
            return AddressNotAvailable;
        case ENETDOWN:
            return NetworkDown;
        case ENETUNREACH:
            return NetworkUnreachable;
        case ENETRESET:
            return NetworkReset;
        case ECONNABORTED:
            return ConnectionAborted;
        // EPIPE comes from writing after the connection has gone, so sending and receiving report
        // a lost peer with the same number, 10054.
        case ECONNRESET:
        case EPIPE:
            return ConnectionReset;
        case ENOBUFS:
        case ENOMEM:
            return NoBufferSpace;
        case EISCONN:
            return IsConnected;
        case ENOTCONN:
            return NotConnected;
        case ESHUTDOWN:
            return Shutdown;
        case ETIMEDOUT:
            return TimedOut;
        case ECONNREFUSED:
            return ConnectionRefused;
        case EHOSTDOWN:
            return HostDown;
        case EHOSTUNREACH:
            return HostUnreachable;
        default:
            return SystemCallFailure;
    }
}

// Expects a failed lookup: a gaiResult of 0 would fall to the default and read as NoRecovery.
int SocketErrorFromResolver(int gaiResult, int errnoValue) {
    using namespace SocketError;
    switch (gaiResult) {
        case EAI_NONAME:
            return HostNotFound;
        case EAI_AGAIN:
            return TryAgain;
#ifdef EAI_NODATA
        // Some systems lack this constant, hence the #ifdef; without it the code would not compile
        // there.
        case EAI_NODATA:
            return NoData;
#endif
#ifdef EAI_ADDRFAMILY
        case EAI_ADDRFAMILY:
            return NoData;
#endif
        case EAI_MEMORY:
            return NoBufferSpace;
        // Only this result makes errnoValue count. With EMFILE in it, for example, the answer is
        // TooManyOpenFiles, 10024.
        case EAI_SYSTEM:
            return SocketErrorFromErrno(errnoValue);
        default:
            return NoRecovery;
    }
}

std::string SocketErrorText(int number) {
    using namespace SocketError;
    switch (number) {
        // The wording speaks of cancelling because 10004 also stands for a wait ended by the
        // cancel token, not just for EINTR.
        case Interrupted:
            return "Blocking call cancelled";
        case AccessDenied:
            return "Permission denied";
        case InvalidArgument:
            return "Invalid argument";
        case TooManyOpenFiles:
            return "Too many open files";
        case WouldBlock:
            return "Operation would block";
        case InProgress:
            return "Operation now in progress";
        case NotSocket:
            return "Not a socket";
        case MessageTooLong:
            return "Message too long";
        case ProtocolNotSupported:
            return "Protocol not supported";
        case AddressFamilyNotSupported:
            return "Address family not supported";
        case AddressInUse:
            return "Address already in use";
        case AddressNotAvailable:
            return "Cannot assign requested address";
        case NetworkDown:
            return "Network is down";
        case NetworkUnreachable:
            return "Network is unreachable";
        case NetworkReset:
            return "Network dropped connection on reset";
        case ConnectionAborted:
            return "Connection aborted";
        case ConnectionReset:
            return "Connection reset by peer";
        case NoBufferSpace:
            return "No buffer space available";
        case IsConnected:
            return "Socket is already connected";
        case NotConnected:
            return "Socket is not connected";
        case Shutdown:
            return "Cannot send after socket shutdown";
        case TimedOut:
            return "Connection timed out";
        case ConnectionRefused:
            return "Connection refused";
        case HostDown:
            return "Host is down";
        case HostUnreachable:
            return "No route to host";
        case SystemCallFailure:
            return "System call failure";
        case HostNotFound:
            return "Host not found";
        case TryAgain:
            return "Host not found, try again";
        case NoRecovery:
            return "Name server failure";
        case NoData:
            return "No address for this name";
        // From here the numbers have no errno or resolver result behind them; neither mapping
        // function above returns them.
        case TlsFailed:
            return "TLS negotiation failed";
        case CertificateRejected:
            return "The server's certificate was not accepted";
        case ProtocolError:
            return "The server's reply could not be read";
        case TlsNotOffered:
            return "The server does not offer STARTTLS";
        case InsecureLogin:
            return "No secure connection for the password";
        case LoginNotSupported:
            return "No supported login method";
        case UnsafeAddress:
            return "Address holds a line break or NUL";
        // Keeps an unlisted number visible: 550 gives "Error 550". 0 has no case either and gives
        // "Error 0".
        default:
            return "Error " + std::to_string(number);
    }
}
