// The message file: four header lines (To, From, Subject, Attachment), each ended by LF, then
// the body byte for byte. Nothing is translated in either direction.
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/FileContent.h"
#include "project/TavrolinDoc.h"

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
    if (!ReadFileContent(ResolvePath(MessagePath), content))
        return false;
    std::istringstream in(std::move(content));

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

bool CTavrolinDoc::WriteMessageFile() {
    std::string content;
    content.reserve(MessageTo.size() + MessageSubject.size() + MessageAttachment.size() +
                    MessageBody.size() + 32);
    content += "To: " + MessageTo + "\n";
    content += "From:  \n";
    content += "Subject: " + MessageSubject + "\n";
    content += "Attachment: " + MessageAttachment + "\n";
    content += MessageBody;
    // A failed write leaves the old message file whole.
    return WriteFileAtomically(ResolvePath(MessagePath), content);
}

CMessageTemplate CTavrolinDoc::MessageTemplate() const {
    CMessageTemplate message;
    message.FieldNames = FieldNameTable;
    message.EmailField = EmailField;
    message.Subject = MessageSubject;
    message.Body = MessageBody;
    message.Attachment = MessageAttachment;
    message.ProjectPath = PathName;
    message.Options = MessageOpts;
    return message;
}

void CTavrolinDoc::InsertField(int fieldNumber) {
    if (fieldNumber < 0 || fieldNumber >= kMaxFields)
        return;
    const std::string placeholder = "[[" + GetFieldName(fieldNumber) + "]]";
    const std::vector<IDocumentView*> views = AttachedViews;
    for (IDocumentView* view : views)
        if (IMessageView* message = view->AsMessageView())
            message->InsertText(placeholder);
}
