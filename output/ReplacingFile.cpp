#include "output/ReplacingFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "cmmn/MessageForm.h"
#include "cmmn/Param.h"
#include "cmmn/SystemError.h"
#include "platform/Say.h"
#include "platform/TerminalCharset.h"
#include "platform/Translations.h"

namespace Kestrane {

namespace {

namespace fs = std::filesystem;

// Linux follows at most this many symbolic links in one lookup.
constexpr int kMaxLinks = 40;

// A path whose last part is a symbolic link to nothing yet, as a file made
// there would be: the link followed as far as it goes, since writing
// through it creates its target.
fs::path DanglingTarget(fs::path path)
{
    std::error_code ec;
    for (int link = 0;
         link < kMaxLinks && fs::is_symlink(fs::symlink_status(path, ec)) && !fs::exists(path, ec); ++link) {
        const fs::path target = fs::read_symlink(path, ec);
        if (ec)
            break;
        path = target.is_absolute() ? target : fs::absolute(path, ec).parent_path() / target;
    }
    return path;
}

// The absolute path with the symbolic links of its existing part followed,
// and a link to a file not yet made followed to it; the lexically clean
// absolute path where even that fails.
fs::path Resolved(const std::string& given)
{
    std::error_code ec;
    const fs::path path = DanglingTarget(given);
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

cmmn::Expected<void, std::string> MakeFolder(const std::string& path)
{
    std::error_code made;
    std::filesystem::create_directories(path, made);
    std::error_code looked;
    if (std::filesystem::is_directory(path, looked))
        return {};
    if (made)
        return cmmn::SystemErrorText(made.value());
    return cmmn::SystemErrorText(looked ? looked.value() : ENOTDIR);
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    if (fs::equivalent(a, b, ec) && !ec)
        return true;
    return Resolved(a) == Resolved(b);
}

cmmn::Expected<void, std::string> DrawsPathClash(const std::string& drawsPath, const std::string& dataPath,
                                                 const std::string& reportPath)
{
    if (SameFile(drawsPath, dataPath)) {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "The draws file \"%1\" is the data file itself; writing the "
                                           "draws would destroy the data. Choose another name for "
                                           "the draws."),
                   {drawsPath});
    }
    if (SameFile(drawsPath, reportPath)) {
        return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                           "The draws file \"%1\" is the report file; the draws and "
                                           "the report cannot share one file. Choose another name "
                                           "for the draws."),
                   {drawsPath});
    }
    return {};
}

std::vector<std::string> PictureFileNames()
{
    std::vector<std::string> names;
    for (Param p : kParams) {
        const std::string name(LongName(p));
        for (const char* suffix : {".bmp", ".png", ".svg", ".pdf", "-trace.png", "-trace.svg", "-trace.pdf"})
            names.push_back(name + suffix);
    }
    for (const char* derived : {"mu1-mu2", "sigma1-sigma2"})
        for (const char* suffix : {"-trace.png", "-trace.svg", "-trace.pdf"})
            names.push_back(std::string(derived) + suffix);
    for (const char* suffix : {".png", ".svg", ".pdf"})
        names.push_back(std::string("overview") + suffix);
    for (const char* picture : {"data", "pairs"})
        for (const char* suffix : {".bmp", ".png", ".svg", ".pdf"})
            names.push_back(std::string(picture) + suffix);
    for (const char* picture : {"rho-bf-robustness", "rho-bf-sequential"})
        for (const char* suffix : {".png", ".svg", ".pdf", ".csv"})
            names.push_back(std::string(picture) + suffix);
    std::vector<std::string> figures;
    for (Param p : kParams)
        figures.emplace_back(LongName(p));
    figures.insert(figures.end(), {"mu1-mu2", "sigma1-sigma2", "d_z"});
    for (const std::string& figure : figures)
        for (const char* suffix : {"-figure.png", "-figure.svg", "-figure.pdf"})
            names.push_back(figure + suffix);
    return names;
}

