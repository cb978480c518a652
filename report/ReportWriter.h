// The report writer: a CP932 text file that ends every line with CR LF,
// writes no byte-order mark, replaces an existing file and holds an advisory
// lock on it while it is open.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cmmn/Expected.h"
#include "report/LineSink.h"

namespace Kestrane {

// Why the report file could not be created or written, as a code and its
// values (the path, then the system's reason where the form has one) for a
// front end's catalogue; the English text is the error that Create, Flush
// and Close return.
enum class ReportFailureCode { None, CannotCreate, Busy, CannotWrite };
struct ReportFailure {
    ReportFailureCode code = ReportFailureCode::None;
    std::vector<std::string> values = {};
};
// The English form of a code, with its numbered places; "" for None.
const char* ReportFailureForm(ReportFailureCode code);
inline constexpr char kReportFailureContext[] = "Kestrane::ReportWriter";

// The report writer ("fout"): buffered, CP932, CR LF.
class ReportWriter : public LineSink {
public:
    ReportWriter() = default;
    ~ReportWriter() override;
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // Creates or truncates the file; the error is a user-readable reason
    // (missing folder, no permission, another run writing it, ...). The file is locked (flock, exclusive)
    // before it is truncated, so a second writer is refused without harming the first one's file; the lock
    // lasts until Close. A path that is the process's standard output or
    // error (/dev/stdout, or the file it is redirected to) is written
    // through that descriptor as it stands, neither locked nor emptied, so
    // `>>` appends.
    cmmn::Expected<void, std::string> Create(const std::string& path);
    void WriteLine(std::string_view utf8) override;
    // ASCII lines go to the file in one write, with their line ends made
    // CR LF; other text line by line, as WriteLine writes it.
    void WriteLines(std::string_view utf8Lines) override;
    // "\r\n": an ASCII line's bytes in the file are the line and CR LF.
    std::string_view AsciiLineEnd() const override { return "\r\n"; }
    // Lines already in the file's form go to the file in one write. In a
    // file that replaced one with bytes, every 8 MiB of them is handed on
    // for writing to the disk at once.
    void WriteEncodedLines(std::string_view asciiLines) override;
    // Hands the finished section to the operating system, so that it
    // survives the program; a failure sticks like a failed write.
    void EndSection() override;
    // Flush and close report a failed write (a full disk, say) that the
    // buffered writes could not; after a failure every later call fails too.
    cmmn::Expected<void, std::string> Flush();
    cmmn::Expected<void, std::string> Close();
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Path() const { return path_; }
    // The last failure of Create, or the first failed write; code None while
    // all is well.
    const ReportFailure& Failure() const { return failure_; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    int errno_ = 0;     // first write error, 0 when none
    std::string crlf_;  // WriteLines' text with CR LF line ends, kept for reuse
    mutable ReportFailure failure_;
    // Whether Create emptied a file that held bytes. ext4 starts the
    // writeback of such a file when it is closed (its guard for a file
    // replaced by truncating and writing it), which would make Close wait
    // while all of it is handed to the disk; WriteEncodedLines starts it
    // piece by piece as the lines come instead.
    bool replaced_ = false;
    long long encoded_ = 0;    // bytes WriteEncodedLines handed to the file
    long long writeback_ = 0;  // of them, those whose writeback was started

    // Records the first failure only: later ones are its consequences.
    void Fail(int err);
    cmmn::Expected<void, std::string> Report() const;
};

}  // namespace Kestrane
