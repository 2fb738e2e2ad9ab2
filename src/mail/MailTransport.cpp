// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/MailTransport.h"

void CWholeMessageTransport::Submit(const CMailItem& item) {
    Outcomes.push_back({Deliver(item), false});
}

CMailOutcome CWholeMessageTransport::SettleOldest() {
    if (Outcomes.empty())
        return {CResult::Failure(ErrorKind::Network, 0, CCoreText(TextId::NoMessageHandedOver)),
                false};
    CMailOutcome outcome = std::move(Outcomes.front());
    Outcomes.pop_front();
    return outcome;
}
