/*
 * Two tests in turn: the path's text, made absolute and normalised, against the fixed descriptor
 * names, then the file it names against what each descriptor has open, by device and inode. Both
 * try standard output first, so it wins where the two streams share one file.
 */
#include "cmmn/StandardStreamOf.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace cmmn {

namespace {

// The names that stand for descriptor `fd` itself, whatever it is open on.
bool NamesDescriptor(const std::filesystem::path& absolute, int fd)
{
    const std::string_view names[2][3] = {{"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"},
                                          {"/dev/stderr", "/dev/fd/2", "/proc/self/fd/2"}};
    for (const std::string_view name : names[fd == STDOUT_FILENO ? 0 : 1])
        if (absolute == name)
            return true;
    return false;
}

}  // namespace

int StandardStreamOf(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec)
        absolute = path;
    // Purely textual, so /dev/../dev/stdout matches by name without following the link.
    absolute = absolute.lexically_normal();
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
        if (NamesDescriptor(absolute, fd))
            return fd;
    struct stat named {};
    // A path that cannot be examined, such as a file not yet created, matches neither.
    if (::stat(path.c_str(), &named) != 0 || S_ISCHR(named.st_mode))
        return -1;
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat open {};
        if (::fstat(fd, &open) == 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino)
            return fd;
    }
    return -1;
}

}  // namespace cmmn
