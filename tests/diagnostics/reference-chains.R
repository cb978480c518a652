# The expected figures of ChainDiagnostics_test's several-chain table,
# computed with R's posterior package (Debian: r-cran-posterior) from
# reference-chains.csv, each case an iterations x chains matrix. Not run by
# the tests: its output was pasted into the test as literals.
# Run: Rscript reference-chains.R
library(posterior)
source("reference-rules.R")  # pick, shortest, applied to the pooled sorted draws
d <- read.csv("reference-chains.csv")
row <- function(name, columns, n) {
  x <- as.matrix(d[1:n, columns, drop = FALSE])
  s <- sort(as.vector(x))
  hpd <- shortest(s, 0.95)
  v <- c(mean(x), sd(as.vector(x)), pick(s, 0.025), pick(s, 0.25), pick(s, 0.5), pick(s, 0.75),
         pick(s, 0.975), hpd[1], hpd[2], ess_bulk(x), ess_tail(x), rhat(x), mcse_mean(x), mcse_median(x),
         mcse_quantile(x, 0.025, names = FALSE), mcse_quantile(x, 0.975, names = FALSE))
  cat(sprintf('    {"%s", {%s}, %d, {%s}},\n', name, paste(sprintf('"%s"', columns), collapse = ", "), n,
              paste(sprintf("%.17g", v), collapse = ", ")))
}
good <- c("good1", "good2", "good3")
row("four", c(good, "stuck"), 1001)
row("four_even", c(good, "stuck"), 1000)
row("three_good", good, 1001)
row("two_good_short", good[1:2], 500)
row("one", "good1", 1001)
