// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>

// Texts from files are bytes: UTF-8 nowadays, but lists and messages written by older Windows
// programs hold 8-bit Latin text. Bytes that are not valid UTF-8 are shown as Latin-1, so
// they survive being shown, edited and stored again.
QString DecodeText(const std::string& bytes);
// Latin-1 when the text came as Latin-1 and still fits it; UTF-8 otherwise.
std::string EncodeText(const QString& text, bool latin1);

// The message keeps CR LF line breaks; the edit controls work with LF.
QString TextForControl(const std::string& text);
std::string TextForDocument(const QString& text, bool latin1);
