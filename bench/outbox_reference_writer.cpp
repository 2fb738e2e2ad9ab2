// SPDX-License-Identifier: GPL-3.0-or-later
// The outbox benchmark's trivial writer: reads every file of FROM into memory first, then
// writes each into TO under its name with one open, write and close, and nothing else. Prints
// the seconds the writing took.
//
//   outbox_reference_writer FROM TO
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FROM TO\n", argv[0]);
        return 2;
    }
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back((std::filesystem::path(argv[2]) / entry.path().filename()).string(),
                           std::string(std::istreambuf_iterator<char>(in), {}));
    }
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [path, content] : files) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 ||
            write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()) ||
            close(fd) != 0) {
            std::perror(path.c_str());
            return 1;
        }
    }
    std::printf("%.6f\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
