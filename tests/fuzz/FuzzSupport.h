// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

// What every harness shares: a check that stops the run on a broken invariant (libFuzzer then
// keeps the input), the cutting of one input into several values, and a scratch file for the
// readers that take a path.

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// The unit separator (0x1F) cuts an input into values, so seed files stay readable and the
// fuzzer can move the cuts. Missing values are empty; the last one takes the rest, cuts
// included.
inline std::vector<std::string> SplitFuzzInput(const std::uint8_t* data, std::size_t size,
                                               std::size_t count) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> values;
    std::size_t from = 0;
    while (values.size() + 1 < count) {
        const std::size_t cut = input.find('\x1f', from);
        if (cut == std::string_view::npos)
            break;
        values.emplace_back(input.substr(from, cut - from));
        from = cut + 1;
    }
    values.emplace_back(from <= input.size() ? input.substr(from) : std::string_view{});
    values.resize(count);
    return values;
}

// A folder of this process's own (fuzzers may run several processes at once), removed at
// exit.
class CFuzzScratch {
public:
    static const std::filesystem::path& Folder() {
        static const CFuzzScratch scratch;
        return scratch.Path;
    }

    // Writes bytes as the file name in the scratch folder; its path.
    static std::string Write(const std::string& name, std::string_view bytes) {
        const std::filesystem::path path = Folder() / name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        FUZZ_CHECK(out.good());
        return path.string();
    }

private:
    CFuzzScratch() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavrolin-fuzz-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        Path = pattern;
    }
    ~CFuzzScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    CFuzzScratch(const CFuzzScratch&) = delete;
    CFuzzScratch& operator=(const CFuzzScratch&) = delete;

    std::filesystem::path Path;
};
