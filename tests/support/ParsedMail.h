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
    std::vector<std::string> Cc;       // addresses, in order
    std::vector<std::string> CcNames;  // decoded
    std::vector<std::string> ReplyTo;
    std::string MessageId;  // without <>
    std::string TopType;    // "text/plain", "multipart/mixed", ...
    // The tree of content types: "multipart/mixed(multipart/alternative(text/plain,
    // text/html),application/pdf)", without blanks.
    std::string Structure;
    std::string TextCharset;
    std::string TextEncoding;  // "7bit", "8bit", "quoted-printable"
    std::string Text;          // the first text/plain part's decoded bytes
    std::string HtmlCharset;
    std::string Html;  // the first text/html part's decoded bytes that is no attachment
    std::vector<CParsedAttachment> Attachments;

    std::vector<std::string> HeaderNames() const;
    std::string Header(const std::string& name) const;  // first of that name, "" without
};

CParsedMail ParseMail(const std::string& text);

// True when every byte of text is below 0x80.
bool IsAscii(const std::string& text);

// text with every line end written as CR LF.
std::string WithCrLf(const std::string& text);
