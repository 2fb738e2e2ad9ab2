// SPDX-License-Identifier: GPL-3.0-or-later
// Runs whose progress cannot be recorded: a read-only project folder and a full disk. The run
// must say so before it sends anything, not mail the whole list again after the next crash.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SendProject.h"
#include "SmtpTestServer.h"
#include "project/RecordStatus.h"

namespace {

namespace fs = std::filesystem;

// A mount for the length of a test; Active() is false where this process may not mount.
class CScopedMount {
public:
    // source bound read-only onto target.
    static CScopedMount ReadOnlyBind(const std::string& source, const std::string& target) {
        CScopedMount m(target);
        m.Mounted = ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (m.Mounted && ::mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                                 nullptr) != 0) {
            ::umount(target.c_str());
            m.Mounted = false;
        }
        return m;
    }
    // A tmpfs of size bytes on target.
    static CScopedMount SmallDisk(const std::string& target, std::size_t size) {
        CScopedMount m(target);
        const std::string options = "size=" + std::to_string(size);
        m.Mounted = ::mount("tmpfs", target.c_str(), "tmpfs", 0, options.c_str()) == 0;
        return m;
    }
    CScopedMount(CScopedMount&& other) noexcept : Target(other.Target), Mounted(other.Mounted) {
        other.Mounted = false;
    }
    ~CScopedMount() {
        if (Mounted)
            ::umount2(Target.c_str(), MNT_DETACH);
    }
    bool Active() const { return Mounted; }

private:
    explicit CScopedMount(std::string target) : Target(std::move(target)) {}
    std::string Target;
    bool Mounted = false;
};

const std::vector<CSendProject::CRecord> kThree = {
    {"A", "a@example.com"}, {"B", "b@example.com"}, {"C", "c@example.com"}};

class SendDiskTest : public ::testing::Test {
protected:
    CSendProject Project;
    CSmtpTestServer Server{Project.Dir.File("server")};

    void SetUp() override {
        ASSERT_TRUE(Server.Start({})) << Server.Log();
        Project.Settings["SMTPPort"] = std::to_string(Server.Port());
        Project.Settings["Log"] = "0";
    }

    // Runs send on the project copied into folder (after prepare), expecting it to refuse.
    CSendProject::CRun ExpectRefusedBeforeSending(const std::string& folder) {
        const auto run = Project.Run({"send", folder + "/project.prj"});
        EXPECT_EQ(run.ExitCode, 9) << run.Out << run.Err;
        EXPECT_NE(run.Err.find("cannot be"), std::string::npos) << run.Err;
        EXPECT_EQ(Server.ReceivedCount(), 0u);
        return run;
    }
};

TEST_F(SendDiskTest, ReadOnlyProjectFolderIsSaidBeforeAnythingIsSent) {
    Project.Write(kThree, "Hello", "Hi [[First]]");
    const std::string view = Project.Dir.File("view");
    fs::create_directories(view);
    const CScopedMount mount = CScopedMount::ReadOnlyBind(Project.Dir.Path().string(), view);
    if (!mount.Active())
        GTEST_SKIP() << "this process may not mount (a read-only bind mount is needed)";
    ExpectRefusedBeforeSending(view);
}

TEST_F(SendDiskTest, FullDiskIsSaidBeforeAnythingIsSent) {
    const std::string disk = Project.Dir.File("disk");
    fs::create_directories(disk);
    const CScopedMount mount = CScopedMount::SmallDisk(disk, 256 * 1024);
    if (!mount.Active())
        GTEST_SKIP() << "this process may not mount a tmpfs";
    Project.Write(kThree, "Hello", "Hi [[First]]");
    for (const char* name : {"project.prj", "project.prh", "project.txt", "list.txt"})
        fs::copy_file(Project.Dir.File(name), disk + "/" + name);
    // Fill what is left.
    std::ofstream filler(disk + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
        ;
    filler.close();
    const auto refused = ExpectRefusedBeforeSending(disk);
    // Nothing was marked on the way either.
    ASSERT_EQ(fs::file_size(disk + "/project.prh"), kStatusFileSize);

    // The advice, followed once there is room, sends every record.
    const std::string advice = "To continue: tavrolin-cli send " + disk + "/project.prj --resume";
    EXPECT_NE(refused.Out.find(advice), std::string::npos) << refused.Out;
    fs::remove(disk + "/filler");
    const auto resumed = Project.Run({"send", disk + "/project.prj", "--resume"});
    EXPECT_EQ(resumed.ExitCode, 0) << resumed.Err;
    EXPECT_EQ(Server.ReceivedCount(), 3u);
}

}  // namespace
