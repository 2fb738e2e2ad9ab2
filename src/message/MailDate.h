// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <string>

// date as a mail's Date header value in local time, "Tue, 14 Nov 2023 23:13:20 +0100": the
// form GMime's date formatter gives, without building a time zone object per mail.
std::string FormatMailDate(std::time_t date);
