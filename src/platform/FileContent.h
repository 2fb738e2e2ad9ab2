#pragma once

#include <string>

// Reads the whole file at path into content. False when it cannot be opened or read (a
// folder, for one); read errors never escape as exceptions.
bool ReadFileContent(const std::string& path, std::string& content);
