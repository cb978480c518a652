// The words of the pictures that the batch tool draws beside the density
// windows' (traces, the overview, the data and the pairs), as forms with
// numbered places %1, %2, ...: English as given here, or the user's
// language where the front end puts each form through its catalogue. The
// density windows' own texts are fixed and never pass through here.
#pragma once

#include <string>

namespace Kestrane {

inline constexpr char kPictureWordsContext[] = "Kestrane::Pictures";

struct PictureWords {
    // %1 the parameter, %2 the number of draws; the shorter forms stand in
    // where the longer ones do not fit.
    std::string traceTitle;
    std::string traceShortTitle;
    std::string iteration;  // the traces' x axis
    // %1 the number of pairs.
    std::string dataTitle;
    std::string dataMiddleTitle;
    std::string dataShortTitle;
    std::string dataTinyTitle;
    std::string overviewTitle;  // the overview's SVG title
    std::string pairsTitle;     // the pairs picture's SVG title where it has no other
    std::string chain;          // a trace's legend entry, %1 the chain counted from 1
    std::string chainsOfInk;    // an entry for the chains of one colour, %1 their list
    // The pairs picture's title: %1 draws shown of %2; the shorter form
    // stands in where the longer one does not fit.
    std::string pairsDraws;
    std::string pairsShortDraws;
    // The legend of the rho picture's two curves: the kernel density of the
    // draws and the exact posterior density.
    std::string kernelCurve;
    std::string exactCurve;
    // The Bayes factor pictures: robustness, %1 the chosen width of the
    // prior of rho and %2 that of the largest BF10; sequential, %1 the
    // pairs; a title for the smallest pictures; the axes.
    std::string robustnessTitle;
    std::string robustnessShortTitle;
    std::string sequentialTitle;
    std::string sequentialShortTitle;
    std::string bfTinyTitle;
    std::string widthAxis;
    std::string pairsAxis;
    std::string bfAxis;
    // The figures: the x axis's title, %1 the quantity and %2 its measures;
    // the measures of rho, %1 and %2 the two columns; the y axis's title;
    // the median's mark, %1 its value; the prior's legend entry.
    std::string figureAxis;
    std::string figureBothMeasures;
    std::string figureDensity;
    std::string figureMedian;
    std::string priorCurve;

    // Every form in English; `translate` puts each English form into the
    // user's language.
    static PictureWords English();
    template <class Translate>
    static PictureWords Translated(Translate translate)
    {
        PictureWords w = English();
        for (std::string* form :
             {&w.traceTitle,         &w.traceShortTitle,  &w.iteration,        &w.dataTitle,
              &w.dataMiddleTitle,    &w.dataShortTitle,   &w.dataTinyTitle,    &w.overviewTitle,
              &w.pairsTitle,         &w.chain,            &w.chainsOfInk,      &w.pairsDraws,
              &w.pairsShortDraws,    &w.kernelCurve,      &w.exactCurve,       &w.figureAxis,
              &w.figureBothMeasures, &w.figureDensity,    &w.figureMedian,     &w.priorCurve,
              &w.robustnessTitle,    &w.robustnessShortTitle, &w.sequentialTitle, &w.sequentialShortTitle,
              &w.bfTinyTitle,        &w.widthAxis,        &w.pairsAxis,        &w.bfAxis})
            *form = translate(form->c_str());
        return w;
    }
};

}  // namespace Kestrane
