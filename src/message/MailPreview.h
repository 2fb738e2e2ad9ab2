// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/CoreText.h"
#include "project/MessageTemplate.h"
#include "project/RecordValues.h"

// One record's mail as a person checks it before sending: the merge the send run makes,
// shown rather than encoded.
struct CMailPreview {
    // To, Cc, Bcc (the envelope's only), Reply-To, From, Subject, then the header lines of the
    // project's own, merged; lists without addresses are left out.
    std::vector<std::pair<std::string, std::string>> Headers;
    // The body as HTML to show: the HTML part when the format has one, else the text part
    // in a <pre>. Placeholders that name no field are marked in it (kUnknownPlaceholderClass).
    std::string BodyHtml;
    bool Rendered = false;                 // BodyHtml is the mail's own HTML part
    std::vector<std::string> Attachments;  // paths, merged and resolved
    std::vector<std::string> UnknownPlaceholders;
    // Why the run would not send this record's mail (empty when it would): a bad address, an
    // unusable Cc, an attachment that cannot be read, ... For placeholders in HTML where no
    // value can go, that is all the preview holds besides the headers: no body.
    CCoreText Problem;
};

// The class of the <span> around each placeholder that names no field.
inline constexpr char kUnknownPlaceholderClass[] = "unknown-placeholder";

// Why the run would mark a record with this address a bad address, as a sentence; empty when
// the address is sendable (CheckRecipientAddress).
CCoreText BadAddressProblem(const std::string& address);

CMailPreview PreviewRecord(const CMessageTemplate& message, const CRecordValues& record,
                           const CSender& sender);

// html with each "[[name]]" of names, where it stands as text (not inside a tag), wrapped in
// a marking <span>.
std::string MarkPlaceholders(const std::string& html, const std::vector<std::string>& names);
