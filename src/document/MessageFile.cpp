// SPDX-License-Identifier: GPL-3.0-or-later
// The message file: four header lines (To, From, Subject, Attachment), each ended by LF, then
// the body byte for byte. Line ends are not translated in either direction; the text is
// decoded from the file's encoding when read and encoded in it again when written.
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "document/TavrolinDoc.h"
#include "platform/AtomicFile.h"
#include "platform/FileContent.h"
#include "platform/FileReadReason.h"
#include "platform/TextEncoding.h"
#include "project/ProjectPaths.h"

namespace {

// Reads up to and including the next LF; false at the end of the file.
bool ReadLine(std::istream& in, std::string& line) {
    line.clear();
    if (!std::getline(in, line))
        return false;
    if (!in.eof())
        line.push_back('\n');
    return true;
}

// value becomes the line's text after its label of labelLength characters, CR and LF removed
// from its end; it stays as it was when nothing follows the label.
void HeaderValue(std::string line, std::size_t labelLength, std::string& value) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    if (line.size() > labelLength)
        value = line.substr(labelLength);
}

}  // namespace

bool CTavrolinDoc::ReadMessageFile() {
    // Read whole first, so a file that cannot be read (a folder, for one) leaves the message
    // as it was.
    std::string content;
    MessageEdited = false;
    MessageRead = ReadWholeFile(ResolvePath(Project.MessagePath), content);
    if (MessageRead != FileReadError::None)
        return false;
    TextEncoding encoding = TextEncoding::Utf8;
    const std::size_t mark = ByteOrderMark(content, &encoding);
    if (mark == 0)
        encoding = DetectTextEncoding(content);
    MessageEncoding = encoding;
    MessageMarked = mark > 0;
    std::istringstream in(DecodeText(std::string_view(content).substr(mark), encoding));

    char start[3] = {};
    in.read(start, sizeof start);
    const bool hasHeader = in.gcount() == 3 && std::string(start, 3) == "To:";
    in.clear();
    in.seekg(0);

    if (hasHeader) {
        std::string line;
        if (ReadLine(in, line))
            HeaderValue(line, 4, MessageTo);
        ReadLine(in, line);  // "From:" carries nothing
        if (ReadLine(in, line))
            HeaderValue(line, 9, MessageSubject);
        if (ReadLine(in, line))
            HeaderValue(line, 12, MessageAttachment);
    }
    // The body is kept whole, however long it is.
    MessageBody.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

bool CTavrolinDoc::WriteMessageFile() {
    // The list is only ever read: a message file that is the list file is not written.
    const std::string path = ResolvePath(Project.MessagePath);
    if (!Project.ListPath.empty() && SameFile(path, ResolvePath(Project.ListPath)))
        return false;
    std::string content;
    content.reserve(MessageTo.size() + MessageSubject.size() + MessageAttachment.size() +
                    MessageBody.size() + 32);
    content += "To: " + MessageTo + "\n";
    content += "From:  \n";
    content += "Subject: " + MessageSubject + "\n";
    content += "Attachment: " + MessageAttachment + "\n";
    content += MessageBody;
    std::string bytes;
    if (!EncodeText(content, MessageEncoding, bytes)) {
        // Typed text the old encoding has no place for: the whole file becomes UTF-8.
        MessageEncoding = TextEncoding::Utf8;
        MessageMarked = false;
        EncodeText(content, MessageEncoding, bytes);
    }
    if (MessageMarked)
        bytes.insert(0, ByteOrderMarkOf(MessageEncoding));
    // A failed write leaves the old message file whole.
    if (!WriteFileAtomically(path, bytes))
        return false;
    MessageRead = FileReadError::None;
    return true;
}

CCoreText CTavrolinDoc::MessageFileProblem() const {
    if (MessageRead == FileReadError::None || MessageEdited)
        return {};
    return CCoreText(TextId::MessageFileUnreadable, ResolvePath(Project.MessagePath),
                     FileReadReason(MessageRead));
}

CMessageTemplate CTavrolinDoc::MessageTemplate() const {
    CMessageTemplate message;
    message.FieldNames = Records.FieldNames();
    message.EmailField = Project.EmailField;
    message.EmailFieldName = Project.EmailFieldName;
    message.Subject = MessageSubject;
    message.Body = MessageBody;
    message.Attachment = MessageAttachment;
    message.ProjectPath = Project.PathName;
    // A project not saved yet has the current folder as its own.
    message.AttachmentFolders.push_back(
        Project.PathName.empty() ? std::string(".") : ResolveProjectPath(Project.PathName, "."));
    if (!Project.AttachmentFolder.empty())
        message.AttachmentFolders.push_back(ResolvePath(Project.AttachmentFolder));
    message.Options = Project.MessageOpts;
    return message;
}

void CTavrolinDoc::InsertField(int fieldNumber) {
    if (fieldNumber < 0 || fieldNumber >= GetFieldCount())
        return;
    const std::string placeholder = "[[" + GetFieldName(fieldNumber) + "]]";
    const std::vector<IDocumentView*> views = AttachedViews;
    for (IDocumentView* view : views)
        if (IMessageView* message = view->AsMessageView())
            message->InsertText(placeholder);
}