cmmn::Expected<void, std::string> PicturePathClash(const std::string& folder, const RunFiles& files)
{
    const struct {
        const std::string& path;
        const char* form;
    } others[] = {
        {files.data,
         KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                 "The picture \"%1\" is the data file \"%2\"; drawing the pictures "
                                 "would destroy the data. Choose another folder for the pictures.")},
        {files.report, KESTRANE_TRANSLATE_NOOP(
                           "kestrane-batch", "The picture \"%1\" is the report \"%2\"; the pictures and the "
                                             "report cannot share one file. Choose another folder for the "
                                             "pictures.")},
        {files.draws, KESTRANE_TRANSLATE_NOOP(
                          "kestrane-batch", "The picture \"%1\" is the draws file \"%2\"; the pictures and "
                                            "the draws cannot share one file. Choose another folder for the "
                                            "pictures.")},
        {files.summary, KESTRANE_TRANSLATE_NOOP(
                            "kestrane-batch", "The picture \"%1\" is the summary file \"%2\"; the pictures "
                                              "and the summary cannot share one file. Choose another folder "
                                              "for the pictures.")},
        {files.text, KESTRANE_TRANSLATE_NOOP(
                         "kestrane-batch", "The picture \"%1\" is the text file \"%2\"; the pictures and the "
                                           "text cannot share one file. Choose another folder for the "
                                           "pictures.")},
        {files.exactDraws,
         KESTRANE_TRANSLATE_NOOP("kestrane-batch",
                                 "The picture \"%1\" is the exact draws file \"%2\"; the pictures and the "
                                 "exact draws cannot share one file. Choose another folder for the "
                                 "pictures.")},
    };
    for (const std::string& name : PictureFileNames()) {
        const std::string picture = (fs::path(folder) / name).string();
        for (const auto& other : others)
            if (!other.path.empty() && SameFile(picture, other.path))
                return Say(other.form, {picture, other.path});
    }
    return {};
}

namespace {

// The temporary files that a signal removes. A slot is claimed, its path
// written, and only then marked live, so that the handler reads whole
// paths only; each path fits, since the system refuses a longer one.
constexpr int kTempSlots = 16;
enum SlotState : int { kFree, kClaimed, kLive };
struct TempSlot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");
TempSlot gTemps[kTempSlots];

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Registers an existing temporary file; -1 when every slot is taken, and
// the file is then removed by its owner only.
int RegisterTemp(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kTempSlots; ++i) {
        int expected = kFree;
        if (gTemps[i].state.compare_exchange_strong(expected, kClaimed)) {
            std::memcpy(gTemps[i].path, path.c_str(), path.size() + 1);
            gTemps[i].state.store(kLive, std::memory_order_release);
            return i;
        }
    }
    return -1;
}

void UnregisterTemp(int slot)
{
    if (slot >= 0)
        gTemps[slot].state.store(kFree, std::memory_order_release);
}

// Only async-signal-safe calls: unlink, signal, raise. The signal is blocked
// while its handler runs, so the raised one ends the program, with the
// signal's own status, once the handler returns.
void RemoveTempsAndEnd(int number)
{
    for (TempSlot& slot : gTemps)
        if (slot.state.load(std::memory_order_acquire) == kLive)
            ::unlink(slot.path);
    ::signal(number, SIG_DFL);
    ::raise(number);
}

// Holds the cleanup signals off in this thread while a temporary file is
// made and registered, so that none is made and left unregistered.
class CleanupSignalsHeld {
public:
    CleanupSignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int s : kCleanupSignals)
            sigaddset(&held, s);
        pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~CleanupSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
    CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

private:
    sigset_t before_;
};

// Where a path's last component leads: the path itself, or, while it is a
// symbolic link, what the link names (a relative one read from the link's
// own folder, whose links the system follows). A link that lies in /proc
// is an open descriptor of a process (/dev/stdout leads to
// /proc/self/fd/1); its text names no file to replace, so the walk stops
// there with *descriptor set. Nothing, with errno set, when the path
// cannot be looked up.
std::optional<std::string> LastLinkTarget(const std::string& path, bool* descriptor)
{
    std::string at = path;
    *descriptor = false;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0)
            return errno == ENOENT ? std::optional<std::string>(at) : std::nullopt;
        if (!S_ISLNK(st.st_mode))
            return at;
        const fs::path link(at);
        const fs::path folder = link.has_parent_path() ? link.parent_path() : fs::path(".");
        struct statfs where {};
        if (::statfs(folder.c_str(), &where) == 0 && where.f_type == PROC_SUPER_MAGIC) {
            *descriptor = true;
            return at;
        }
        std::error_code ec;
        const fs::path to = fs::read_symlink(link, ec);
        if (ec) {
            errno = ec.value();
            return std::nullopt;
        }
        at = (to.is_absolute() ? to : folder / to).string();
    }
    errno = ELOOP;
    return std::nullopt;
}

