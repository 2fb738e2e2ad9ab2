// SPDX-License-Identifier: GPL-3.0-or-later
// A profile file (project file, settings) of any bytes: saved unchanged it comes back byte for
// byte; a key written into it reads back, from memory and from the saved file. The input is
// the file, then the section, key and value, cut by 0x1F.
#include <fstream>
#include <iterator>

#include "FuzzSupport.h"
#include "platform/ProfileFile.h"

namespace {

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A value that reads back as written: no blanks around it and no quotes to take off.
bool ReadsBackAsWritten(const std::string& value) {
    const std::string_view blanks = " \t\v\f\r";
    return value.empty() ||
           (blanks.find(value.front()) == std::string_view::npos &&
            blanks.find(value.back()) == std::string_view::npos && value.front() != '"');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> parts = SplitFuzzInput(data, size, 4);
    const std::string& section = parts[1];
    const std::string& key = parts[2];
    const std::string& value = parts[3];
    const std::string path = CFuzzScratch::Write("profile.ini", parts[0]);

    CProfileFile profile(path);
    FUZZ_CHECK(profile.Save());
    FUZZ_CHECK(FileBytes(path) == parts[0]);

    const std::string before = profile.GetString(section, key, "\x01");
    profile.GetInt(section, key, 7);
    if (before != "\x01")
        FUZZ_CHECK(profile.HasSection(section));

    if (!profile.SetString(section, key, value))
        return 0;
    FUZZ_CHECK(profile.HasSection(section));
    const std::string read = profile.GetString(section, key, "\x01");
    if (ReadsBackAsWritten(value))
        FUZZ_CHECK(read == value);
    FUZZ_CHECK(profile.Save());
    FUZZ_CHECK(CProfileFile(path).GetString(section, key, "\x01") == read);
    return 0;
}
