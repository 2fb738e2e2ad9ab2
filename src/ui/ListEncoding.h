// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>

class CTavrolinDoc;

// Lists written by older Windows programs hold 8-bit Latin text, newer ones UTF-8; the
// records are compared as the bytes they are. A text typed in the window is therefore
// handed over in the list's own encoding, so "Müller" typed finds the "Müller" the list
// shows, whichever way the file spells it.
std::string TextInListEncoding(const QString& typed, CTavrolinDoc& doc);
