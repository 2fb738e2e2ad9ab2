// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandRouter.h"

#include "ui/CommandTarget.h"

const CCommandTarget* CCommandRouter::FindHandler(int id) const {
    for (const CCommandTarget* target : Chain)
        if (target && target->HasHandler(id))
            return target;
    return nullptr;
}

bool CCommandRouter::Route(int id) const {
    const CCommandTarget* target = FindHandler(id);
    return target && target->RunCommand(id);
}

bool CCommandRouter::IsEnabled(int id) const {
    const CCommandTarget* target = FindHandler(id);
    return target && target->IsEnabled(id);
}
