// The pooled estimates of a run over many groups (--pool): the common rho
// and the random-effects figures of diagnostics/PooledRho, from the groups
// that were not refused, as CSV for programs or as an aligned table for a
// reader at a terminal. Each row is one posterior: common_rho,
// random_rho (tanh of the mean of Fisher's z), random_tau, random_new_rho
// (a new group's rho) and rho[GROUP] per group, with its median, 2.5% and
// 97.5% quantiles, its share above 0 and, for the common rho, the Bayes
// factor of rho != 0 against rho = 0; the prior of each row is stated in
// the file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cmmn/Expected.h"
#include "diagnostics/PooledRho.h"
#include "output/ReplacingFile.h"
#include "summary/GroupOutcome.h"

namespace Kestrane {

// The pooled figures of the groups not refused, in their order.
PooledRho PoolGroups(const std::vector<GroupOutcome>& groups);

// The header and one row per posterior; NA for a figure that does not
// apply, and for every figure where no group is left to pool.
void WritePool(std::ostream& out, const std::vector<GroupOutcome>& groups, const PooledRho& pooled);
void WritePool(std::ostream& out, const std::vector<GroupOutcome>& groups);

// The same rows as a table in the user's language, the priors under it.
void WritePoolTable(std::ostream& out, const std::vector<GroupOutcome>& groups, const PooledRho& pooled);

// Whether the pooled estimates can go to poolPath (an absolute path); why
// not where it is one of the run's other files, under some name.
cmmn::Expected<void, std::string> PoolPathClash(const std::string& poolPath, const RunFiles& files);

// --pool FILE: the CSV beside `path` and put in place once whole, or for
// "-" onto standard output: the table where that is a terminal, else the
// CSV onto `csv`, the same standard output without the conversion that
// `out`'s messages may get. The message, naming the file, where it could
// not be written.
cmmn::Expected<void, std::string> WritePoolOutput(const std::string& path,
                                                  const std::vector<GroupOutcome>& groups,
                                                  const PooledRho& pooled, std::ostream& out,
                                                  std::ostream& csv, bool terminal);

}  // namespace Kestrane
