// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Why a file cannot serve as the CA file of the TLS connections.
enum class CaFileProblem {
    None,
    NotFound,
    NotRegularFile,  // a folder, a device, a FIFO
    TooLarge,
    Unreadable,
    NoCertificate,  // no PEM certificate that OpenSSL reads
};

// Reads path as the connections load it (OpenSSL's PEM reading of certificates and CRLs)
// and asks for one certificate at least: a file the connections would refuse, or one that
// holds nothing to trust, is a problem now rather than at the next send.
CaFileProblem CheckCaFile(const std::string& path);

// "the CA file PATH does not exist", ... for the command line.
std::string DescribeCaFileProblem(const std::string& path, CaFileProblem problem);
