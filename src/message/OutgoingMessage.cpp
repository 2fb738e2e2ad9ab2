// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/OutgoingMessage.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>

#include "message/AttachmentCheck.h"
#include "message/GMimeMessageWriter.h"
#include "message/ListHeaders.h"
#include "message/SinglePartWriter.h"
#include "platform/FileContent.h"
#include "project/HeaderValue.h"

namespace {

bool IsDomainCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

std::string MessageIdDomain(const std::string& returnAddress) {
    const std::size_t at = returnAddress.rfind('@');
    if (at == std::string::npos)
        return "tavrolin.invalid";
    std::string domain = returnAddress.substr(at + 1);
    bool usable = !domain.empty() && domain.front() != '.' && domain.back() != '.';
    for (char c : domain)
        usable = usable && IsDomainCharacter(c);
    return usable ? domain : "tavrolin.invalid";
}

std::string StripAngleBrackets(std::string id) {
    if (id.size() >= 2 && id.front() == '<' && id.back() == '>')
        id = id.substr(1, id.size() - 2);
    return id;
}

std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

bool Refuse(CCoreText* error, CCoreText sentence) {
    if (error)
        *error = std::move(sentence);
    return false;
}

// Refuses any value that would reach a header with a raw line break.
bool CheckHeaderValues(const COutgoingMessage& message, CCoreText* error) {
    const std::pair<TextId, const std::string*> values[] = {
        {TextId::RecipientHoldsLineBreak, &message.To},
        {TextId::SenderNameHoldsLineBreak, &message.RealName},
        {TextId::ReturnAddressHoldsLineBreak, &message.ReturnAddress},
        {TextId::SubjectHoldsLineBreak, &message.Subject},
        {TextId::MessageIdHoldsLineBreak, &message.MessageId},
    };
    for (const auto& [what, value] : values)
        if (HoldsLineBreakOrNul(*value))
            return Refuse(error, CCoreText(what));
    for (const std::string& path : message.AttachmentPaths)
        if (HoldsLineBreakOrNul(FileName(path)))
            return Refuse(error, CCoreText(TextId::AttachmentNameHoldsLineBreak));
    for (const CHeaderLine& header : message.Headers)
        if (HoldsLineBreakOrNul(header.Name) || HoldsLineBreakOrNul(header.Value))
            return Refuse(error, CCoreText(TextId::HeaderLineHoldsLineBreak, header.Name));
    return true;
}

// Every address of the lists must pass the address test, as the recipient's must.
bool CheckAddressLists(const COutgoingMessage& message, CCoreText* error) {
    const std::pair<const char*, const std::vector<CMailbox>*> lists[] = {
        {"Cc", &message.Cc}, {"Bcc", &message.Bcc}, {"Reply-To", &message.ReplyTo}};
    for (const auto& [what, list] : lists) {
        for (const CMailbox& mailbox : *list) {
            if (!IsUsableListAddress(mailbox.Address))
                return Refuse(error, CCoreText(TextId::CopyAddressUnusable, what, mailbox.Address));
            if (HoldsLineBreakOrNul(mailbox.Name))
                return Refuse(error, CCoreText(TextId::CopyNameHoldsLineBreak, what));
        }
    }
    return true;
}

// Seeded once per thread with 256 bits from the system's entropy source; a new
// std::random_device per id costs more than the rest of the id.
std::mt19937_64& IdGenerator() {
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(),
                           device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return generator;
}

}  // namespace

std::string NewMessageId(const std::string& returnAddress) {
    std::mt19937_64& random = IdGenerator();
    std::string id;
    id.reserve(64);
    for (int half = 0; half < 2; ++half) {
        const std::uint64_t bits = random();
        for (int shift = 60; shift >= 0; shift -= 4)
            id += "0123456789abcdef"[(bits >> shift) & 0xf];
    }
    id += '@';
    id += MessageIdDomain(returnAddress);
    return id;
}

ComposeError BuildOutgoingMessage(const COutgoingMessage& message, std::string& out,
                                  CCoreText* error) {
    out.clear();
    // Before the line-break test: a refused unsubscribe value is marked by a NUL.
    if (CCoreText problem = MergedListHeadersProblem(message.Headers); !problem.Empty()) {
        Refuse(error, std::move(problem));
        return ComposeError::UnusableHeaderLine;
    }
    if (!CheckHeaderValues(message, error))
        return ComposeError::UnsafeHeaderValue;
    if (!CheckAddressLists(message, error))
        return ComposeError::UnusableAddress;

    std::vector<std::string> contents(message.AttachmentPaths.size());
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const bool fromList =
            i < message.AttachmentFromListData.size() && message.AttachmentFromListData[i];
        if (fromList && LiesOutsideFolders(message.AttachmentPaths[i], message.AttachmentFolders)) {
            if (error)
                *error = CCoreText(TextId::AttachmentOutsideFolder, message.AttachmentPaths[i]);
            return ComposeError::AttachmentUnreadable;
        }
        if (ReadWholeFile(message.AttachmentPaths[i], contents[i], kMaxAttachmentBytes) !=
            FileReadError::None) {
            if (error)
                *error = CCoreText(TextId::AttachmentUnreadable, message.AttachmentPaths[i]);
            return ComposeError::AttachmentUnreadable;
        }
    }

    const std::string id = message.MessageId.empty() ? NewMessageId(message.ReturnAddress)
                                                     : StripAngleBrackets(message.MessageId);
    if (!WriteSinglePartMessage(message, id, out))
        out = WriteMessageWithGMime(message, id, contents);
    return ComposeError::None;
}

std::vector<std::string> CopyRecipients(const COutgoingMessage& message) {
    std::vector<std::string> recipients;
    for (const std::vector<CMailbox>* list : {&message.Cc, &message.Bcc})
        for (const CMailbox& mailbox : *list)
            if (mailbox.Address != message.To && std::find(recipients.begin(), recipients.end(),
                                                           mailbox.Address) == recipients.end())
                recipients.push_back(mailbox.Address);
    return recipients;
}
