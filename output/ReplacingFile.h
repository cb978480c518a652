// The files both programs write beside the report: the draws, the summary,
// the pictures (kestrane-batch's --draws, --summary and --plots, the desktop
// program's Save CSV and Save figures). Each is checked before
// anything is written (it must not be the data file, the report or another
// of the run's files, under any name), and written by a ReplacingFile:
// beside its final name, then renamed over it once whole, so that a run
// that fails, or a report that cannot be created, leaves an existing file
// as it was. A name that is a symbolic link is followed, and the file it
// names is the one replaced (the link stays). A device, a FIFO or one of
// the process's open descriptors (/dev/null, a pipe, /dev/stdout) is
// written in place, since it cannot be renamed over and holds nothing to
// keep. The temporary files are registered, so that SIGINT, SIGTERM and
// SIGHUP remove them before the program ends.
#pragma once

#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "cmmn/Expected.h"

namespace Kestrane {

// True when the two paths name one file: the same file on disk (through hard
// or symbolic links), or, where one does not exist yet, the same place once
// the symbolic links of its folders are followed.
bool SameFile(const std::string& a, const std::string& b);

// Makes the folder and the folders above it; why not, in the system's
// words, when it is no folder afterwards.
cmmn::Expected<void, std::string> MakeFolder(const std::string& path);

// Whether the draws file can be the given path; why not, in words for the
// user.
cmmn::Expected<void, std::string> DrawsPathClash(const std::string& drawsPath, const std::string& dataPath,
                                                 const std::string& reportPath);

// The names of the files --plots writes into its folder, in the order they
// are written.
std::vector<std::string> PictureFileNames();

// The other files of a run, as absolute paths; empty where there is none.
struct RunFiles {
    std::string data, report, draws, summary, text, exactDraws;
};

// Whether the pictures can go into `folder`; why one cannot, naming the
// picture and the file of the run that it is.
cmmn::Expected<void, std::string> PicturePathClash(const std::string& folder, const RunFiles& files);

// The hidden name, a pattern for mkostemp, under which a file named `name`
// is written beside it: ".NAME.XXXXXX", with NAME cut short (at a character
// of UTF-8) where the whole would be longer than `nameMax` bytes, the file
// system's longest name. mkostemp makes a name that no file has, so a cut
// name never lands on another file.
std::string TemporaryName(const std::string& name, std::size_t nameMax);

// Writes to a file descriptor and keeps the first error (an errno value)
// that a write met; every later write fails too.
class DescriptorBuffer : public std::streambuf {
public:
    DescriptorBuffer() { Attach(-1); }
    // Writes to fd from now on, with no error and an empty buffer; -1
    // fails every write.
    void Attach(int fd);
    int Error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    // Writes all of [s, s + n); false, with error_ set, when a write failed.
    bool WriteAll(const char* s, std::size_t n);
    bool Drain();

    int fd_ = -1;
    int error_ = 0;
    char buffer_[1 << 16];
};

class ReplacingFile {
public:
    ReplacingFile() = default;
    // Removes the file written so far unless Commit succeeded.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the file that Commit will put in place, or opens a device in
    // place; the system's reason when that fails.
    cmmn::Expected<void, std::string> Open(const std::string& path);
    // Writes to the program's standard output, in place (an option's "-").
    cmmn::Expected<void, std::string> OpenStandardOutput();
    bool IsOpen() const { return fd_ >= 0; }
    // True when the bytes go to the program's own standard output (the path
    // named it, as /dev/stdout does, or the file it is redirected to).
    bool IsStandardOutput() const { return standardOutput_; }
    std::ostream& Stream() { return stream_; }
    // Flushes and closes, then renames over the final name; the system's
    // reason when any step failed: the final name is then untouched, unless
    // it is written in place.
    cmmn::Expected<void, std::string> Commit();

private:
    // Closes the descriptor and removes the temporary file, if any.
    void Discard();

    std::string target_;  // the name renamed over: the path with its links followed
    std::string temp_;    // empty when written in place
    int slot_ = -1;       // temp_'s entry among the files removed on a signal
    int fd_ = -1;
    bool standardOutput_ = false;
    DescriptorBuffer buffer_;
    std::ostream stream_{&buffer_};
};

// Makes SIGINT, SIGTERM and SIGHUP remove every temporary file of a
// ReplacingFile, then end the program as the signal would have; a signal
// the program was started with ignored stays ignored.
void RemoveTemporariesOnSignals();

// Why standard output failed, errno value `error`, in the user's language.
std::string StandardOutputFailure(int error);

// Flushes the stream; the errno value of the first write it failed (that of
// its DescriptorBuffer where it has one), 0 when it took every byte.
int FlushFailure(std::ostream& stream);

// Flushes `out`, the program's standard output, and closes a second
// descriptor of it, so that a failure that shows only then (a full disk, a
// closed pipe, a network file system) is seen; the message when one shows.
cmmn::Expected<void, std::string> FinishStandardOutput(std::ostream& out);

}  // namespace Kestrane
