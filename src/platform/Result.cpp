// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Result.h"

std::string CResult::Describe() const {
    if (ServerReply.empty())
        return Sentence;
    if (Sentence.empty())
        return ServerReply;
    return Sentence + "\n" + ServerReply;
}
