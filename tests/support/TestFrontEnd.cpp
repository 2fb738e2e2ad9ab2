// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestFrontEnd.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "project/RecordStatus.h"

CTempDir::CTempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tavrolin-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    Root = pattern;
}

CTempDir::~CTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(Root, ec);
}

std::string CTempDir::Write(const std::string& name, const std::string& content) const {
    std::filesystem::path p = Root / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << content;
    return p.string();
}

std::string CTempDir::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string WriteTabProject(const CTempDir& dir, const std::string& name,
                            const CTabProject& project) {
    dir.Write("list.txt", project.List);
    dir.Write(name + ".txt", "To: \nFrom:  \nSubject: " + project.Subject +
                                 "\nAttachment: " + project.Attachment + "\n" + project.Body);
    const auto selected = static_cast<std::size_t>(project.SelectedCount);
    dir.Write(name + ".prh", std::string(selected, static_cast<char>(kSelectedBit)) +
                                 std::string(kStatusFileSize - selected, '\0'));
    return dir.Write(name + ".prj",
                     "[Settings]\nMessageFile=" + name +
                         ".txt\nDBFile=list.txt\nDBFileType=0\n"
                         "EmailFieldString=Email\nEmailFieldIndex=" +
                         std::to_string(project.EmailFieldIndex) + "\nHelperFile=" + name +
                         ".prh\nLastIndexSent=" + std::to_string(project.LastIndexSent) + "\n");
}
