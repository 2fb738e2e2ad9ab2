// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/MailTransport.h"

void CWholeMessageTransport::SendGroup(const CMailItem* next) {
    Delivered = false;
    Next.reset();
    if (next)
        Next = *next;
}

void CWholeMessageTransport::ReadGroupReplies(CGroupReplies& replies) {
    replies = {};
    // A finished message was delivered whole when its envelope went out.
    if (!Next)
        return;
    replies.Started = Deliver(*Next);
    Delivered = replies.Started.Ok();
    Next.reset();
}
