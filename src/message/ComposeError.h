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
    // An attachment file is missing or cannot be read: the run stops at the record.
    AttachmentUnreadable,
};
