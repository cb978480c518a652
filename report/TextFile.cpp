#include "report/TextFile.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "report/Cp932.h"

namespace Kestrane {

namespace {

// Read-ahead of the line reader; large enough that a data file of a million
// lines takes a few hundred reads.
constexpr std::size_t kReadChunk = 1 << 16;

// The report writer's stdio buffer: the sections are written line by line,
// so a larger buffer than the default saves system calls.
constexpr std::size_t kWriteBuffer = 1 << 16;

std::string ErrnoText(int err)
{
    return std::strerror(err);
}

}  // namespace

Cp932LineReader::~Cp932LineReader()
{
    Close();
}

bool Cp932LineReader::Open(const std::string& path, std::string* error)
{
    Close();
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) {
        if (error != nullptr)
            *error = ErrnoText(errno);
        return false;
    }
    return true;
}

void Cp932LineReader::Close()
{
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
    lineNumber_ = 0;
    buffer_.clear();
    pos_ = 0;
    readError_ = false;
}

bool Cp932LineReader::Fill()
{
    if (file_ == nullptr || readError_)
        return false;
    buffer_.resize(kReadChunk);
    const std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    buffer_.resize(got);
    pos_ = 0;
    if (got == 0 && std::ferror(file_))
        readError_ = true;
    return got > 0;
}

int Cp932LineReader::Peek()
{
    if (pos_ == buffer_.size() && !Fill())
        return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
}

Cp932LineReader::Status Cp932LineReader::ReadLine(std::string& line)
{
    line.clear();
    raw_.clear();
    if (file_ == nullptr)
        return Status::IoError;

    // A line ends at LF, at CR, or at CR LF; the bytes after the last line
    // end, if any, are a last line of their own.
    bool ended = false;
    while (!ended) {
        if (Peek() < 0)
            break;
        const std::size_t begin = pos_;
        while (pos_ < buffer_.size() && buffer_[pos_] != '\n' && buffer_[pos_] != '\r')
            ++pos_;
        raw_.append(buffer_, begin, pos_ - begin);
        if (pos_ == buffer_.size())
            continue;
        const char end = buffer_[pos_++];
        if (end == '\r' && Peek() == '\n')
            ++pos_;
        ended = true;
    }
    if (readError_)
        return Status::IoError;
    if (!ended && raw_.empty())
        return Status::End;

    ++lineNumber_;
    std::optional<std::string> decoded = Cp932ToUtf8(raw_);
    if (!decoded) {
        line = raw_;
        return Status::BadEncoding;
    }
    line = std::move(*decoded);
    return Status::Line;
}

ReportWriter::~ReportWriter()
{
    if (file_ != nullptr)
        std::fclose(file_);
}

bool ReportWriter::Create(const std::string& path, std::string* error)
{
    if (file_ != nullptr)
        std::fclose(file_);
    path_ = path;
    errno_ = 0;
    // "wb": an existing file is truncated, and no newline translation
    // happens, so the CR LF we write is what lands on disk.
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        const int err = errno;
        if (error != nullptr)
            *error = "cannot create the report file " + path + ": " + ErrnoText(err);
        return false;
    }
    std::setvbuf(file_, nullptr, _IOFBF, kWriteBuffer);
    return true;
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
    std::string bytes = Utf8ToCp932(utf8);
    bytes += "\r\n";
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        Fail(errno);
}

bool ReportWriter::Report(std::string* error) const
{
    if (errno_ == 0)
        return true;
    if (error != nullptr)
        *error = "cannot write the report file " + path_ + ": " + ErrnoText(errno_);
    return false;
}

bool ReportWriter::Flush(std::string* error)
{
    if (file_ != nullptr && errno_ == 0) {
        errno = 0;
        if (std::fflush(file_) != 0)
            Fail(errno);
    }
    return Report(error);
}

bool ReportWriter::Close(std::string* error)
{
    if (file_ != nullptr) {
        errno = 0;
        // fclose flushes first; a full disk shows up here at the latest.
        if (std::fclose(file_) != 0)
            Fail(errno);
        file_ = nullptr;
    }
    return Report(error);
}

}  // namespace Kestrane
