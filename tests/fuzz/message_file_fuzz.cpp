// SPDX-License-Identifier: GPL-3.0-or-later
// A message file of any bytes: it reads, no header value keeps a line end, and the message
// written back and read again is the same message.
#include "FuzzSupport.h"
#include "document/TavrolinDoc.h"
#include "platform/TextEncoding.h"

namespace {

struct CMessage {
    std::string To, Subject, Attachment, Body;
    bool operator==(const CMessage&) const = default;
};

CMessage Read(const std::string& path) {
    CTavrolinDoc doc;
    doc.ResetProject();
    doc.SetMessageFile(path);
    FUZZ_CHECK(doc.ReadMessageFile());
    FUZZ_CHECK(doc.MessageFileProblem().Empty());
    return {doc.GetMessageTo(), doc.GetSubject(), doc.GetAttachment(), doc.GetBody()};
}

bool EndsALine(const std::string& value) {
    return value.find('\n') != std::string::npos || value.ends_with('\r');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const CMessage message = Read(CFuzzScratch::Write("message.txt", bytes));
    FUZZ_CHECK(!EndsALine(message.To) && !EndsALine(message.Subject) &&
               !EndsALine(message.Attachment));
    // Whatever the file's encoding, the message is UTF-8.
    FUZZ_CHECK(IsUtf8(message.To) && IsUtf8(message.Subject) && IsUtf8(message.Attachment) &&
               IsUtf8(message.Body));
    // A UTF-8 file without the header is all body, as it is.
    if (!bytes.starts_with("To:") && ByteOrderMark(bytes) == 0 && IsUtf8(bytes))
        FUZZ_CHECK(message.Body == bytes);

    CTavrolinDoc doc;
    doc.ResetProject();
    doc.SetMessageFile(CFuzzScratch::Write("written.txt", ""));
    doc.SetMessageTo(message.To);
    doc.SetSubject(message.Subject);
    doc.SetAttachment(message.Attachment);
    doc.SetBody(message.Body);
    FUZZ_CHECK(doc.WriteMessageFile());
    FUZZ_CHECK(Read(doc.GetMessageFile()) == message);
    return 0;
}
