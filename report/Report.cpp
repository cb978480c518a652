#include "report/Report.h"

#include <algorithm>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "cmmn/NumberFormat.h"
#include "cmmn/ParallelFor.h"
#include "report/ListingNumber.h"

namespace Kestrane {

namespace {

// Field width of the data listing and the data summary, in characters.
constexpr std::size_t kField = 10;
// Decimals of the report's fixed-point numbers.
constexpr int kDecimals = 5;

std::string F5(double v)
{
    return cmmn::FormatFixed(v, kDecimals);
}

std::string F5Wide(double v)
{
    return cmmn::PadLeft(F5(v), kField);
}

std::string Concat(std::initializer_list<std::string_view> parts)
{
    std::string line;
    for (const std::string_view part : parts)
        line += part;
    return line;
}

// Rows of the data listing per block that one thread formats: some 20 to
// 50 KB of text.
constexpr int kListingBlockRows = 1024;
// Formatting threads at most: eight format faster than a file takes the
// text, and every one holds two blocks' text.
constexpr unsigned kListingThreads = 8;

// How the listing's lines end: '\n' for the sink's WriteLines, or the
// sink's own ASCII line end for its WriteEncodedLines, which spares the
// writing thread a copy of the text. Every listing line is ASCII where the
// locale's minus sign and decimal point are.
struct ListingForm {
    std::string_view end = "\n";
    bool encoded = false;
};

bool AllAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80u; });
}

ListingForm FormOf(const LineSink& out, const cmmn::NumberLocale& loc)
{
    const std::string_view end = out.AsciiLineEnd();
    if (!end.empty() && AllAscii(loc.minusSign) && AllAscii(loc.decimalPoint))
        return {end, true};
    return {};
}

void WriteListingText(LineSink& out, const ListingForm& form, std::string_view text)
{
    if (form.encoded)
        out.WriteEncodedLines(text);
    else
        out.WriteLines(text);
}

// Rows [begin, end) of the data listing, each line ended by form.end. A
// value wider than its field is written whole, so two neighbours may touch
// without a blank between them.
void AppendListingRows(std::string& text, const double* const* X, int begin, int end,
                       const cmmn::NumberLocale& loc, const ListingForm& form)
{
    for (int i = begin; i < end; ++i) {
        report::AppendListingNumber(text, X[i][0], kField, loc);
        report::AppendListingNumber(text, X[i][1], kField, loc);
        text += form.end;
    }
}

// The listing of a large data set: the formatters, threads held from the
// process's budget, format blocks of rows while this thread hands the
// finished blocks to the sink in row order. A slot holds one block's text;
// block b goes to slot b % slots and may be formatted only once block
// b - slots has been written, so at most `slots` blocks of text exist at a
// time. A block no formatter has taken when its turn comes this thread
// formats itself. Every line is the one the plain loop formats, and the
// sink gets them in the same order.
void WriteListingInParallel(LineSink& out, const double* const* X, int n, const cmmn::HeldThreads& formatters)
{
    const cmmn::NumberLocale& loc = cmmn::UserNumberLocale();
    const ListingForm form = FormOf(out, loc);
    const int blocks = (n + kListingBlockRows - 1) / kListingBlockRows;
    const int slots = 2 * static_cast<int>(formatters.count());
    std::vector<std::string> text(static_cast<std::size_t>(slots));
    std::vector<int> holds(static_cast<std::size_t>(slots), -1);  // the block in each slot, -1: none
    std::mutex m;
    std::condition_variable formatted;
    std::condition_variable written;
    int taken = 0;      // blocks handed to a thread
    int done = 0;       // blocks handed to the sink
    bool lost = false;  // a formatter failed and its block will never come

    // A thread formats into a string of its own and swaps it into the slot:
    // the slots' string objects share cache lines, which appending to them
    // in place would pass back and forth between the cores.
    const auto format = [&] {
        std::string own;
        std::unique_lock lock(m);
        for (;;) {
            written.wait(lock, [&] { return taken >= blocks || taken < done + slots; });
            if (taken >= blocks)
                return;
            const int b = taken++;
            const auto s = static_cast<std::size_t>(b % slots);
            lock.unlock();
            try {
                own.clear();
                AppendListingRows(own, X, b * kListingBlockRows, std::min(n, (b + 1) * kListingBlockRows),
                                  loc, form);
            } catch (...) {
                // Out of memory: the writer must not wait for this block.
                lock.lock();
                lost = true;
                formatted.notify_all();
                throw;
            }
            lock.lock();
            text[s].swap(own);
            holds[s] = b;
            formatted.notify_all();
        }
    };
    const auto write = [&] {
        // Ends before the formatters are joined: should the sink throw, no
        // thread may go on waiting for a slot that will never be written.
        struct NoMoreBlocks {
            std::mutex& m;
            std::condition_variable& written;
            int& taken;
            int blocks;
            ~NoMoreBlocks()
            {
                {
                    const std::lock_guard lock(m);
                    taken = blocks;
                }
                written.notify_all();
            }
        } const noMoreBlocks{m, written, taken, blocks};

        for (int b = 0; b < blocks; ++b) {
            const auto s = static_cast<std::size_t>(b % slots);
            bool mine = false;
            {
                std::unique_lock lock(m);
                if (taken == b) {
                    taken = b + 1;
                    mine = true;
                } else {
                    formatted.wait(lock, [&] { return holds[s] == b || lost; });
                    if (holds[s] != b)
                        return;  // the formatter's failure comes out of ParallelFor
                }
            }
            if (mine) {
                text[s].clear();
                AppendListingRows(text[s], X, b * kListingBlockRows, std::min(n, (b + 1) * kListingBlockRows),
                                  loc, form);
            }
            // No thread takes this slot again before `done` passes b.
            WriteListingText(out, form, text[s]);
            {
                const std::lock_guard lock(m);
                done = b + 1;
            }
            written.notify_all();
        }
    };
    // Task 0, the writer, is this thread's; each formatter a thread of its own.
    cmmn::ParallelFor(1 + formatters.count(), formatters, [&](std::size_t task) {
        if (task == 0)
            write();
        else
            format();
    });
}

