#pragma once

#include <QString>
#include <cstddef>
#include <string>

// The message keeps CR LF line breaks; the edit controls work with LF.
QString TextForControl(const std::string& text);
std::string TextForDocument(const QString& text);
// Cuts text to at most maxBytes bytes without splitting a UTF-8 character or a CR LF pair.
std::string TruncateText(std::string text, std::size_t maxBytes);

// The largest body or subject the message holds.
inline constexpr std::size_t kMaxMessageText = 31999;
