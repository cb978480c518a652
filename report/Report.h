// The report's sections, line by line, in the user's number locale. Callers
// write them in file order: header, data listing, data summary, stage blocks,
// main-run block, five interval blocks, then density blocks.
#pragma once

#include <string_view>

#include "cmmn/Param.h"
#include "cmmn/Workers.h"
#include "report/LineSink.h"

namespace Kestrane::report {

// "Data file..." + path and the two empty lines after it.
void WriteHeaderPath(LineSink& out, std::string_view path);
// "Number of data = " + n.
void WriteHeaderCount(LineSink& out, int n);
// One line per row, both values in fields of 10 characters. A large data
// set is formatted on up to `threads` threads besides the writing one, as
// far as the process's thread budget spares them; the lines do not depend
// on their number.
void WriteDataListing(LineSink& out, const double* const* X, int n, unsigned threads = cmmn::Workers());
void WriteDataSummary(LineSink& out, double m1, double s1, double m2, double s2, double r);
void WriteStageBlock(LineSink& out, const ParamValues& means, const ParamValues& rates, int n_param);
// Lines 1 to 3, written before the main run starts.
void WriteMainRunStart(LineSink& out);
// Lines 4 to 13, written after it ends.
void WriteMainRunResult(LineSink& out, const ParamValues& means, const ParamValues& rates);
void WriteIntervalBlock(LineSink& out, Param p, double q25, double q50, double q75, double q025, double q975);
void WriteDensityBlock(LineSink& out, Param p, double bandwidth, double mode);

}  // namespace Kestrane::report
