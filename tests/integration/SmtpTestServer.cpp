// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmtpTestServer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string CReceivedMail::Header(const std::string& name) const {
    const std::string prefix = name + ": ";
    std::size_t at = 0;
    while (at < Data.size()) {
        std::size_t end = Data.find("\r\n", at);
        if (end == std::string::npos)
            end = Data.size();
        if (end == at)
            break;  // the empty line ends the header
        if (Data.compare(at, prefix.size(), prefix) == 0)
            return Data.substr(at + prefix.size(), end - at - prefix.size());
        at = end + 2;
    }
    return "";
}

CSmtpTestServer::~CSmtpTestServer() {
    Stop();
}

bool CSmtpTestServer::Start(const COptions& options) {
    fs::create_directories(fs::path(WorkDir) / "received");
    const std::string portFile = (fs::path(WorkDir) / "port").string();
    std::vector<std::string> argv = {
        "/usr/bin/python3",
        std::string(TAVROLIN_TEST_DIR) + "/integration/smtp_recording_server.py",
        "--outdir",
        (fs::path(WorkDir) / "received").string(),
        "--port-file",
        portFile};
    if (!options.CertFile.empty())
        argv.insert(argv.end(), {"--cert", options.CertFile, "--key", options.KeyFile});
    if (!options.User.empty())
        argv.insert(argv.end(), {"--user", options.User, "--password", options.Password});
    if (options.DelaySeconds > 0)
        argv.insert(argv.end(), {"--delay", std::to_string(options.DelaySeconds)});
    if (!options.RefuseRecipient.empty())
        argv.insert(argv.end(), {"--refuse", options.RefuseRecipient});
    if (!options.RejectMessageTo.empty())
        argv.insert(argv.end(), {"--reject", options.RejectMessageTo});
    if (!options.RefuseEveryRecipient.empty())
        argv.insert(argv.end(), {"--refuse-every", options.RefuseEveryRecipient});
    if (options.HoldSeconds > 0)
        argv.insert(argv.end(), {"--hold", std::to_string(options.HoldSeconds)});
    if (options.HoldMailSeconds > 0)
        argv.insert(argv.end(), {"--hold-mail", std::to_string(options.HoldMailSeconds),
                                 "--hold-after", std::to_string(options.HoldAfter)});
    if (options.HoldData) {
        const std::string control = (fs::path(WorkDir) / "data-hold").string();
        if (::mkfifo(control.c_str(), 0600) != 0)
            return false;
        argv.insert(argv.end(), {"--hold-data", control});
    }
    if (options.OfferPipelining)
        argv.push_back("--pipelining");
    if (!options.Offer8BitMime)
        argv.push_back("--no-8bitmime");
    argv.insert(argv.end(), {"--timeline", (fs::path(WorkDir) / "timeline").string()});
    if (!Process.Start(argv, {}, (fs::path(WorkDir) / "server.out").string(),
                       (fs::path(WorkDir) / "server.err").string()))
        return false;
    const bool listening =
        WaitUntil([&] { return fs::exists(portFile); }, std::chrono::seconds(20));
    if (!listening)
        return false;
    ListenPort = std::atoi(ReadWhole(portFile).c_str());
    return ListenPort > 0;
}

void CSmtpTestServer::Stop() {
    if (!Process.Running())
        return;
    Process.Signal(SIGTERM);
    if (!Process.Wait(std::chrono::seconds(5)))
        Process.Signal(SIGKILL);
    Process.Wait(std::chrono::seconds(5));
}

std::size_t CSmtpTestServer::ReceivedCount() const {
    return CountReceivedMails((fs::path(WorkDir) / "received").string());
}

std::vector<CReceivedMail> CSmtpTestServer::Received() const {
    return ReadReceivedMails((fs::path(WorkDir) / "received").string());
}

CSmtpTestServer::CTimeline CSmtpTestServer::Timeline() const {
    CTimeline timeline;
    std::istringstream lines(ReadWhole(fs::path(WorkDir) / "timeline"));
    std::string what;
    double time = 0;
    int connection = 0;
    while (lines >> what >> time >> connection) {
        if (what == "accept")
            timeline.Accepted.push_back({time, connection});
        else if (what == "hold-start") {
            timeline.HoldStart = time;
            timeline.HeldConnection = connection;
        } else if (what == "hold-end")
            timeline.HoldEnd = time;
        else if (what == "held")
            ++timeline.HeldData;
        else if (what == "connect")
            ++timeline.Connections;
        else if (what == "close")
            ++timeline.Closed;
        else if (what == "early")
            ++timeline.Overtaken;
    }
    return timeline;
}

// The server keeps the FIFO open for reading, so this neither blocks nor fails.
void CSmtpTestServer::Control(const std::string& bytes) {
    const int fd =
        ::open((fs::path(WorkDir) / "data-hold").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << "the server holds no data";
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

void CSmtpTestServer::ReleaseData(int count) {
    Control(std::string(static_cast<std::size_t>(count), '1'));
}

void CSmtpTestServer::ReleaseAllData() {
    Control("r");
}

std::size_t CountReceivedMails(const std::string& folder) {
    std::size_t count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".envelope")
            ++count;
    return count;
}

std::vector<CReceivedMail> ReadReceivedMails(const std::string& folder) {
    std::vector<fs::path> envelopes;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".envelope")
            envelopes.push_back(entry.path());
    std::sort(envelopes.begin(), envelopes.end());
    std::vector<CReceivedMail> mails;
    for (const fs::path& envelope : envelopes) {
        CReceivedMail mail;
        std::istringstream lines(ReadWhole(envelope));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("MAIL FROM:", 0) == 0)
                mail.MailFrom = line.substr(10);
            if (line.rfind("RCPT TO:", 0) == 0)
                mail.RcptTo.push_back(line.substr(8));
            if (line.rfind("TLS:", 0) == 0)
                mail.Tls = line.substr(4) == "yes";
            if (line.rfind("AUTH:", 0) == 0)
                mail.Login = line.substr(5);
        }
        fs::path data = envelope;
        data.replace_extension(".eml");
        mail.Data = ReadWhole(data);
        mails.push_back(std::move(mail));
    }
    return mails;
}

std::string CSmtpTestServer::Log() const {
    return ReadWhole(fs::path(WorkDir) / "server.err");
}

bool MakeTestCertificates(const std::string& dir) {
    fs::create_directories(dir);
    std::ofstream(fs::path(dir) / "server.ext")
        << "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
           "extendedKeyUsage=serverAuth\nsubjectAltName=DNS:localhost,IP:127.0.0.1\n";
    const std::string d = "'" + dir + "'";
    const std::string script =
        "cd " + d +
        " && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 "
        "-subj '/CN=Tavrolin Test CA' -addext basicConstraints=critical,CA:TRUE "
        "-addext keyUsage=critical,keyCertSign,cRLSign"
        " && openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr "
        "-subj '/CN=localhost'"
        " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial "
        "-out server.pem -days 2 -extfile server.ext";
    return std::system(("(" + script + ") >" + d + "/openssl.log 2>&1").c_str()) == 0;
}
