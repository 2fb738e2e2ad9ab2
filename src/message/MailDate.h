// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <string>

// date as a mail's Date header value in local time, "Tue, 14 Nov 2023 23:13:20 +0100": the
// form GMime's date formatter gives, without building a time zone object per mail.
// The zone is the one read by the last ReadLocalTimeZone() (or on first use): reading it
// costs a look at /etc/localtime, more than the rest of a mail's header.
std::string FormatMailDate(std::time_t date);
// Reads the local time zone again (TZ, /etc/localtime), as a send run does once when it starts.
void ReadLocalTimeZone();
