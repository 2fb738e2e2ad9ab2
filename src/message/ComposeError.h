// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Why a mail could not be composed for a record.
enum class ComposeError {
    None,
    // An address, name, subject, message id or attachment name holds CR, LF or NUL: it would
    // break the header, so the record is treated as a bad address.
    UnsafeHeaderValue,
    // A Cc, Bcc or Reply-To address of the record fails the address test: the record is
    // treated as a bad address, as it is for its own address.
    UnusableAddress,
    // An attachment file is missing, cannot be read, is no regular file, is too large, or was
    // named by list data and lies outside the project: the run stops at the record.
    AttachmentUnreadable,
    // The HTML body has a placeholder where no list value can be put safely (inside a
    // <script>, a comment, a tag name, ...): no record's mail is composed.
    UnsafeHtmlPlaceholder,
    // A list header line (List-Unsubscribe, List-Id, ...) merged for the record is no usable
    // value or is too long for a mail's lines: the run stops at the record.
    UnusableHeaderLine,
};
