// The --draws and --summary outputs of kestrane-batch. Each is checked before anything is
// written (it must not be the data file or the report, under any name), and
// written beside its final name, then renamed over it once the whole run has
// succeeded: a run that fails, or a report that cannot be created, leaves an
// existing draws file as it was. A device or a FIFO (/dev/stdout, a pipe) is
// written directly, since it cannot be renamed over and holds nothing to keep.
#pragma once

#include <fstream>
#include <optional>
#include <string>

namespace Kestrane {

// True when the two paths name one file: the same file on disk (through hard
// or symbolic links), or, where one does not exist yet, the same place once
// the symbolic links of its folders are followed.
bool SameFile(const std::string& a, const std::string& b);

// Why the draws file cannot be the given path, in words for the user;
// nothing when it can.
std::optional<std::string> DrawsPathClash(const std::string& drawsPath, const std::string& dataPath,
                                          const std::string& reportPath);

class DrawsFile {
public:
    DrawsFile() = default;
    // Removes the file written so far unless Commit succeeded.
    ~DrawsFile();
    DrawsFile(const DrawsFile&) = delete;
    DrawsFile& operator=(const DrawsFile&) = delete;

    // Creates the file that Commit will put in place; false (with the
    // reason in *error) when the folder cannot take it.
    bool Open(const std::string& path, std::string* error);
    bool IsOpen() const { return out_.is_open(); }
    std::ostream& Stream() { return out_; }
    // Flushes and closes, then renames over the final name; false when any
    // step failed (the final name is then untouched).
    bool Commit();

private:
    std::string path_;
    std::string temp_;  // empty when written directly
    std::ofstream out_;
    bool committed_ = false;
};

}  // namespace Kestrane
