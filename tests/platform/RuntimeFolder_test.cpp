#include "platform/RuntimeFolder.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TempDir.h"

namespace Kestrane {
namespace {

using testing::TempDir;

QString warnings;

void Collect(QtMsgType, const QMessageLogContext&, const QString& text)
{
    warnings += text + "\n";
}

mode_t Mode(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// XDG_RUNTIME_DIR and TMPDIR as a test sets them, restored afterwards.
class RuntimeFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value != nullptr, value != nullptr ? value : ""});
        }
        ::unsetenv("XDG_RUNTIME_DIR");
        ::setenv("TMPDIR", dir.Path().c_str(), 1);
        warnings.clear();
        previous_ = qInstallMessageHandler(Collect);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previous_);
        for (const Saved& s : saved_) {
            if (s.set)
                ::setenv(s.name, s.value.c_str(), 1);
            else
                ::unsetenv(s.name);
        }
    }

    std::string Set() const
    {
        const char* value = std::getenv("XDG_RUNTIME_DIR");
        return value != nullptr ? value : "(unset)";
    }

    TempDir dir;

private:
    struct Saved {
        const char* name;
        bool set;
        std::string value;
    };
    std::vector<Saved> saved_;
    QtMessageHandler previous_ = nullptr;
};

// Without a runtime folder Qt warns the first time a program asks where it
// is; with the one made here it says nothing.
TEST_F(RuntimeFolderTest, MadePrivateWhereUnsetSoQtIsSilent)
{
    EnsureRuntimeFolder();
    const std::string folder = Set();
    EXPECT_EQ(std::filesystem::path(folder).parent_path(), dir.Path());
    EXPECT_EQ(std::filesystem::path(folder).filename().string().rfind("runtime-", 0), 0u) << folder;
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString(), folder);
    EXPECT_EQ(warnings.toStdString(), "");

    // A second process takes the same folder.
    ::unsetenv("XDG_RUNTIME_DIR");
    EnsureRuntimeFolder();
    EXPECT_EQ(Set(), folder);
}

// A folder of that name that others may enter is not taken: a private one
// is made beside it.
TEST_F(RuntimeFolderTest, OpenFolderOfTheNameIsNotTaken)
{
    EnsureRuntimeFolder();
    const std::string usual = Set();
    ASSERT_EQ(::chmod(usual.c_str(), 0755), 0);
    ::unsetenv("XDG_RUNTIME_DIR");
    EnsureRuntimeFolder();
    const std::string folder = Set();
    EXPECT_NE(folder, usual);
    EXPECT_EQ(folder.rfind(usual + "-", 0), 0u) << folder;
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(Mode(usual), 0755u);
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString(), folder);
    EXPECT_EQ(warnings.toStdString(), "");
}

TEST_F(RuntimeFolderTest, FolderAlreadySetIsKept)
{
    ::setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    EnsureRuntimeFolder();
    EXPECT_EQ(Set(), "/run/user/1000");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
}  // namespace Kestrane
