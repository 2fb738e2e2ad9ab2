// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A port on 127.0.0.1 that nothing listens on just now: the system's pick of a free one, let
// go again. A server a test starts may take it; a client that connects to it is refused.
int FreeLoopbackPort();
