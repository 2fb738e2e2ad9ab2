// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// A throw-away certificate authority and one server certificate signed by it, written as PEM
// files into folder. The server certificate names subjectAltNames (OpenSSL's form, e.g.
// "DNS:localhost,IP:127.0.0.1").
struct CTestCertificates {
    std::string CaFile;
    std::string CertFile;
    std::string KeyFile;
};

CTestCertificates MakeTestCertificates(const std::string& folder,
                                       const std::string& subjectAltNames);
