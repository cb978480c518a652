/*
 * Checks the name a file is written under until its commit, and what is left when that write
 * fails. One test compares TemporaryName with exact patterns around the length limit. The other
 * makes the system refuse a large write in two ways, then looks at the reason given and at the
 * scratch folder. On the way it changes the process's file-size limit and signal handling, and
 * puts both back before checking the results.
 */
#include "output/ReplacingFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "tests/support/TempDir.h"

namespace Kestrane {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;

const std::string kOldDraws = "an older draws file\n";

// The names in the scratch folder, to show that nothing was left behind.
std::vector<std::string> Names(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The hidden name fits the file system's longest name whatever the final
// name's length, and is never cut inside a character.
TEST(ReplacingFile, TemporaryNameFitsTheLongestName)
{
    const std::string a247(247, 'a');
    const std::string kanji = "\xE6\x97\xA5";  // three bytes of UTF-8
    // The pattern adds 8 bytes, so 255 leaves 247 for the name and 143 leaves 135. 246 letters and
    // the three-byte character make 249, so the character goes whole and 246 bytes stay; 244
    // letters and the same character make exactly 247, and just the z is lost.
    const struct {
        const char* name;
        std::string file;
        std::size_t nameMax;
        std::string pattern;
    } cases[] = {
        {"short name as it is", "d.csv", 255, ".d.csv.XXXXXX"},
        {"247 bytes fit with the 8 added", a247, 255, "." + a247 + ".XXXXXX"},
        {"248 bytes lose their last", a247 + "b", 255, "." + a247 + ".XXXXXX"},
        {"255 bytes keep 247", a247 + "bcdefghi", 255, "." + a247 + ".XXXXXX"},
        {"a smaller file system's limit", a247, 143, "." + std::string(135, 'a') + ".XXXXXX"},
        {"cut before a character that would not fit whole", std::string(246, 'a') + kanji, 255,
         "." + std::string(246, 'a') + ".XXXXXX"},
        {"a character that fits whole stays", std::string(244, 'a') + kanji + "z", 255,
         "." + std::string(244, 'a') + kanji + ".XXXXXX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TemporaryName(c.file, c.nameMax), c.pattern);
        EXPECT_LE(TemporaryName(c.file, c.nameMax).size(), c.nameMax);
    }
}

// A write that fails keeps the file that was there and leaves no
// temporary file; the reason is the system's.
TEST(ReplacingFile, FailedWriteKeepsTheOldFileAndSaysWhy)
{
    const struct {
        const char* name;
        const char* path;  // in the folder
        rlim_t sizeLimit;  // RLIM_INFINITY for none
        const char* reason;
    } cases[] = {
        {"a file-size limit", "d.csv", 4096, "File too large"},
        {"a link to a full device", "full.csv", RLIM_INFINITY, "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.Write("d.csv", kOldDraws);
        fs::create_symlink("/dev/full", dir.File("full.csv"));
        rlimit before{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
        ASSERT_TRUE(before.rlim_max == RLIM_INFINITY || before.rlim_max >= 1u << 20);
        // Going over RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignored, it
        // lets the write fail with EFBIG, whose text the first case expects.
        const auto xfsz = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = before;
        limited.rlim_cur = c.sizeLimit;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        std::string error;
        bool committed = true;
        {
            // The inner scope destroys the file before the folder is listed, so a temporary name
            // found afterwards is a real leftover.
            ReplacingFile file;
            const auto opened = file.Open(dir.File(c.path));
            ASSERT_TRUE(opened) << opened.error();
            // One mebibyte is far beyond the 4096-byte limit. The stream may still hold part of it
            // in its buffer, so the outcome is read from Commit and not here.
            file.Stream() << std::string(1 << 20, 'x');
            const auto commit = file.Commit();
            committed = commit.has_value();
            if (!commit)
                error = commit.error();
        }
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, xfsz);
        EXPECT_FALSE(committed);
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(ReadBytes(dir.File("d.csv")), kOldDraws);
        EXPECT_EQ(fs::read_symlink(dir.File("full.csv")), "/dev/full");
        EXPECT_EQ(Names(dir), (std::vector<std::string>{"d.csv", "full.csv"}));
    }
}

}  // namespace
}  // namespace Kestrane
