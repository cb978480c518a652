// A run of kestrane-batch over many groups: the rows of a long table, one
// group per value of its --group column in order of first appearance, or
// the data files of a folder given as DATA (every .txt, .csv and .tsv that
// is no hidden file, in name order), one group per file named by its name
// without the suffix. Each group is analysed exactly as a file of its own
// holding its pairs would be, side by side on the workers, into
// REPORT/NAME.report.txt (no reports where REPORT is "-"), with one
// stacked summary of every group; NAME is the group's name made safe for
// every file system (SafeFileNames). A refused group is said with its
// reason and the others carry on.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "batch/BatchFailure.h"
#include "batch/BatchOptions.h"
#include "batch/BatchTool.h"
#include "summary/GroupOutcome.h"

namespace Kestrane {

// Some groups were refused or did not settle; the others were analysed.
inline constexpr int kBatchGroupsRefused = 5;

// Whether the options ask for a run over groups: --group, or DATA a folder.
bool IsGroupRun(const BatchOptions& o);

// The stems of the groups' files, one per name, in the same order, none
// the same as another even where the file system ignores the case of
// ASCII letters. A name keeps every byte but these, which become "%" and
// two upper-case hexadecimal digits: a control byte (below 0x20, and
// 0x7F), any of / \ : * ? " < > | and % itself, a byte that is no part of
// a whole UTF-8 character, a full stop or blank at the start or the end of
// the name (no hidden file, no "." or "..", nothing a Windows file system
// trims), and the first letter of a name Windows keeps for its devices
// (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, in any case, alone or
// before a full stop). The empty name is "%". A stem is cut to
// kMaxStemBytes at a character's end, so that NAME.report.txt stays far
// within a file name's 255 bytes. A stem whose lower-case form an earlier
// one already has takes "~2", or the first of "~3", "~4", ... that makes
// it unlike every stem before it.
inline constexpr std::size_t kMaxStemBytes = 200;
std::vector<std::string> SafeFileNames(const std::vector<std::string>& names);

// The group run; see RunBatch for the streams. Each group's notices and
// refusal go to err as the group is done; the failure's message holds only
// what ends the whole run.
BatchStep RunGroups(const BatchOptions& o, std::ostream& out, std::ostream& err, const PlotWriter& plots,
                    int maxStages, std::ostream* csvOut, const ForestWriter& forest = {});

// What a run over groups makes from every group's outcome once they are all
// done, in group order, refused groups included: the pooled estimates of
// --pool and, with --plots, the forest plots in the pictures' folder. csv
// takes the pool's CSV on standard output.
BatchStep FinishGroups(const std::vector<GroupOutcome>& outcomes, const BatchOptions& o, std::ostream& out,
                       std::ostream& csv, const ForestWriter& forest);

}  // namespace Kestrane
