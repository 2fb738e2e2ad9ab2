// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>
#include <vector>

// A composed mail read back with GMime, so tests check what a mail reader would see.
struct CParsedAttachment {
    std::string FileName;  // decoded
    std::string Type;      // "application/pdf"
    std::string Disposition;
    std::string Content;  // decoded bytes
};

struct CParsedMail {
    bool Parsed = false;
    std::vector<std::pair<std::string, std::string>> Headers;  // top level, in order, raw
    std::string Subject;                                       // decoded
    std::string FromName;                                      // decoded
    std::string FromAddress;
    std::string ToAddress;
    std::string MessageId;  // without <>
    std::string TopType;    // "text/plain" or "multipart/mixed"
    std::string TextCharset;
    std::string TextEncoding;  // "7bit", "8bit", "quoted-printable"
    std::string Text;          // the text part's decoded bytes
    std::vector<CParsedAttachment> Attachments;

    std::vector<std::string> HeaderNames() const;
    std::string Header(const std::string& name) const;  // first of that name, "" without
};

CParsedMail ParseMail(const std::string& text);

// True when every byte of text is below 0x80.
bool IsAscii(const std::string& text);

// text with every line end written as CR LF.
std::string WithCrLf(const std::string& text);
