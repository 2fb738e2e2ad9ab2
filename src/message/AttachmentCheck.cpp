// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/AttachmentCheck.h"

#include <filesystem>
#include <system_error>

#include "platform/FolderCheck.h"

namespace fs = std::filesystem;

bool LiesOutsideFolders(const std::string& path, const std::vector<std::string>& folders) {
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec)
        return false;
    for (const std::string& folder : folders)
        if (LiesInsideFolder(real.string(), folder))
            return false;
    return true;
}

CCoreText AttachmentProblem(const std::string& path, bool fromListData,
                            const std::vector<std::string>& allowedFolders, std::uintmax_t* size) {
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec)
        return CCoreText(TextId::AttachmentNotFound);
    const fs::file_status status = fs::status(real, ec);
    if (ec || !fs::is_regular_file(status))
        return CCoreText(TextId::AttachmentNotRegularFile);
    const std::uintmax_t bytes = fs::file_size(real, ec);
    if (ec)
        return CCoreText(TextId::AttachmentNotReadable);
    if (size)
        *size = bytes;
    if (bytes > kMaxAttachmentBytes)
        return CCoreText(TextId::AttachmentTooLarge, kMaxAttachmentBytes / (1024 * 1024));
    if (fromListData && LiesOutsideFolders(real.string(), allowedFolders))
        return CCoreText(TextId::AttachmentFromListOutside);
    return {};
}
