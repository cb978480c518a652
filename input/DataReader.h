// The data phase's reading side: the data file's markers and fields, the data
// set, its summary, and the checks that refuse a file before any report file
// is created. Toolkit-free, shared by the desktop program and the batch tool.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "cmmn/Expected.h"
#include "cmmn/NumberFormat.h"
#include "input/DataError.h"

namespace Kestrane {

// Field pos (0-based) of a data line, cutting at space, tab, comma, ideographic
// space and slash and skipping empty pieces; "" when there are fewer fields.
// In a locale whose decimal separator is the comma, the comma does not cut.
std::string SeekStr(std::string_view str, int pos, const cmmn::NumberLocale& loc = cmmn::UserNumberLocale());

// An allocator whose containers leave a default-initialised double or pointer
// unset, so that the threads that write a large data set's rows are the first
// to touch their pages, and share the page faults, instead of one thread
// zeroing them ahead.
template <class T>
struct UnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// n rows of (x, y), allocated once at n rows; X() gives the row pointers that
// the sampler borrows.
class DataSet {
public:
    // x0, y0, x1, y1, ...
    using Values = std::vector<double, UnsetAllocator<double>>;

    // n rows of zeros.
    explicit DataSet(int n = 0);
    // Rows from x0, y0, x1, y1, ...; a last lone value is dropped.
    explicit DataSet(const std::vector<double>& xy);
    // The same rows, taken over without a copy.
    static DataSet Taken(Values xy);
    // n rows whose values and row pointers are left unset: the caller writes
    // every row and points every row with PointRows before anything else.
    static DataSet Unset(int n);
    void PointRows(int from, int to);
    // Copies point their rows at their own values; moves keep the buffer.
    DataSet(const DataSet& other);
    DataSet& operator=(const DataSet& other);
    DataSet(DataSet&&) noexcept = default;
    DataSet& operator=(DataSet&&) noexcept = default;
    int n() const { return n_; }
    double* row(int i) { return &values_[2 * static_cast<std::size_t>(i)]; }
    const double* row(int i) const { return &values_[2 * static_cast<std::size_t>(i)]; }
    const double* const* X() const { return rows_.data(); }

private:
    struct Private {};  // the constructors behind Taken and Unset
    DataSet(int n, Private);
    DataSet(Values xy, Private);
    void PointRows() { PointRows(0, n_); }

    int n_;
    Values values_;
    std::vector<const double*, UnsetAllocator<const double*>> rows_;
};

struct DataSummary {
    double m1 = 0, s1 = 0, m2 = 0, s2 = 0, r = 0;
};

// Two-pass means, standard deviations and correlation, in row order, of the
// rows less (shiftX, shiftY): each value less its shift first, the same bits
// as those of a data set holding the shifted values. x - 0 is x bit for bit.
DataSummary Summarise(const DataSet& data, double shiftX = 0, double shiftY = 0);

struct DataFile {
    std::string path;  // as given, shown in the header line
    DataSet data;
    DataSummary summary;
    // What the user is told about a file that is analysed (data that look
    // written for another locale, say), in the code-and-values form of a
    // refusal; each front end shows them before the analysis goes on.
    std::vector<DataError> notices = {};
};

// At least this many pairs are needed to estimate a correlation.
inline constexpr int kMinimumPairs = 3;

// The checks of a data set once read, whatever its format: spread in both
// variables, not perfectly correlated, sums of squares that do not overflow.
cmmn::Expected<void, DataError> CheckSummary(const std::string& path, const DataSet& data,
                                             const DataSummary& sum);

// A refusal when the report would be written over the data file itself
// (the same file under any name); nothing otherwise.
cmmn::Expected<void, DataError> CheckReportPath(const std::string& dataPath, const std::string& reportPath);

// Reads and checks the whole file: markers, two numbers on every data line,
// at least three pairs, spread in both variables, not perfectly correlated,
// finite sums. Nothing is written anywhere. A regular file is read in two
// passes over the same open file, which must not change in between: one that
// is rewritten, cut short or appended to while it is read is refused.
cmmn::Expected<DataFile, DataError> ReadDataFile(const std::string& path,
                                                 const cmmn::NumberLocale& loc = cmmn::UserNumberLocale());

// Points in the reading of a regular file at which a test changes the file,
// as an editor saving it or a copy over it would.
struct ReadHooks {
    std::function<void()> opened;         // after the open, before the counting pass
    std::function<void()> betweenPasses;  // after the counting pass, before the parsing pass
};
cmmn::Expected<DataFile, DataError> ReadDataFile(const std::string& path, const cmmn::NumberLocale& loc,
                                                 const ReadHooks& hooks);

// How a regular file is read. By default its data block is cut into chunks of
// chunkBytes that `threads` threads (0: cmmn::Workers()) count and parse,
// each line with the same functions as the line reader's passes; oneThread
// reads it in those passes alone, the reference that the chunks match bit for
// bit, refusals and notices included. A pipe, a FIFO or a device is read once
// by the line reader either way.
struct ReadPlan {
    bool oneThread = false;
    std::size_t chunkBytes = std::size_t{1} << 18;
    unsigned threads = 0;
};
cmmn::Expected<DataFile, DataError> ReadDataFile(const std::string& path, const cmmn::NumberLocale& loc,
                                                 const ReadHooks& hooks, const ReadPlan& plan);

}  // namespace Kestrane
