// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "platform/ProfileFile.h"
#include "support/SamplePem.h"
#include "support/TestFrontEnd.h"

namespace fs = std::filesystem;

namespace {

class ConfigCommandTest : public ::testing::Test {
protected:
    CCliResult Config(std::vector<std::string> args) {
        args.insert(args.begin(), {"--settings", Settings, "config"});
        return RunCli(args, Dir.Path().string());
    }
    std::string Get(const std::string& key) const {
        return GetProfileString(Settings, "Settings", key, "<missing>");
    }

    CTempDir Dir;
    // In a folder that does not exist yet: config creates it.
    std::string Settings = Dir.File("conf/tavrolin.ini");
};

TEST_F(ConfigCommandTest, PrintsEverySettingWithItsDefault) {
    CCliResult r = Config({});
    EXPECT_EQ(0, r.ExitCode) << r.Err;
    EXPECT_EQ(
        "RealName=\nReturnAddress=\nSMTPServer=\nLog=0\nCurrentProjectIdx=-1\n"
        "CurrentProjectFile=\nSMTPPort=25\nSMTPSecurity=auto\nSMTPUser=\n"
        "SMTPPasswordCommand=\nRateLimit=0\nSMTPTrustedCertificate=\nSMTPCAFile=\nSMTPAuth="
        "auto\nSMTPConnections=1\nPipelining=auto\n",
        r.Out);
}

TEST_F(ConfigCommandTest, ChangesOnlyTheGivenSettings) {
    CCliResult set =
        Config({"--real-name", "Ann Lee", "--return-address", "ann@example.com", "--server",
                "mail.example.com", "--port", "587", "--security", "starttls", "--user", "ann",
                "--password-command", "pass show smtp", "--rate-limit", "30", "--log", "on"});
    EXPECT_EQ(0, set.ExitCode) << set.Err;
    EXPECT_EQ("Ann Lee", Get("RealName"));
    EXPECT_EQ("ann@example.com", Get("ReturnAddress"));
    EXPECT_EQ("mail.example.com", Get("SMTPServer"));
    EXPECT_EQ("587", Get("SMTPPort"));
    EXPECT_EQ("starttls", Get("SMTPSecurity"));
    EXPECT_EQ("ann", Get("SMTPUser"));
    EXPECT_EQ("pass show smtp", Get("SMTPPasswordCommand"));
    EXPECT_EQ("30", Get("RateLimit"));
    EXPECT_EQ("1", Get("Log"));

    EXPECT_EQ(0, Config({"--server", "other.example.com", "--log", "off", "--user", ""}).ExitCode);
    EXPECT_EQ("other.example.com", Get("SMTPServer"));
    EXPECT_EQ("0", Get("Log"));
    EXPECT_EQ("", Get("SMTPUser"));
    EXPECT_EQ("Ann Lee", Get("RealName"));
    EXPECT_EQ("587", Get("SMTPPort"));

    CCliResult printed = Config({});
    EXPECT_NE(std::string::npos, printed.Out.find("SMTPServer=other.example.com\n"));
    EXPECT_NE(std::string::npos, printed.Out.find("SMTPPasswordCommand=pass show smtp\n"));
    EXPECT_EQ(std::string::npos, printed.Out.find("Password="));
}

TEST_F(ConfigCommandTest, RefusesBadValuesAndKeepsTheFile) {
    ASSERT_EQ(0, Config({"--server", "mail.example.com"}).ExitCode);
    const std::string before = CTempDir::Read(Settings);
    const std::vector<std::vector<std::string>> cases{
        {"--port", "0"},    {"--port", "65536"},    {"--port", "smtp"},      {"--security", "ssl"},
        {"--log", "yes"},   {"--rate-limit", "-1"}, {"--real-name", "a\nb"}, {"--server", "x\r"},
        {"--unknown", "x"}, {"--pipelining", "on"}, {"--pipelining", "no"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        CCliResult r = Config(args);
        EXPECT_EQ(1, r.ExitCode);
        EXPECT_EQ(0u, r.Err.rfind("tavrolin-cli: ", 0)) << r.Err;
        EXPECT_EQ(r.Err.size() - 1, r.Err.find('\n')) << r.Err;
    }
    EXPECT_EQ(before, CTempDir::Read(Settings));
}

// Each value is stored, printed, and left alone by a change of another setting.
TEST_F(ConfigCommandTest, PipeliningIsStoredAndPrinted) {
    for (const char* value : {"off", "auto", "off"}) {
        SCOPED_TRACE(value);
        CCliResult set = Config({"--pipelining", value});
        EXPECT_EQ(0, set.ExitCode) << set.Err;
        EXPECT_EQ(value, Get("Pipelining"));
        EXPECT_EQ(0, Config({"--server", "mail.example.com"}).ExitCode);
        EXPECT_EQ(value, Get("Pipelining"));
        EXPECT_NE(std::string::npos,
                  Config({}).Out.find(std::string("\nPipelining=") + value + "\n"));
    }
}

constexpr char kStoredFingerprint[] =
    "3F:A1:9C:07:5B:E2:44:D8:10:6A:7F:C3:92:0E:BB:58:21:4D:E6:0A:97:3C:F5:18:6E:B0:42:D9:7A:C1:"
    "5E:08";

// Every accepted spelling is stored in the form a refused certificate is reported in.
TEST_F(ConfigCommandTest, TrustCertificateStoresTheFingerprintInOneForm) {
    const char* const spellings[] = {
        kStoredFingerprint,
        "3fa19c075be244d8106a7fc3920ebb58214de60a973cf5186eb042d97ac15e08",
        "3f:a1:9c:07:5b:e2:44:d8:10:6a:7f:c3:92:0e:bb:58:21:4d:e6:0a:97:3c:f5:18:6e:b0:42:d9:7a:c1:"
        "5e:08",
    };
    for (const char* spelling : spellings) {
        SCOPED_TRACE(spelling);
        CCliResult r = Config({"--trust-certificate", spelling});
        EXPECT_EQ(0, r.ExitCode) << r.Err;
        EXPECT_EQ(kStoredFingerprint, Get("SMTPTrustedCertificate"));
    }
    EXPECT_EQ(0, Config({"--trust-certificate", ""}).ExitCode);
    EXPECT_EQ("", Get("SMTPTrustedCertificate")) << "empty trusts none";
}

TEST_F(ConfigCommandTest, TrustCertificateRefusesWhatIsNoFingerprint) {
    ASSERT_EQ(0, Config({"--trust-certificate", kStoredFingerprint}).ExitCode);
    const std::string before = CTempDir::Read(Settings);
    const std::string stored = kStoredFingerprint;
    const std::string cases[] = {
        "yes",
        stored.substr(3),                // 31 pairs
        stored + ":00",                  // 33 pairs
        "SHA256 Fingerprint=" + stored,  // as openssl x509 -fingerprint prints it
        stored.substr(0, stored.size() - 1) + "G",
        " " + stored,
    };
    for (const std::string& value : cases) {
        SCOPED_TRACE(value);
        CCliResult r = Config({"--server", "other.example.com", "--trust-certificate", value});
        EXPECT_EQ(1, r.ExitCode);
        EXPECT_EQ(
            "tavrolin-cli: --trust-certificate expects a SHA-256 fingerprint: 64 hex digits, plain "
            "or in pairs joined by colons (AB:CD:...)\n",
            r.Err);
    }
    EXPECT_EQ(before, CTempDir::Read(Settings)) << "not even --server changed";
}

// A CA file is taken as OpenSSL reads it: text around the PEM blocks does not matter.
TEST_F(ConfigCommandTest, CaFileWithACertificateIsTaken) {
    const std::string cases[] = {
        Dir.Write("ca.pem", kSampleCaCertificatePem),
        Dir.Write("described.pem",
                  std::string("subject=CN = Tavrolin Sample CA\n") + kSampleCaCertificatePem),
        Dir.Write("bundle.pem", std::string(kSamplePublicKeyPem) + kSampleCaCertificatePem),
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        CCliResult r = Config({"--ca-file", path});
        EXPECT_EQ(0, r.ExitCode) << r.Err;
        EXPECT_EQ(path, Get("SMTPCAFile"));
    }
    // A relative name is kept as the file it names now, wherever a later run starts.
    EXPECT_EQ(0, Config({"--ca-file", "ca.pem"}).ExitCode);
    EXPECT_EQ(Dir.File("ca.pem"), Get("SMTPCAFile"));
    EXPECT_EQ(0, Config({"--ca-file", ""}).ExitCode);
    EXPECT_EQ("", Get("SMTPCAFile")) << "empty: the system's store only";
}

TEST_F(ConfigCommandTest, CaFileThatCannotServeIsRefusedWithTheReason) {
    const std::string good = Dir.Write("ca.pem", kSampleCaCertificatePem);
    ASSERT_EQ(0, Config({"--ca-file", good}).ExitCode);
    const std::string before = CTempDir::Read(Settings);
    const std::string pem = kSampleCaCertificatePem;
    fs::create_directories(Dir.File("folder.pem"));
    const struct {
        std::string Path;
        const char* Problem;
    } cases[] = {
        {Dir.File("missing.pem"), "does not exist"},
        {Dir.File("folder.pem"), "is not a file"},
        {Dir.Write("empty.pem", ""), "holds no PEM certificate that OpenSSL can read"},
        {Dir.Write("text.pem", "not a certificate\n"),
         "holds no PEM certificate that OpenSSL can read"},
        {Dir.Write("key.pem", kSamplePublicKeyPem),
         "holds no PEM certificate that OpenSSL can read"},
        // The connections refuse the whole file for one block they cannot read.
        {Dir.Write("cut.pem", pem.substr(0, pem.size() / 2)),
         "holds no PEM certificate that OpenSSL can read"},
        {Dir.Write("cut-second.pem", pem + pem.substr(0, pem.size() / 2)),
         "holds no PEM certificate that OpenSSL can read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        CCliResult r = Config({"--server", "other.example.com", "--ca-file", c.Path});
        EXPECT_EQ(1, r.ExitCode);
        EXPECT_EQ("tavrolin-cli: the CA file " + c.Path + " " + c.Problem + "\n", r.Err);
    }
    EXPECT_EQ(before, CTempDir::Read(Settings)) << "not even --server changed";
}

TEST_F(ConfigCommandTest, SettingsFileThatIsAFolder) {
    fs::create_directories(Settings);
    CCliResult printed = Config({});
    EXPECT_EQ(0, printed.ExitCode) << printed.Err;
    EXPECT_EQ(0u, printed.Out.rfind("RealName=\n", 0)) << printed.Out;

    CCliResult set = Config({"--server", "mail.example.com"});
    EXPECT_EQ(1, set.ExitCode);
    EXPECT_EQ("tavrolin-cli: cannot write the settings file " + Settings + "\n", set.Err);
    EXPECT_TRUE(fs::is_directory(Settings));
}

}  // namespace
