#include "platform/RuntimeFolder.h"

#include <cstdlib>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kestrane {

namespace {

constexpr mode_t kPrivate = 0700;

bool IsSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

// A folder itself (not a link to one), owned by this user, that no one
// else may enter: what Qt demands of a runtime folder.
bool IsPrivateFolder(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 07777) == kPrivate;
}

std::string UserName()
{
    const passwd* user = ::getpwuid(::geteuid());
    return user != nullptr ? user->pw_name : std::to_string(::geteuid());
}

}  // namespace

void EnsureRuntimeFolder()
{
    if (IsSet(std::getenv("XDG_RUNTIME_DIR")))
        return;
    const char* tmp = std::getenv("TMPDIR");
    const std::string usual = std::string(IsSet(tmp) ? tmp : "/tmp") + "/runtime-" + UserName();
    ::mkdir(usual.c_str(), kPrivate);  // the umask only takes bits away
    std::string folder = usual;
    if (!IsPrivateFolder(folder)) {
        folder = usual + "-XXXXXX";
        if (::mkdtemp(folder.data()) == nullptr)
            return;
    }
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

}  // namespace Kestrane