// The longest file name the folder's file system takes.
std::size_t NameMax(const fs::path& folder)
{
    const long most = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return most > 0 ? static_cast<std::size_t>(most) : NAME_MAX;
}

}  // namespace

std::string TemporaryName(const std::string& name, std::size_t nameMax)
{
    // A dot before, a dot and the six letters mkostemp fills after.
    constexpr std::size_t kAdded = 8;
    std::size_t keep = name.size();
    if (nameMax >= kAdded && keep > nameMax - kAdded) {
        keep = nameMax - kAdded;
        // Cut before a UTF-8 continuation byte's character, not inside it.
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep;
    }
    return "." + name.substr(0, keep) + ".XXXXXX";
}

namespace {

// True when fd is open on the file that `st` describes.
bool DescriptorIs(int fd, const struct stat& st)
{
    struct stat opened {};
    return ::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino;
}

}  // namespace

int DescriptorBuffer::overflow(int_type c)
{
    if (!Drain())
        return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize DescriptorBuffer::xsputn(const char* s, std::streamsize n)
{
    if (n <= epptr() - pptr()) {
        std::memcpy(pptr(), s, static_cast<std::size_t>(n));
        pbump(static_cast<int>(n));
        return n;
    }
    return Drain() && WriteAll(s, static_cast<std::size_t>(n)) ? n : 0;
}

int DescriptorBuffer::sync()
{
    return Drain() ? 0 : -1;
}

bool DescriptorBuffer::WriteAll(const char* s, std::size_t n)
{
    if (fd_ < 0 && error_ == 0)
        error_ = EBADF;
    while (n > 0 && error_ == 0) {
        const ssize_t written = ::write(fd_, s, n);
        if (written < 0) {
            if (errno != EINTR)
                error_ = errno;
            continue;
        }
        s += written;
        n -= static_cast<std::size_t>(written);
    }
    return error_ == 0;
}

bool DescriptorBuffer::Drain()
{
    const auto n = static_cast<std::size_t>(pptr() - pbase());
    const bool written = n == 0 || WriteAll(pbase(), n);
    setp(buffer_, buffer_ + sizeof buffer_);
    return written && error_ == 0;
}

void DescriptorBuffer::Attach(int fd)
{
    fd_ = fd;
    error_ = 0;
    setp(buffer_, buffer_ + sizeof buffer_);
}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

void ReplacingFile::Discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    buffer_.Attach(-1);
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    UnregisterTemp(slot_);
    slot_ = -1;
    temp_.clear();
}

