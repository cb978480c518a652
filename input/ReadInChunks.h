// The chunked reader of a regular marker file: the data block cut into
// chunks that several threads count, then parse into the data set, each line
// with the same functions as the line reader's passes, so that the pairs,
// the refusals and the notice match theirs bit for bit. Where only the line
// reader can decide (a line longer than it keeps whole, a failed read, more
// lines than a count holds), the chunks leave the file to it. Toolkit-free.
#pragma once

#include <optional>
#include <string>

#include "input/DataReader.h"
#include "input/DecimalCommaWatch.h"
#include "text/LineReader.h"

namespace Kestrane {

// What the chunked reader made of a file.
struct ChunksRead {
    // The data set or the refusal; nullopt where the line reader's passes
    // must read the file.
    std::optional<cmmn::Expected<DataSet, DataError>> read;
    // The encoding of a byte-order mark that kept the first line from being
    // the start marker; nullptr when none did.
    const char* bom = nullptr;
    // What the data lines told the decimal-comma watch, once they are all
    // read; the watch as it began otherwise.
    DecimalCommaWatch watch;
    // Whether hooks.betweenPasses has been called.
    bool betweenPasses = false;
};

// Reads the file that `reader` has open from its start: the preamble and the
// start marker by the line reader, then the data block in chunks of
// plan.chunkBytes on plan.threads threads.
ChunksRead ReadInChunks(Cp932LineReader& reader, const std::string& path, const cmmn::NumberLocale& loc,
                        const ReadHooks& hooks, const ReadPlan& plan);

}  // namespace Kestrane
