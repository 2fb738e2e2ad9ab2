// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CTavrolinDoc;
struct CSendRunContext;

// Makes doc the project context sends: its job as the run starts (the message views stored
// first), its records (unless the context wraps others) and its statuses; and doc's main
// window and prompt where the context names none.
void SetSendProject(CSendRunContext& context, CTavrolinDoc& doc);
