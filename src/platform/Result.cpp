// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Result.h"

// Joins sentence and reply only when both exist; with neither, the empty Sentence is returned.
CCoreText CResult::Describe() const {
    if (ServerReply.empty())
        return Sentence;
    if (Sentence.Empty())
        return CCoreText::Plain(ServerReply);
    return CCoreText(TextId::SentenceAndReply, Sentence, ServerReply);
}