cmmn::Expected<void, std::string> ReplacingFile::Open(const std::string& path)
{
    Discard();
    standardOutput_ = false;
    stream_.clear();
    const auto fail = [&](int reason) -> cmmn::Expected<void, std::string> {
        std::string why = cmmn::SystemErrorText(reason);
        Discard();
        return why;
    };
    bool descriptor = false;
    const std::optional<std::string> target = LastLinkTarget(path, &descriptor);
    if (!target)
        return fail(errno);
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return fail(errno);
    if (exists && S_ISDIR(st.st_mode))
        return fail(EISDIR);

    if (exists && (descriptor || !S_ISREG(st.st_mode) || DescriptorIs(STDOUT_FILENO, st) ||
                   DescriptorIs(STDERR_FILENO, st))) {
        // In place. Where the path is standard output or error itself (a
        // file or a pipe; a socket cannot even be opened again), that
        // descriptor is written, so that the shell's redirection holds: its
        // offset, its >> append, nothing emptied twice.
        for (int standard : {STDOUT_FILENO, STDERR_FILENO}) {
            if (fd_ < 0 && !S_ISCHR(st.st_mode) && DescriptorIs(standard, st)) {
                fd_ = ::fcntl(standard, F_DUPFD_CLOEXEC, 0);
                standardOutput_ = standard == STDOUT_FILENO;
            }
        }
        if (fd_ < 0)
            fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (S_ISREG(st.st_mode) ? O_TRUNC : 0));
        if (fd_ < 0)
            return fail(errno);
        buffer_.Attach(fd_);
        return {};
    }

    // A hidden name beside the file the rename replaces, so that the rename
    // stays inside one file system.
    const fs::path replaced(*target);
    const fs::path folder = replaced.has_parent_path() ? replaced.parent_path() : fs::path(".");
    std::string name = (folder / TemporaryName(replaced.filename().string(), NameMax(folder))).string();
    {
        const CleanupSignalsHeld held;
        fd_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0)
            return fail(errno);
        temp_ = name;
        slot_ = RegisterTemp(temp_);
    }
    ::fchmod(fd_, NewFileMode());
    target_ = *target;
    buffer_.Attach(fd_);
    return {};
}

cmmn::Expected<void, std::string> ReplacingFile::OpenStandardOutput()
{
    Discard();
    stream_.clear();
    fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) {
        std::string why = cmmn::SystemErrorText(errno);
        Discard();
        return why;
    }
    standardOutput_ = true;
    buffer_.Attach(fd_);
    return {};
}

cmmn::Expected<void, std::string> ReplacingFile::Commit()
{
    stream_.flush();
    int failure = buffer_.Error();
    if (failure == 0 && !stream_)
        failure = EIO;
    if (fd_ < 0 && failure == 0)
        failure = EBADF;
    if (fd_ >= 0 && ::close(fd_) != 0 && failure == 0 && errno != EINTR)
        failure = errno;
    fd_ = -1;
    buffer_.Attach(-1);
    if (failure == 0 && !temp_.empty()) {
        if (::rename(temp_.c_str(), target_.c_str()) == 0) {
            UnregisterTemp(slot_);
            slot_ = -1;
            temp_.clear();
        } else {
            failure = errno;
        }
    }
    if (failure == 0)
        return {};
    std::string why = cmmn::SystemErrorText(failure);
    Discard();
    return why;
}

void RemoveTemporariesOnSignals()
{
    for (int s : kCleanupSignals) {
        struct sigaction before {};
        if (::sigaction(s, nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
            continue;
        struct sigaction cleanup {};
        cleanup.sa_handler = RemoveTempsAndEnd;
        sigemptyset(&cleanup.sa_mask);
        for (int other : kCleanupSignals)
            sigaddset(&cleanup.sa_mask, other);
        ::sigaction(s, &cleanup, nullptr);
    }
}

std::string StandardOutputFailure(int error)
{
    return Say(KESTRANE_TRANSLATE_NOOP("kestrane-batch", "Standard output cannot be written: %1."),
               {cmmn::SystemErrorText(error)});
}

int FlushFailure(std::ostream& stream)
{
    errno = 0;
    stream.flush();
    // Messages pass through a converter to the terminal's character set: the
    // stream below it knows the reason of a failed write.
    if (auto* converted = dynamic_cast<CharsetStreamBuf*>(stream.rdbuf()))
        return FlushFailure(converted->Target());
    if (const auto* written = dynamic_cast<const DescriptorBuffer*>(stream.rdbuf());
        written != nullptr && written->Error() != 0)
        return written->Error();
    if (stream)
        return 0;
    return errno != 0 ? errno : EIO;
}

cmmn::Expected<void, std::string> FinishStandardOutput(std::ostream& out)
{
    int failure = FlushFailure(out);
    if (failure == 0) {
        // Closing a second descriptor reports what a network file system
        // keeps back until a close, and leaves standard output open.
        const int second = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (second >= 0 && ::close(second) != 0 && errno != EINTR)
            failure = errno;
    }
    if (failure == 0)
        return {};
    return StandardOutputFailure(failure);
}

}  // namespace Kestrane