// The five acceptance-rate lines, in the order mu1, mu2, sigma1, sigma2, rho.
void WriteRates(LineSink& out, const ParamValues& rates)
{
    out.WriteLine("r_acpt_mean1 = " + F5(rates[Param::Mu1]));
    out.WriteLine("r_acpt_mean2 = " + F5(rates[Param::Mu2]));
    out.WriteLine("r_acpt_sd1 = " + F5(rates[Param::Sgm1]));
    out.WriteLine("r_acpt_sd2 = " + F5(rates[Param::Sgm2]));
    out.WriteLine("r_acpt_rho = " + F5(rates[Param::Rho]));
}

}  // namespace
}  // namespace Kestrane

namespace Kestrane::report {

void WriteHeaderPath(LineSink& out, std::string_view path)
{
    out.WriteLine(Concat({"Data file...", path}));
    out.WriteLine("");
    out.WriteLine("");
    out.EndSection();
}

void WriteHeaderCount(LineSink& out, int n)
{
    out.WriteLine("Number of data = " + cmmn::FormatInt(n));
    out.EndSection();
}

void WriteDataListing(LineSink& out, const double* const* X, int n, unsigned threads)
{
    out.WriteLine("");
    out.WriteLine("Data...");
    const unsigned workers =
        std::min({threads, kListingThreads, static_cast<unsigned>(std::max(n, 0) / kListingBlockRows)});
    const cmmn::HeldThreads formatters(cmmn::ProcessThreads(), workers > 1 ? workers : 0);
    if (formatters.count() > 0) {
        WriteListingInParallel(out, X, n, formatters);
    } else {
        const cmmn::NumberLocale& loc = cmmn::UserNumberLocale();
        const ListingForm form = FormOf(out, loc);
        std::string text;
        for (int begin = 0; begin < n; begin += kListingBlockRows) {
            text.clear();
            AppendListingRows(text, X, begin, std::min(n, begin + kListingBlockRows), loc, form);
            WriteListingText(out, form, text);
        }
    }
    out.EndSection();
}

void WriteDataSummary(LineSink& out, double m1, double s1, double m2, double s2, double r)
{
    out.WriteLine("");
    out.WriteLine("Mean1 = " + F5Wide(m1) + "     SD1 = " + F5Wide(s1));
    out.WriteLine("Mean2 = " + F5Wide(m2) + "     SD2 = " + F5Wide(s2));
    out.WriteLine("Correlation = " + F5Wide(r));
    out.EndSection();
}

// "sd1" and "sd2" name the parameters sigma1 and sigma2: the values are the
// means of their draws.
void WriteStageBlock(LineSink& out, const ParamValues& means, const ParamValues& rates, int n_param)
{
    out.WriteLine("");
    out.WriteLine("mean1 = " + F5(means[Param::Mu1]) + "   sd1 = " + F5(means[Param::Sgm1]));
    out.WriteLine("mean2 = " + F5(means[Param::Mu2]) + "   sd2 = " + F5(means[Param::Sgm2]));
    out.WriteLine("rho = " + F5(means[Param::Rho]));
    out.WriteLine("");
    WriteRates(out, rates);
    out.WriteLine("n_param = " + cmmn::FormatInt(n_param));
    out.EndSection();
}

void WriteMainRunStart(LineSink& out)
{
    out.WriteLine("");
    out.WriteLine("Main MCMC started.");
    out.WriteLine("");
    out.EndSection();
}

void WriteMainRunResult(LineSink& out, const ParamValues& means, const ParamValues& rates)
{
    out.WriteLine("");
    out.WriteLine("mean1(sample) = " + F5(means[Param::Mu1]) + "   sd1(sample) = " + F5(means[Param::Sgm1]));
    out.WriteLine("mean2(sample) = " + F5(means[Param::Mu2]) + "   sd2(sample) = " + F5(means[Param::Sgm2]));
    out.WriteLine("rho(sample)   = " + F5(means[Param::Rho]));
    out.WriteLine("");
    WriteRates(out, rates);
    out.EndSection();
}

void WriteIntervalBlock(LineSink& out, Param p, double q25, double q50, double q75, double q025, double q975)
{
    const std::string_view name = ShortName(p);
    out.WriteLine("");
    out.WriteLine(Concat(
        {"Q1(", name, ") = ", F5(q25), "   Med(", name, ") = ", F5(q50), "   Q3(", name, ") = ", F5(q75)}));
    out.WriteLine(Concat({"95% Credible Interval(", name, ") = [", F5(q025), ", ", F5(q975), "]"}));
    out.EndSection();
}

void WriteDensityBlock(LineSink& out, Param p, double bandwidth, double mode)
{
    const std::string_view name = ShortName(p);
    out.WriteLine("");
    out.WriteLine(Concat({"k_w(", name, ") = ", cmmn::FormatGeneral(bandwidth)}));
    out.WriteLine(Concat({"Mod(", name, ") = ", F5(mode)}));
    out.EndSection();
}

}  // namespace Kestrane::report
