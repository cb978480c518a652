#include "report/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cmmn/MessageForm.h"
#include "cmmn/SystemError.h"
#include "report/Cp932.h"

namespace Kestrane {

namespace {

// Read-ahead of the line reader; large enough that a data file of a million
// lines takes a few hundred reads.
constexpr std::size_t kReadChunk = 1 << 16;

// A line up to this long is kept whole whatever LineKeep asks; a longer one
// keeps only the fields asked for.
constexpr std::size_t kKeepWindow = 1 << 16;

// The report writer's stdio buffer: the sections are written line by line,
// so a larger buffer than the default saves system calls.
constexpr std::size_t kWriteBuffer = 1 << 16;

// The offset of the first CR or LF in `bytes` at or after `from`;
// bytes.size() when there is none. Eight bytes at a time: a word holds one of
// the two exactly when XOR with it leaves a zero byte, which the borrow test
// finds.
std::size_t LineEndAt(std::string_view bytes, std::size_t from)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kTopBits = 0x8080808080808080u;
    std::size_t i = from;
    for (; i + sizeof(std::uint64_t) <= bytes.size(); i += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        const std::uint64_t lf = word ^ (kOnes * '\n');
        const std::uint64_t cr = word ^ (kOnes * '\r');
        if ((((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kTopBits)
            break;
    }
    while (i < bytes.size() && bytes[i] != '\n' && bytes[i] != '\r')
        ++i;
    return i;
}

std::string ErrnoText(int err)
{
    return cmmn::SystemErrorText(err);
}

}  // namespace

Cp932LineReader::~Cp932LineReader()
{
    Close();
}

cmmn::Expected<void, std::string> Cp932LineReader::Open(const std::string& path)
{
    Close();
    start_.clear();
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr)
        return ErrnoText(errno);
    struct stat info {};
    regular_ = ::fstat(::fileno(file_), &info) == 0 && S_ISREG(info.st_mode);
    openedSize_ = info.st_size;
    openedSeconds_ = info.st_mtim.tv_sec;
    openedNanoseconds_ = info.st_mtim.tv_nsec;
    return {};
}

bool Cp932LineReader::Rewind()
{
    if (file_ == nullptr)
        return false;
    errno = 0;
    if (std::fseek(file_, 0, SEEK_SET) != 0) {
        errorText_ = ErrnoText(errno != 0 ? errno : EIO);
        return false;
    }
    ResetPosition();
    return true;
}

bool Cp932LineReader::Unchanged() const
{
    struct stat info {};
    return file_ != nullptr && ::fstat(::fileno(file_), &info) == 0 && info.st_size == openedSize_ &&
           info.st_mtim.tv_sec == openedSeconds_ && info.st_mtim.tv_nsec == openedNanoseconds_;
}

void Cp932LineReader::Close()
{
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
    regular_ = false;
    ResetPosition();
}

void Cp932LineReader::ResetPosition()
{
    lineNumber_ = 0;
    offset_ = 0;
    filled_ = 0;
    buffer_.clear();
    pos_ = 0;
    readError_ = false;
    errorText_.clear();
}

bool Cp932LineReader::Fill()
{
    if (file_ == nullptr || readError_)
        return false;
    buffer_.resize(kReadChunk);
    errno = 0;
    const std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    buffer_.resize(got);
    pos_ = 0;
    // Only the bytes from the file's very start: a second pass reads them
    // again.
    if (filled_ == start_.size() && start_.size() < kStartBytes)
        start_.append(buffer_, 0, std::min(got, kStartBytes - start_.size()));
    filled_ += got;
    if (got == 0 && std::ferror(file_)) {
        readError_ = true;
        errorText_ = ErrnoText(errno != 0 ? errno : EIO);
    }
    return got > 0;
}

int Cp932LineReader::Peek()
{
    if (pos_ == buffer_.size() && !Fill())
        return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
}

bool Cp932LineReader::EndOfField(const LineKeep& keep)
{
    if (!inField_)
        return false;
    inField_ = false;
    return ++fieldsEnded_ == keep.fields;
}

std::size_t Cp932LineReader::Walk(std::string_view bytes, const LineKeep& keep)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const auto byte = static_cast<unsigned char>(c);
        if (trailNext_) {
            trailNext_ = false;
            if (lead_ != 0x81u || byte != 0x40u)
                inField_ = true;
            else if (EndOfField(keep))
                return i - 1;  // wraps to npos when the lead came before `bytes`
            continue;
        }
        if (c == ' ' || c == '\t' || c == '/' || (c == ',' && keep.commaCuts)) {
            if (EndOfField(keep))
                return i;
            continue;
        }
        if (IsCp932LeadByte(byte)) {
            trailNext_ = true;
            lead_ = byte;
        } else {
            inField_ = true;
        }
    }
    return bytes.size();
}

