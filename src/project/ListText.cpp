// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ListText.h"

#include "platform/FileReadReason.h"

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/FileContent.h"
#include "platform/FileReadReason.h"
#include "project/ListSource.h"

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

// Whether the file holds valid UTF-8. A read that fails ends the check with what was read:
// the reader that follows meets the same failure and says it.
bool HoldsUtf8(const CReadOnlyFile& file) {
    CUtf8Check check;
    std::string block(kBlock, '\0');
    for (std::int64_t offset = 0;;) {
        const std::int64_t n = file.ReadAt(offset, block.data(), block.size());
        if (n <= 0)
            break;
        check.Feed(block.data(), static_cast<std::size_t>(n));
        offset += n;
    }
    return check.Valid();
}

// The file's text from its start, decoded whole; none when it is larger than any list
// that could be mailed.
CResult ReadDecoded(const CReadOnlyFile& file, TextEncoding encoding, std::string& text) {
    std::string bytes;
    std::string block;
    for (std::int64_t offset = 0;; offset += static_cast<std::int64_t>(block.size())) {
        if (CResult read = file.ReadRange(offset, kBlock, block); read.Failed())
            return read;
        if (block.empty())
            break;
        bytes += block;
        if (bytes.size() > kMaxWholeFileBytes)
            return CResult::Failure(ErrorKind::LocalFile, EFBIG,
                                    FileReadReason(FileReadError::TooLarge));
    }
    TextEncoding marked = encoding;
    const std::size_t mark = ByteOrderMark(bytes, &marked);
    const std::size_t skip = mark > 0 && marked == encoding ? mark : 0;
    text = DecodeText(std::string_view(bytes).substr(skip), encoding);
    return CResult::Success();
}

// A list source whose values come from another in a legacy encoding, made UTF-8 as read.
class CDecodingListSource : public IListSource {
public:
    CDecodingListSource(std::unique_ptr<IListSource> source, TextEncoding encoding)
        : Source(std::move(source)), Encoding(encoding) {}

    int RecordCount() const override { return Source->RecordCount(); }

    CResult ReadValues(int index, std::vector<std::string>& values) const override {
        CResult read = Source->ReadValues(index, values);
        Decode(values);
        return read;
    }

    CResult ReadValuesRange(int first, int count,
                            std::vector<std::vector<std::string>>& values) const override {
        CResult read = Source->ReadValuesRange(first, count, values);
        for (std::vector<std::string>& record : values)
            Decode(record);
        return read;
    }

    // A legacy byte makes at most three bytes of UTF-8.
    std::vector<int> RecordsLongerThan(std::size_t bytes, int first) const override {
        return Source->RecordsLongerThan(bytes / 3, first);
    }

private:
    void Decode(std::vector<std::string>& values) const {
        for (std::string& value : values)
            value = DecodeText(value, Encoding);
    }

    std::unique_ptr<IListSource> Source;
    TextEncoding Encoding;
};

}  // namespace

CListText OpenListText(const std::string& path, std::optional<TextEncoding> chosen) {
    CListText text;
    std::unique_ptr<CReadOnlyFile> file = CReadOnlyFile::Open(path, &text.Why);
    if (!file)
        return text;
    std::string start;
    static_cast<void>(file->ReadRange(0, 4, start));
    TextEncoding encoding = TextEncoding::Utf8;
    if (chosen) {
        encoding = *chosen;
        // Chosen, so not known to be valid: decoded as read, faults made U+FFFD.
        text.ValueEncoding = encoding;
    } else if (ByteOrderMark(start, &encoding) == 0 || encoding == TextEncoding::Utf8) {
        const bool utf8 = HoldsUtf8(*file);
        encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
        if (!utf8)
            text.ValueEncoding = encoding;
    }
    text.Encoding = encoding;
    if (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be) {
        std::string decoded;
        if (CResult read = ReadDecoded(*file, encoding, decoded); read.Failed()) {
            text.ReadFailure = std::move(read);
            return text;
        }
        text.ValueEncoding.reset();
        file = CReadOnlyFile::FromBytes(std::move(decoded));
    }
    text.File = std::move(file);
    return text;
}

CListLoad ListTextFailure(const std::string& path, const CListText& text) {
    if (text.ReadFailure.Number == EFBIG)
        return CListLoad::Failure(ListReadError(path, CCoreText(TextId::ListTooLargeForUtf16)),
                                  EFBIG);
    if (text.ReadFailure.Failed())
        return CListLoad::Failure(ListReadError(path, CCoreText(TextId::ListNotReadToEnd)),
                                  text.ReadFailure.Number);
    return CListLoad::Failure(ListReadError(path, text.Why));
}

void DecodeListValues(CListLoad& load) {
    if (!load.ValueEncoding)
        return;
    const TextEncoding encoding = *load.ValueEncoding;
    load.ValueEncoding.reset();
    for (std::string& name : load.FieldNames)
        name = DecodeText(name, encoding);
    if (load.Source)
        load.Source = std::make_unique<CDecodingListSource>(std::move(load.Source), encoding);
}
