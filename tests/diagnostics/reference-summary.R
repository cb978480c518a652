# The expected figures of ChainDiagnostics_test's summary table, computed
# with R's posterior package (Debian: r-cran-posterior) from
# reference-draws.csv and reference-slow.csv. Not run by the tests: its
# output was pasted into the test as literals. Run: Rscript reference-summary.R
library(posterior)
source("reference-rules.R")  # pick, shortest
d <- read.csv("reference-draws.csv")
row <- function(name, x) {
  s <- sort(x)
  hpd <- shortest(s, 0.95)
  v <- c(mean(x), sd(x), pick(s, 0.025), pick(s, 0.25), pick(s, 0.5), pick(s, 0.75), pick(s, 0.975),
         hpd[1], hpd[2], ess_bulk(x), ess_tail(x), rhat(x), mcse_mean(x), mcse_median(x),
         mcse_quantile(x, 0.025, names = FALSE), mcse_quantile(x, 0.975, names = FALSE))
  cat(sprintf('    {"%s", %d, {%s}},\n', name, length(x), paste(sprintf("%.17g", v), collapse = ", ")))
}
row("skewed", d$skewed)
row("skewed_even", d$skewed[1:2000])
row("sticky", d$sticky)
row("ties", d$ties)
row("ties_short", d$ties[1:101])
row("slow", read.csv("reference-slow.csv")$slow)