void Cp932LineReader::Take(std::string_view piece, const LineKeep& keep)
{
    for (std::size_t i = 0; i < piece.size() && headSize_ < sizeof head_; ++i)
        head_[headSize_++] = piece[i];
    if (!keeping_) {
        checker_.Feed(piece);
        return;
    }
    // A line that fits in the window is kept whole: cutting it would save
    // nothing. Past the window, the kept fields are found and the rest of
    // the line goes to the checker.
    if (keep.fields < 0 || (!walking_ && raw_.size() + piece.size() <= kKeepWindow)) {
        raw_.append(piece);
        return;
    }
    if (!walking_) {
        walking_ = true;
        const std::size_t cut = Walk(raw_, keep);
        if (cut < raw_.size()) {
            keeping_ = false;
            checker_.Feed(std::string_view(raw_).substr(cut));
            raw_.resize(cut);
            checker_.Feed(piece);
            return;
        }
    }
    const std::size_t cut = Walk(piece, keep);
    if (cut == std::string_view::npos) {
        // An ideographic space ends the fields, and its lead byte is the last
        // byte kept from the piece before.
        keeping_ = false;
        raw_.pop_back();
        checker_.Feed("\x81");
        checker_.Feed(piece);
        return;
    }
    raw_.append(piece.substr(0, cut));
    if (cut < piece.size()) {
        keeping_ = false;
        checker_.Feed(piece.substr(cut));
    }
}

Cp932LineReader::Status Cp932LineReader::ReadLine(std::string& line, const LineKeep& keep)
{
    line.clear();
    raw_.clear();
    headSize_ = 0;
    keeping_ = keep.fields != 0;
    fieldsEnded_ = 0;
    inField_ = false;
    trailNext_ = false;
    walking_ = false;
    checker_.Reset();
    if (file_ == nullptr)
        return Status::IoError;

    // A line ends at LF, at CR, or at CR LF; the bytes after the last line
    // end, if any, are a last line of their own.
    bool ended = false;
    std::size_t length = 0;
    while (!ended) {
        if (Peek() < 0)
            break;
        const std::size_t begin = pos_;
        pos_ = LineEndAt(buffer_, pos_);
        length += pos_ - begin;
        offset_ += pos_ - begin;
        if (length > kMaxLineBytes) {
            ++lineNumber_;
            return Status::TooLong;
        }
        Take(std::string_view(buffer_).substr(begin, pos_ - begin), keep);
        if (pos_ == buffer_.size())
            continue;
        const char end = buffer_[pos_++];
        ++offset_;
        if (end == '\r' && Peek() == '\n') {
            ++pos_;
            ++offset_;
        }
        ended = true;
    }
    if (readError_)
        return Status::IoError;
    if (!ended && length == 0)
        return Status::End;

    ++lineNumber_;
    // An ASCII line is its own UTF-8: it changes places with `line` instead
    // of being copied, so a data file's lines cost no allocation once both
    // strings have grown to a line's length.
    if (IsAscii(raw_) && !trailNext_ && checker_.Valid()) {
        line.swap(raw_);
        return Status::Line;
    }
    std::optional<std::string> decoded = Cp932ToUtf8(raw_);
    if (!decoded || trailNext_ || !checker_.Valid()) {
        line = raw_;
        return Status::BadEncoding;
    }
    line = std::move(*decoded);
    return Status::Line;
}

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
    // Opened without O_TRUNC: the file is emptied only once this writer holds
    // the lock, so a second run writing the same report at the same time is
    // refused and leaves the first run's lines where they are.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return refuse(ReportFailureCode::CannotCreate, ErrnoText(errno));
    // Only a regular file is locked and truncated. A device such as
    // /dev/null is written as it is, and several runs may write to it at
    // once.
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (regular && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        // A file system without locks (EINVAL, ENOLCK, EOPNOTSUPP) must not
        // stop the report; only a lock held by another writer does.
        if (err == EWOULDBLOCK) {
            ::close(fd);
            return refuse(ReportFailureCode::Busy, {});
        }
    }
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
