// SPDX-License-Identifier: GPL-3.0-or-later
#include "SendProject.h"

#include "platform/ProfileFile.h"
#include "project/RecordStatus.h"

void CSendProject::Write(const std::vector<CRecord>& records, const std::string& subject,
                         const std::string& body, const std::string& attachment,
                         int lastIndexSent) {
    std::string list = "First\tEmail\n";
    for (const CRecord& r : records)
        list += r.First + "\t" + r.Email + "\n";
    ProjectPath = WriteTabProject(
        Dir, "project",
        {list, subject, attachment, body, static_cast<int>(records.size()), 1, lastIndexSent});
    WriteSettings();
}

void CSendProject::MarkSent(int count) {
    std::string flags = CTempDir::Read(Dir.File("project.prh"));
    for (int i = 0; i < count && i < static_cast<int>(flags.size()); ++i)
        flags[static_cast<std::size_t>(i)] = static_cast<char>(kSelectedBit | StatusSent);
    Dir.Write("project.prh", flags);
}

void CSendProject::WriteSettings() {
    std::string text = "[Settings]\n";
    for (const auto& [key, value] : Settings)
        text += key + "=" + value + "\n";
    SettingsPath = Dir.Write("settings.ini", text);
}

std::map<std::string, std::string> CSendProject::ChildEnvironment() const {
    std::map<std::string, std::string> env = {
        {"XDG_CONFIG_HOME", Dir.File("config")},
        {"XDG_STATE_HOME", Dir.File("state")},
        {"DBUS_SESSION_BUS_ADDRESS", ""},
        {"TAVROLIN_SMTP_PASSWORD", ""},
    };
    for (const auto& [name, value] : Environment)
        env[name] = value;
    return env;
}

std::vector<std::string> CSendProject::Argv(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {TAVROLIN_CLI_PATH, "--settings", SettingsPath};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

bool CSendProject::Start(CChildProcess& process, const std::vector<std::string>& args) {
    return process.Start(Argv(args), ChildEnvironment(), Dir.File("run.out"), Dir.File("run.err"));
}

CSendProject::CRun CSendProject::Finish(CChildProcess& process, std::chrono::milliseconds timeout) {
    CRun run;
    auto end = process.Wait(timeout);
    if (!end) {
        process.Signal(9);
        end = process.Wait(std::chrono::seconds(5));
        run.Err = "(timed out) ";
    }
    if (end) {
        run.ExitCode = end->ExitCode;
        run.Signal = end->Signal;
    }
    run.Out = CTempDir::Read(Dir.File("run.out"));
    run.Err += CTempDir::Read(Dir.File("run.err"));
    return run;
}

CSendProject::CRun CSendProject::Run(const std::vector<std::string>& args,
                                     std::chrono::milliseconds timeout) {
    CChildProcess process;
    if (!Start(process, args))
        return {};
    return Finish(process, timeout);
}

std::vector<int> CSendProject::Statuses(int count) const {
    const std::string flags = CTempDir::Read(Dir.File("project.prh"));
    std::vector<int> statuses;
    for (int i = 0; i < count && i < static_cast<int>(flags.size()); ++i)
        statuses.push_back(static_cast<unsigned char>(flags[i]) & kStatusMask);
    return statuses;
}

int CSendProject::LastIndexSent() const {
    return GetProfileInt(ProjectPath, "Settings", "LastIndexSent", -99);
}

std::string CSendProject::SendLog() const {
    return CTempDir::Read(Dir.File("state/tavrolin/tavrolin.log"));
}
