// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/Trailer.h"

const std::string& MailTrailer() {
    static const std::string kTrailer =
        "\r\n\r\n"
        ">>>RU Varuvevudu Vazi Radur by:\r\n"
        ">>>Tavrolin Team Tavrolin support@tavrolin.invalid";
    return kTrailer;
}
