// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A record's delivery status in words, for tooltips and screen readers.
QString RecordStatusText(int status);
