// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>

// The document's texts are UTF-8 (lists and messages are decoded when read). Bytes that are
// not valid UTF-8 all the same are shown as Latin-1 rather than lost.
QString DecodeText(const std::string& bytes);

// The message keeps CR LF line breaks; the edit controls work with LF.
QString TextForControl(const std::string& text);
std::string TextForDocument(const QString& text);
