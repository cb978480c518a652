// The program's names for the five model parameters: the means mu1 and mu2,
// the standard deviations sigma1 and sigma2 and the correlation rho, in the
// order in which the chain updates them.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace Kestrane {

enum class Param { Mu1, Mu2, Sgm1, Sgm2, Rho };

inline constexpr Param kParams[] = {Param::Mu1, Param::Mu2, Param::Sgm1, Param::Sgm2, Param::Rho};

// The number of model parameters.
inline constexpr std::size_t kParamCount = std::size(kParams);

// "mu1", "mu2", "sgm1", "sgm2", "rho": the name in report and window texts.
std::string_view ShortName(Param p);

// "mu1", "mu2", "sigma1", "sigma2", "rho": the name on the buttons, in the
// headers of the CSV files and in the names of the picture files.
std::string_view LongName(Param p);

// One T per parameter, indexed by Param and held in chain order: what the
// program keeps of each parameter beside the sampler's own fields (values,
// widths, counters, chains, draws). An aggregate: {mu1, mu2, sgm1, sgm2, rho}
// lists the five in that order.
template <class T>
struct PerParam {
    std::array<T, kParamCount> of{};

    constexpr T& operator[](Param p) { return of[Index(p)]; }
    constexpr const T& operator[](Param p) const { return of[Index(p)]; }
    // The five in chain order, mu1 first.
    constexpr auto begin() { return of.begin(); }
    constexpr auto end() { return of.end(); }
    constexpr auto begin() const { return of.begin(); }
    constexpr auto end() const { return of.end(); }
    friend bool operator==(const PerParam&, const PerParam&) = default;

    static constexpr std::size_t Index(Param p) { return static_cast<std::size_t>(p); }
};

// One value per parameter: a start, the means or the acceptance rates of a
// run, the proposal widths.
using ParamValues = PerParam<double>;

}  // namespace Kestrane
