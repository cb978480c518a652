// The data set the sampler borrows: n rows of (x, y) in one buffer, their
// summary, and a data file as read, with what the user is told about it.
// Toolkit-free.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "input/DataError.h"

namespace Kestrane {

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

}  // namespace Kestrane
