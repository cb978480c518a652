// Line-oriented CP932 text files, read line by line: CR LF, LF and CR line
// ends, fields kept as the data readers ask. Used by both data readers.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cmmn/Expected.h"
#include "text/Cp932.h"

namespace Kestrane {

// How much of a line ReadLine keeps: the first `fields` fields, cut at the
// data line's separators as SeekStr cuts them, and what lies between them;
// -1 keeps the whole line. The bytes after them are still read and checked as
// CP932 but not stored, so a very long line costs no more memory than its
// first fields (a line shorter than 64 KiB may be kept whole: the fields of
// the kept part are the same).
// The offset of the first CR or LF in `bytes` at or after `from`;
// bytes.size() when there is none.
std::size_t FindLineEnd(std::string_view bytes, std::size_t from);

struct LineKeep {
    int fields = -1;
    bool commaCuts = true;  // false where the comma is the decimal separator
};

class Cp932LineReader {
public:
    enum class Status { Line, End, BadEncoding, IoError, TooLong };

    // A line longer than this is no line of a text file meant for people
    // (a device such as /dev/zero, a binary file): ReadLine stops reading it
    // with TooLong. Lines of a data file are tens of bytes long.
    static constexpr std::size_t kMaxLineBytes = std::size_t{64} << 20;

    // A line up to this long is kept whole whatever LineKeep asks; a longer
    // one keeps only the fields asked for.
    static constexpr std::size_t kKeepWindow = std::size_t{1} << 16;

    Cp932LineReader() = default;
    ~Cp932LineReader();
    Cp932LineReader(const Cp932LineReader&) = delete;
    Cp932LineReader& operator=(const Cp932LineReader&) = delete;

    // The first bytes of a file that Start() keeps.
    static constexpr std::size_t kStartBytes = 4096;

    // errno's text as the error when the file cannot be opened.
    cmmn::Expected<void, std::string> Open(const std::string& path);
    void Close();
    // A regular file can be read again for a second pass; a pipe, a FIFO,
    // a device or a file whose size reads 0 (procfs, sysfs) cannot be relied
    // on to give the same bytes twice.
    bool IsRegularFile() const { return regular_; }
    // Back to the first byte of the same open file, for a second pass over a
    // regular file; line numbers and Offset() start again. False when the
    // file cannot seek (ErrorText() says why).
    bool Rewind();
    // True while the open regular file keeps the size and modification time
    // it had when it was opened: one that an editor or a copy rewrote in
    // place, cut short or appended to while it was read does not.
    bool Unchanged() const;
    // The size of the open regular file when it was opened.
    unsigned long long OpenedSize() const { return static_cast<unsigned long long>(openedSize_); }
    // Up to `size` bytes of the open regular file from `offset` into `into`,
    // whatever ReadLine has read, and safe to call from several threads at
    // once: the count, fewer only at the end of the file, or errno's text.
    cmmn::Expected<std::size_t, std::string> ReadAt(unsigned long long offset, char* into,
                                                    std::size_t size) const;
    // The file's first bytes as far as they have been read, up to
    // kStartBytes, kept after Close: enough to tell what kind of text a
    // refused file holds.
    std::string_view Start() const { return start_; }

    // The next line as UTF-8, without its line end, as much of it as `keep`
    // asks for. BadEncoding leaves the kept raw bytes undecoded; LineNumber()
    // is the 1-based number of the line just read. IoError is a failed read
    // (ErrorText() says why); End follows the last line; TooLong stops in a
    // line longer than kMaxLineBytes, which then counts as read.
    Status ReadLine(std::string& line, const LineKeep& keep = {});
    int LineNumber() const { return lineNumber_; }
    // Up to the first four raw bytes of the line just read, kept whatever
    // `keep` says: enough to tell a marker line or a byte-order mark.
    std::string_view Head() const { return {head_, headSize_}; }
    // Bytes taken from the file so far, line ends included.
    unsigned long long Offset() const { return offset_; }
    const std::string& ErrorText() const { return errorText_; }

private:
    // Back to the state before the first line: no line read, nothing
    // buffered, no error.
    void ResetPosition();
    // Refills buffer_ from the file; false at the end of the file or on a
    // read error (then readError_ is set).
    bool Fill();
    // The next byte without consuming it, or -1 at the end or on an error.
    int Peek();
    // Stores the kept part of one piece of a line in raw_, feeds the rest to
    // checker_.
    void Take(std::string_view piece, const LineKeep& keep);
    // At a separator: true when it ends the last field to keep.
    bool EndOfField(const LineKeep& keep);
    // Follows the fields through `bytes`; the offset of the separator that
    // ends the last field to keep, bytes.size() when none does, npos when
    // it began with the last byte before `bytes`.
    std::size_t Walk(std::string_view bytes, const LineKeep& keep);

    std::FILE* file_ = nullptr;
    bool regular_ = false;
    // st_size and st_mtim at the open, for Unchanged().
    long long openedSize_ = 0;
    long long openedSeconds_ = 0;
    long openedNanoseconds_ = 0;
    std::string start_;
    unsigned long long filled_ = 0;  // bytes read from the file since the open or the last rewind
    int lineNumber_ = 0;
    unsigned long long offset_ = 0;
    // Bytes read ahead from file_; buffer_[pos_] is the next one.
    std::string buffer_;
    std::size_t pos_ = 0;
    bool readError_ = false;
    std::string errorText_;
    std::string raw_;  // the kept bytes of the line before decoding
    char head_[4] = {};
    std::size_t headSize_ = 0;
    // State of the line being read: whether bytes are still kept, how many
    // fields have ended, whether a field is open, and whether the last kept
    // byte leads a pair whose trail has not been seen.
    bool keeping_ = true;
    bool walking_ = false;  // the kept bytes have been walked for fields
    int fieldsEnded_ = 0;
    bool inField_ = false;
    bool trailNext_ = false;
    unsigned char lead_ = 0;  // the lead byte when trailNext_
    Cp932Checker checker_;
};

}  // namespace Kestrane
