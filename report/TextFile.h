// Line-oriented CP932 text files: a reader that accepts CR LF, LF and CR line
// ends, and the report writer, which ends every line with CR LF, writes no
// byte-order mark and replaces an existing file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "report/LineSink.h"

namespace Kestrane {

class Cp932LineReader {
public:
    enum class Status { Line, End, BadEncoding, IoError };

    Cp932LineReader() = default;
    ~Cp932LineReader();
    Cp932LineReader(const Cp932LineReader&) = delete;
    Cp932LineReader& operator=(const Cp932LineReader&) = delete;

    // False (with errno's text in *error) when the file cannot be opened.
    bool Open(const std::string& path, std::string* error = nullptr);
    void Close();

    // The next line as UTF-8, without its line end. BadEncoding leaves the
    // raw line undecoded; LineNumber() is the 1-based number of the line
    // just read.
    // IoError is a failed read; End follows the last line.
    Status ReadLine(std::string& line);
    int LineNumber() const { return lineNumber_; }

private:
    // Refills buffer_ from the file; false at the end of the file or on a
    // read error (then readError_ is set).
    bool Fill();
    // The next byte without consuming it, or -1 at the end or on an error.
    int Peek();

    std::FILE* file_ = nullptr;
    int lineNumber_ = 0;
    // Bytes read ahead from file_; buffer_[pos_] is the next one.
    std::string buffer_;
    std::size_t pos_ = 0;
    bool readError_ = false;
    std::string raw_;  // the line's bytes before decoding
};

// The report writer ("fout"): buffered, CP932, CR LF.
class ReportWriter : public LineSink {
public:
    ReportWriter() = default;
    ~ReportWriter() override;
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // Creates or truncates the file. False with a user-readable reason
    // (missing folder, no permission, ...) in *error.
    bool Create(const std::string& path, std::string* error);
    void WriteLine(std::string_view utf8) override;
    // Flush and close report a failed write (a full disk, say) that the
    // buffered writes could not; after a failure every later call fails too.
    bool Flush(std::string* error);
    bool Close(std::string* error);
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Path() const { return path_; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    int errno_ = 0;  // first write error, 0 when none

    // Records the first failure only: later ones are its consequences.
    void Fail(int err);
    bool Report(std::string* error) const;
};

}  // namespace Kestrane
