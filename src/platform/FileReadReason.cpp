// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileReadReason.h"

CCoreText FileReadReason(FileReadError error) {
    switch (error) {
        case FileReadError::NotFound:
            return CCoreText(TextId::FileNotFound);
        case FileReadError::NotRegularFile:
            return CCoreText(TextId::FileNotRegular);
        case FileReadError::TooLarge:
            return CCoreText(TextId::FileTooLarge);
        case FileReadError::None:
        case FileReadError::IoError:
            break;
    }
    return CCoreText(TextId::FileUnreadable);
}

CCoreText FileReadReason(const std::string& why) {
    for (const FileReadError error : {FileReadError::NotFound, FileReadError::NotRegularFile,
                                      FileReadError::TooLarge, FileReadError::IoError})
        if (why == FileReadErrorText(error))
            return FileReadReason(error);
    return CCoreText::Plain(why);
}
