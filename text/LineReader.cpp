#include "text/LineReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cmmn/SystemError.h"

namespace Kestrane {

namespace {

// Read-ahead of the line reader; large enough that a data file of a million
// lines takes a few hundred reads.
constexpr std::size_t kReadChunk = 1 << 16;

std::string ErrnoText(int err)
{
    return cmmn::SystemErrorText(err);
}

}  // namespace

// Eight bytes at a time: a word holds one of the two exactly when XOR with it
// leaves a zero byte, which the borrow test finds.
std::size_t FindLineEnd(std::string_view bytes, std::size_t from)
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
    // A regular file whose size reads 0 may hold bytes all the same (procfs
    // and sysfs give their text only as it is read): it is read once, as a
    // pipe is, since no size bounds its chunks and its bytes may differ in a
    // second pass. A file that is truly empty reads the same either way.
    regular_ = ::fstat(::fileno(file_), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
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

cmmn::Expected<std::size_t, std::string> Cp932LineReader::ReadAt(unsigned long long offset, char* into,
                                                                 std::size_t size) const
{
    if (file_ == nullptr)
        return ErrnoText(EBADF);
    const int fd = ::fileno(file_);
    std::size_t got = 0;
    while (got < size) {
        const ::ssize_t n = ::pread(fd, into + got, size - got, static_cast<::off_t>(offset + got));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ErrnoText(errno);
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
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
        pos_ = FindLineEnd(buffer_, pos_);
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

}  // namespace Kestrane
