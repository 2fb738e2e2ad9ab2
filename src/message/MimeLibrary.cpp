// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/MimeLibrary.h"

#include <gmime/gmime.h>

#include <mutex>

void EnsureMimeLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}
