#include "project/AddressCheck.h"

namespace {

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

bool IsValidAddress(const std::string& address) {
    return address.size() >= 5 && IsAsciiLetterOrDigit(address.front()) &&
           address.find(' ') == std::string::npos && address.find('@') != std::string::npos &&
           address.find('.') != std::string::npos;
}

bool HoldsLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}
