// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/MailDate.h"

namespace {

constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void AppendDigits(std::string& out, long value, int width) {
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 || count < width);
    while (count > 0)
        out += digits[--count];
}

}  // namespace

void ReadLocalTimeZone() {
    tzset();
}

std::string FormatMailDate(std::time_t date) {
    std::tm local{};
    if (!localtime_r(&date, &local) || local.tm_year + 1900 < 0)
        return {};
    long offset = local.tm_gmtoff;
    const char sign = offset < 0 ? '-' : '+';
    if (offset < 0)
        offset = -offset;
    std::string text;
    text.reserve(32);
    text += kDays[local.tm_wday];
    text += ", ";
    AppendDigits(text, local.tm_mday, 2);
    text += ' ';
    text += kMonths[local.tm_mon];
    text += ' ';
    AppendDigits(text, local.tm_year + 1900L, 4);
    text += ' ';
    AppendDigits(text, local.tm_hour, 2);
    text += ':';
    AppendDigits(text, local.tm_min, 2);
    text += ':';
    AppendDigits(text, local.tm_sec, 2);
    text += ' ';
    text += sign;
    AppendDigits(text, offset / 3600, 2);
    AppendDigits(text, offset % 3600 / 60, 2);
    return text;
}
