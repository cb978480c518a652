#include "batch/DrawsFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cmmn/SystemError.h"
#include "platform/Translations.h"

namespace Kestrane {

namespace {

namespace fs = std::filesystem;

// The absolute path with the symbolic links of its existing part followed;
// the lexically clean absolute path where even that fails.
fs::path Resolved(const std::string& path)
{
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (!ec)
        return resolved;
    resolved = fs::absolute(path, ec);
    return ec ? fs::path(path) : resolved.lexically_normal();
}

// The permissions a newly created file gets: 0666 less the umask.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    if (fs::equivalent(a, b, ec) && !ec)
        return true;
    return Resolved(a) == Resolved(b);
}

std::optional<std::string> DrawsPathClash(const std::string& drawsPath, const std::string& dataPath,
                                          const std::string& reportPath)
{
    if (SameFile(drawsPath, dataPath)) {
        return TranslatedForm(
            "kestrane-batch",
            KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                    "The draws file \"%1\" is the data file itself; writing the "
                                    "draws would destroy the data. Choose another name for "
                                    "the draws."),
            {drawsPath});
    }
    if (SameFile(drawsPath, reportPath)) {
        return TranslatedForm("kestrane-batch",
                              KESTRANE_TRANSLATE_NOOP(
                                  "kestrane-batch", "The draws file \"%1\" is the report file; the draws and "
                                                    "the report cannot share one file. Choose another name "
                                                    "for the draws."),
                              {drawsPath});
    }
    return std::nullopt;
}

DrawsFile::~DrawsFile()
{
    if (out_.is_open())
        out_.close();
    if (!committed_ && !temp_.empty())
        std::remove(temp_.c_str());
}

bool DrawsFile::Open(const std::string& path, std::string* error)
{
    path_ = path;
    std::error_code ec;
    const auto status = fs::status(path, ec);
    const bool direct = !ec && fs::exists(status) && !fs::is_regular_file(status);
    if (!direct) {
        // A hidden name beside the final one, so the rename stays inside one
        // file system.
        const fs::path target = fs::absolute(path, ec);
        std::string pattern = ((ec ? fs::path(path) : target).parent_path() /
                               ("." + fs::path(path).filename().string() + ".XXXXXX"))
                                  .string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = ::mkstemp(name.data());
        if (fd < 0) {
            if (error != nullptr)
                *error = cmmn::SystemErrorText(errno);
            return false;
        }
        ::fchmod(fd, NewFileMode());
        ::close(fd);
        temp_ = name.data();
    }
    out_.open(direct ? path : temp_, std::ios::binary | std::ios::trunc);
    if (!out_ && error != nullptr)
        *error = cmmn::SystemErrorText(errno != 0 ? errno : EIO);
    return static_cast<bool>(out_);
}

bool DrawsFile::Commit()
{
    out_.flush();
    bool ok = static_cast<bool>(out_);
    out_.close();
    ok = ok && !out_.fail();
    if (ok && !temp_.empty())
        ok = std::rename(temp_.c_str(), path_.c_str()) == 0;
    committed_ = ok;
    return ok;
}

}  // namespace Kestrane
