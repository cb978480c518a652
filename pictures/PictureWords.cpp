/*
 * Supplies the English text of the picture forms, each a whole phrase with its numbers left as %1
 * and %2. Translated starts from this result and hands each form to the translator, so the wording
 * here is also what a translation is looked up by. The layout code then fills the places in order.
 */
#include "pictures/PictureWords.h"

#include "cmmn/MessageForm.h"

namespace Kestrane {

// A new field needs an assignment here and an entry in Translated's list; without the latter it
// stays English in every language.
PictureWords PictureWords::English()
{
    PictureWords w;
    // TraceTitle fills this with name and draw count: "rho" and 50000 give "rho: 50000 iterations
    // of the main run".
    w.traceTitle = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "%1: %2 iterations of the main run");
    w.traceShortTitle = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "%1: %2 iterations");
    w.iteration = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "iteration");
    w.dataTitle = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures",
                                          "data: %1 pairs, 50% and 95% ellipses at the posterior mean");
    w.dataMiddleTitle =
        KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "%1 pairs, 50% and 95% ellipses at the posterior mean");
    w.dataShortTitle = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "data: %1 pairs");
    w.dataTinyTitle = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "data");
    w.overviewTitle = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "Posterior densities and traces");
    w.pairsTitle = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "Posterior pairs");
    w.chain = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "chain %1");
    // %1 is already a list, from ChainsOfInk: with 8 inks and 20 chains, ink 0 gives "chains 1,
    // 9…".
    w.chainsOfInk = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "chains %1");
    w.pairsDraws = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "%1 of %2 draws in each pair's panel");
    w.pairsShortDraws = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "%1 of %2 draws");
    w.kernelCurve = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "draws (kernel)");
    w.exactCurve = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "exact posterior");
    // The colours are part of the wording, so they must change together with the drawn marks.
    w.robustnessTitle = KESTRANE_TRANSLATE_NOOP(
        "Kestrane::Pictures",
        "BF10 against the prior width of rho: K = %1 chosen (vermillion), largest at %2 (blue)");
    w.robustnessShortTitle =
        KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "BF10 against the prior width, K = %1");
    w.sequentialTitle = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures",
                                                "BF10 as the pairs accumulate in file order, up to %1 pairs");
    w.sequentialShortTitle = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "BF10 after 3 to %1 pairs");
    w.bfTinyTitle = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "BF10");
    w.widthAxis = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "log10 K");
    w.pairsAxis = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "pairs");
    w.bfAxis = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "log10 BF10");
    // %2 can itself be a filled figureBothMeasures, giving for example "rho (height, weight)".
    w.figureAxis = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "%1 (%2)");
    w.figureBothMeasures = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "%1, %2");
    w.figureDensity = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "posterior density");
    w.figureMedian = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "median %1");
    w.priorCurve = KESTRANE_TRANSLATE_NOOP("Kestrane::Pictures", "prior");
    return w;
}

}  // namespace Kestrane
