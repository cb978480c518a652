#include "report/ReportWriter.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cmmn/MessageForm.h"
#include "cmmn/StandardStreamOf.h"
#include "cmmn/SystemError.h"
#include "text/Cp932.h"

namespace Kestrane {

namespace {

// The report writer's stdio buffer: the sections are written line by line,
// so a larger buffer than the default saves system calls.
constexpr std::size_t kWriteBuffer = 1 << 16;
// The bytes of a replaced report whose writeback WriteEncodedLines starts
// at a time.
constexpr long long kWritebackStep = 8 << 20;

std::string ErrnoText(int err)
{
    return cmmn::SystemErrorText(err);
}

}  // namespace

const char* ReportFailureForm(ReportFailureCode code)
{
    switch (code) {
    case ReportFailureCode::None:
        break;
    case ReportFailureCode::CannotCreate:
        return KESTRANE_TRANSLATE_NOOP("Kestrane::ReportWriter", "cannot create the report file %1: %2");
    case ReportFailureCode::Busy:
        return KESTRANE_TRANSLATE_NOOP("Kestrane::ReportWriter",
                                       "cannot create the report file %1: another run is writing this "
                                       "report now. Wait until it has finished, or choose another name "
                                       "for the report.");
    case ReportFailureCode::CannotWrite:
        return KESTRANE_TRANSLATE_NOOP("Kestrane::ReportWriter", "cannot write the report file %1: %2");
    }
    return "";
}

ReportWriter::~ReportWriter()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

cmmn::Expected<void, std::string> ReportWriter::Create(const std::string& path)
{
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
    path_ = path;
    errno_ = 0;
    failure_ = {};
    const auto refuse = [&](ReportFailureCode code, const std::string& reason) {
        failure_ = {code, code == ReportFailureCode::Busy ? std::vector<std::string>{path}
                                                          : std::vector<std::string>{path, reason}};
        return cmmn::Expected<void, std::string>(cmmn::FillForm(ReportFailureForm(code), failure_.values));
    };
    // The process's standard output or error is written through its own
    // descriptor, at the offset the shell left and with its append mode:
    // opened again, the report would start at offset 0 and empty what `>>`
    // keeps, and the program's later lines on that descriptor would land
    // over it. The shell's redirection owns that file, so it is neither
    // locked nor emptied.
    const int standard = cmmn::StandardStreamOf(path);
    // Otherwise opened without O_TRUNC: the file is emptied only once this
    // writer holds the lock, so a second run writing the same report at the
    // same time is refused and leaves the first run's lines where they are.
    const int fd = standard >= 0 ? ::fcntl(standard, F_DUPFD_CLOEXEC, 0)
                                 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return refuse(ReportFailureCode::CannotCreate, ErrnoText(errno));
    // Only a regular file of its own is locked and truncated. A device such
    // as /dev/null is written as it is, and several runs may write to it at
    // once.
    struct stat info {};
    const bool regular = standard < 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (regular && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        // A file system without locks (EINVAL, ENOLCK, EOPNOTSUPP) must not
        // stop the report; only a lock held by another writer does.
        if (err == EWOULDBLOCK) {
            ::close(fd);
            return refuse(ReportFailureCode::Busy, {});
        }
    }
    replaced_ = regular && info.st_size > 0;
    encoded_ = 0;
    writeback_ = 0;
    if (regular && ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        return refuse(ReportFailureCode::CannotCreate, ErrnoText(err));
    }
    // "wb": no newline translation happens, so the CR LF we write is what
    // lands on disk.
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        const int err = errno;
        ::close(fd);
        return refuse(ReportFailureCode::CannotCreate, ErrnoText(err));
    }
    std::setvbuf(file_, nullptr, _IOFBF, kWriteBuffer);
    return {};
}

void ReportWriter::Fail(int err)
{
    // A failing stdio call is not bound to set errno; EIO is the honest
    // general answer then.
    if (errno_ == 0)
        errno_ = err != 0 ? err : EIO;
}

void ReportWriter::WriteLine(std::string_view utf8)
{
    if (file_ == nullptr) {
        Fail(EBADF);
        return;
    }
    if (errno_ != 0)
        return;
    // ASCII text is the same bytes in code page 932: such a line (the data
    // listing's, for one) is written as it is, without a converted copy.
    if (IsAscii(utf8)) {
        errno = 0;
        if (std::fwrite(utf8.data(), 1, utf8.size(), file_) != utf8.size() ||
            std::fwrite("\r\n", 1, 2, file_) != 2)
            Fail(errno);
        return;
    }
    std::string bytes = Utf8ToCp932(utf8);
    bytes += "\r\n";
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        Fail(errno);
}

void ReportWriter::WriteLines(std::string_view utf8Lines)
{
    if (file_ == nullptr || errno_ != 0 || !IsAscii(utf8Lines)) {
        LineSink::WriteLines(utf8Lines);
        return;
    }
    crlf_.clear();
    ForEachLine(utf8Lines, [this](std::string_view line) {
        crlf_.append(line);
        crlf_ += "\r\n";
    });
    errno = 0;
    if (std::fwrite(crlf_.data(), 1, crlf_.size(), file_) != crlf_.size())
        Fail(errno);
}

void ReportWriter::WriteEncodedLines(std::string_view asciiLines)
{
    if (file_ == nullptr) {
        // As WriteLine for each line: no line, no failure.
        if (!asciiLines.empty())
            Fail(EBADF);
        return;
    }
    if (errno_ != 0)
        return;
    errno = 0;
    if (std::fwrite(asciiLines.data(), 1, asciiLines.size(), file_) != asciiLines.size())
        Fail(errno);
    encoded_ += static_cast<long long>(asciiLines.size());
    // Past the stdio buffer, the step's bytes are in the file. Starting their
    // writeback changes no byte; should it fail, Close starts it.
    if (replaced_ && encoded_ - writeback_ >= kWritebackStep + static_cast<long long>(kWriteBuffer)) {
        ::sync_file_range(::fileno(file_), writeback_, kWritebackStep, SYNC_FILE_RANGE_WRITE);
        writeback_ += kWritebackStep;
    }
}

void ReportWriter::EndSection()
{
    if (file_ == nullptr || errno_ != 0)
        return;
    errno = 0;
    if (std::fflush(file_) != 0)
        Fail(errno);
}

cmmn::Expected<void, std::string> ReportWriter::Report() const
{
    if (errno_ == 0)
        return {};
    failure_ = {ReportFailureCode::CannotWrite, {path_, ErrnoText(errno_)}};
    return cmmn::FillForm(ReportFailureForm(failure_.code), failure_.values);
}

cmmn::Expected<void, std::string> ReportWriter::Flush()
{
    if (file_ != nullptr && errno_ == 0) {
        errno = 0;
        if (std::fflush(file_) != 0)
            Fail(errno);
    }
    return Report();
}

cmmn::Expected<void, std::string> ReportWriter::Close()
{
    if (file_ != nullptr) {
        errno = 0;
        // fclose flushes first; a full disk shows up here at the latest.
        if (std::fclose(file_) != 0)
            Fail(errno);
        file_ = nullptr;
    }
    return Report();
}

}  // namespace Kestrane
