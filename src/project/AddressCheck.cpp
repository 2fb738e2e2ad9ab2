// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/AddressCheck.h"

#include <algorithm>

#include "project/HeaderValue.h"

namespace {

// Judges a recipient's address in two stages: a strict test accepts plain mailboxes, and only an
// address it refuses goes through the ordered fault tests that find the reason. The strict test
// joins the length limit and the loose IsValidAddress with a check of the parts around the last
// '@', where the domain may be dotted atoms or a bracketed literal. The verdict carries just the
// fault, which ReasonText maps to a text. Nothing is kept between calls.
bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

constexpr std::size_t kMaxPathLength = 254;

// RFC 5322 atext.
bool IsAsciiAtomByte(unsigned char c) {
    if (IsAsciiLetterOrDigit(static_cast<char>(c)))
        return true;
    return std::string_view("!#$%&'*+-/=?^_`{|}~").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

// atext, with 8-bit bytes let through for the server to judge (SMTPUTF8).
bool IsAtomByte(unsigned char c) {
    return c >= 0x80 || IsAsciiAtomByte(c);
}

// Atoms separated by single dots, none empty.
bool IsDotString(std::string_view text, bool (*isPart)(unsigned char)) {
    // True while an atom has yet to get its first byte, so a dot met now is a leading or doubled
    // one: "a..b" fails at the second dot.
    bool partStart = true;
    for (char c : text) {
        if (c == '.') {
            if (partStart)
                return false;
            partStart = true;
        } else if (isPart(static_cast<unsigned char>(c))) {
            partStart = false;
        } else {
            return false;
        }
    }
    // Still set after a trailing dot and for empty text, so both are refused.
    return !partStart;
}

bool IsAsciiDomainByte(unsigned char c) {
    return IsAsciiLetterOrDigit(static_cast<char>(c)) || c == '-';
}

bool IsDomainByte(unsigned char c) {
    return c >= 0x80 || IsAsciiDomainByte(c);
}

bool IsAddressLiteral(std::string_view domain) {
    // Three bytes are the two brackets and at least one between them, so "[]" is refused.
    if (domain.size() < 3 || domain.front() != '[' || domain.back() != ']')
        return false;
    for (char c : domain.substr(1, domain.size() - 2))
        if (!IsAsciiLetterOrDigit(c) && c != '.' && c != ':')
            return false;
    return true;
}

}  // namespace

bool IsDotAtomAddress(std::string_view address, bool eightBit) {
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos)
        return false;
    return IsDotString(address.substr(0, at), eightBit ? IsAtomByte : IsAsciiAtomByte) &&
           IsDotString(address.substr(at + 1), eightBit ? IsDomainByte : IsAsciiDomainByte);
}

namespace {

bool IsPlainMailbox(std::string_view address) {
    if (address.size() > kMaxPathLength || !IsValidAddress(std::string(address)))
        return false;
    if (IsDotAtomAddress(address, true))
        return true;
    // An '@' is certain here because IsValidAddress has required one; without it, at + 1 would
    // wrap round to 0.
    const std::size_t at = address.rfind('@');
    return IsDotString(address.substr(0, at), IsAtomByte) &&
           IsAddressLiteral(address.substr(at + 1));
}

bool HoldsAnyOf(std::string_view address, std::string_view bytes) {
    return address.find_first_of(bytes) != std::string_view::npos;
}

// Why address, which is no plain mailbox, is not one: the likeliest mistake first, so that a
// name with brackets is called that and not a blank.
AddressFault FaultOf(std::string_view address) {
    // Nothing found also covers an address of no bytes at all.
    if (address.find_first_not_of(" \t") == std::string_view::npos)
        return AddressFault::Empty;
    if (HoldsLineBreakOrNul(address))
        return AddressFault::LineBreak;
    if (address.size() > kMaxPathLength)
        return AddressFault::TooLong;
    if (HoldsAnyOf(address, "<>"))
        return AddressFault::NameOrBrackets;
    if (HoldsAnyOf(address, ",;"))
        return AddressFault::SeveralAddresses;
    if (HoldsAnyOf(address, "\"()\\"))
        return AddressFault::QuotesOrComment;
    if (HoldsAnyOf(address, " \t"))
        return AddressFault::Blank;
    // "user@localhost" gets this far and fails here, having no dot.
    if (!IsValidAddress(std::string(address)))
        return AddressFault::FailsAddressTest;
    return AddressFault::NotPlainMailbox;
}

}  // namespace

CCoreText CAddressVerdict::ReasonText() const {
    switch (Fault) {
        case AddressFault::None:
            return {};
        case AddressFault::Empty:
            return CCoreText(TextId::AddressEmpty);
        case AddressFault::LineBreak:
            return CCoreText(TextId::AddressLineBreak);
        case AddressFault::TooLong:
            return CCoreText(TextId::AddressTooLong);
        case AddressFault::NameOrBrackets:
            return CCoreText(TextId::AddressNameOrBrackets);
        case AddressFault::SeveralAddresses:
            return CCoreText(TextId::AddressSeveral);
        case AddressFault::QuotesOrComment:
            return CCoreText(TextId::AddressQuotesOrComment);
        case AddressFault::Blank:
            return CCoreText(TextId::AddressBlank);
        case AddressFault::FailsAddressTest:
            return CCoreText(TextId::AddressFailsTest);
        case AddressFault::NotPlainMailbox:
            return CCoreText(TextId::AddressNotPlainMailbox);
    }
    // Reached only with a value outside the enumerators, as the switch handles each of them.
    return {};
}

CAddressVerdict CheckRecipientAddress(std::string_view address) {
    if (IsPlainMailbox(address))
        return {};
    // FaultOf never returns None, so a refused address cannot come out as sendable.
    return {FaultOf(address)};
}

bool IsSendableAddress(std::string_view address) {
    return CheckRecipientAddress(address).Sendable();
}

bool IsValidAddress(const std::string& address) {
    // The length is tested first, so front() is not called on an empty string.
    return address.size() >= 5 && IsAsciiLetterOrDigit(address.front()) &&
           address.find(' ') == std::string::npos && address.find('@') != std::string::npos &&
           address.find('.') != std::string::npos;
}
