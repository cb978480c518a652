#include "cmmn/StandardStreamOf.h"

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TempDir.h"

namespace cmmn {
namespace {

// The names of the descriptors count whatever they are open on; other
// paths count by the file they name, a character device never.
TEST(StandardStreamOf, NamesTheDescriptorsByTheirNames)
{
    const struct {
        const char* path;
        int stream;
    } cases[] = {
        {"/dev/stdout", STDOUT_FILENO},
        {"/dev/fd/1", STDOUT_FILENO},
        {"/proc/self/fd/1", STDOUT_FILENO},
        {"/dev/./stdout", STDOUT_FILENO},
        {"/dev/fd/../fd/1", STDOUT_FILENO},
        {"/dev/stderr", STDERR_FILENO},
        {"/dev/fd/2", STDERR_FILENO},
        {"/proc/self/fd/2", STDERR_FILENO},
        {"/dev/null", -1},
        {"/dev/fd/3", -1},
        {"/no/such/file", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(StandardStreamOf(c.path), c.stream);
    }
}

// In a child whose standard output is a file, that file counts by its own
// name, a file beside it does not, and /dev/null counts not even where
// standard output is /dev/null.
TEST(StandardStreamOf, NamesTheFileStandardOutputIsOpenOn)
{
    const Kestrane::testing::TempDir dir;
    const std::string out = dir.File("out.txt");
    const std::string other = dir.File("other.txt");
    dir.Write("other.txt", "");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        bool right = fd >= 0 && ::dup2(fd, STDOUT_FILENO) == STDOUT_FILENO;
        right = right && StandardStreamOf(out) == STDOUT_FILENO && StandardStreamOf(other) == -1;
        fd = ::open("/dev/null", O_WRONLY);
        right = right && fd >= 0 && ::dup2(fd, STDOUT_FILENO) == STDOUT_FILENO;
        right = right && StandardStreamOf("/dev/null") == -1 && StandardStreamOf(out) == -1 &&
                StandardStreamOf("/dev/stdout") == STDOUT_FILENO;
        ::_exit(right ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace cmmn
