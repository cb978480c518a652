// kestrane-batch: the whole analysis without a display. It writes the report
// that the desktop program writes for a user who chooses DATA and REPORT,
// lets the run finish, closes the mu1 density window and presses Close;
// --density adds the blocks of further density windows.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace Kestrane {

enum BatchExit {
    kBatchDone = 0,
    kBatchRefused = 1,      // the data file was refused; no report written
    kBatchUsage = 2,        // bad command line
    kBatchWriteFailed = 3,  // the report (or the draws file) could not be written
};

extern const char* const kBatchUsageText;

// args without the program name; messages go to err, --help to out.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace Kestrane
