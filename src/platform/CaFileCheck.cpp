// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CaFileCheck.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <climits>

#include "platform/FileContent.h"

namespace {

// A CA bundle is some hundred kilobytes; the limit only keeps a wrong file from being read
// whole into memory.
constexpr std::size_t kMaxCaFileBytes = std::size_t{64} * 1024 * 1024;
static_assert(kMaxCaFileBytes <= INT_MAX);

// True when pem holds a certificate and no block OpenSSL fails to read: the connections'
// loading (X509_load_cert_crl_file) refuses the whole file for one bad block.
bool HoldsCertificate(const std::string& pem) {
    BIO* in = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (!in)
        return false;
    // The empty passphrase, as the connections' loading gives: an encrypted key in the file
    // is skipped instead of asked for on the terminal.
    char noPassphrase[] = "";
    STACK_OF(X509_INFO)* items = PEM_X509_INFO_read_bio(in, nullptr, nullptr, noPassphrase);
    BIO_free(in);
    bool found = false;
    for (int i = 0; items && i < sk_X509_INFO_num(items); ++i)
        found = found || sk_X509_INFO_value(items, i)->x509 != nullptr;
    sk_X509_INFO_pop_free(items, X509_INFO_free);
    // What went wrong is told as CaFileProblem; the next TLS call must not find it queued.
    ERR_clear_error();
    return found;
}

}  // namespace

CaFileProblem CheckCaFile(const std::string& path) {
    std::string content;
    switch (ReadWholeFile(path, content, kMaxCaFileBytes)) {
        case FileReadError::None:
            break;
        case FileReadError::NotFound:
            return CaFileProblem::NotFound;
        case FileReadError::NotRegularFile:
            return CaFileProblem::NotRegularFile;
        case FileReadError::TooLarge:
            return CaFileProblem::TooLarge;
        case FileReadError::IoError:
            return CaFileProblem::Unreadable;
    }
    return HoldsCertificate(content) ? CaFileProblem::None : CaFileProblem::NoCertificate;
}

std::string DescribeCaFileProblem(const std::string& path, CaFileProblem problem) {
    const std::string file = "the CA file " + path;
    switch (problem) {
        case CaFileProblem::None:
            break;
        case CaFileProblem::NotFound:
            return file + " does not exist";
        case CaFileProblem::NotRegularFile:
            return file + " is not a file";
        case CaFileProblem::TooLarge:
            return file + " is too large";
        case CaFileProblem::Unreadable:
            return file + " cannot be read";
        case CaFileProblem::NoCertificate:
            return file + " holds no PEM certificate that OpenSSL can read";
    }
    return file + " can be used";
}
