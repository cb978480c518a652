# Writes reference-draws.csv: three fixed chains for the summary test.
# skewed: random-walk Metropolis on a gamma(3, 1) target, 2001 draws (an odd
#   count, so the split drops the middle draw), with repeats from rejections;
# sticky: an AR(1) series with phi = 0.95, slow to mix;
# ties:   a normal Metropolis chain rounded to one decimal, many equal draws.
# And reference-slow.csv: 6001 draws of an AR(1) series with phi = 0.9995,
# whose autocorrelation stays positive for hundreds of lags (the estimator's
# FFT path).
# Run once: Rscript make-reference-draws.R; the file is kept in the tree.
set.seed(20261220)
n <- 2001
skewed <- numeric(n)
x <- 3
for (i in seq_len(n)) {
  y <- x + rnorm(1, 0, 1.5)
  if (y > 0 && log(runif(1)) < dgamma(y, 3, log = TRUE) - dgamma(x, 3, log = TRUE)) x <- y
  skewed[i] <- x
}
sticky <- as.numeric(stats::filter(rnorm(n), 0.95, method = "recursive"))
ties <- numeric(n)
x <- 0
for (i in seq_len(n)) {
  y <- x + rnorm(1, 0, 2)
  if (log(runif(1)) < dnorm(y, log = TRUE) - dnorm(x, log = TRUE)) x <- y
  ties[i] <- round(x, 1)
}
# %.17g keeps every bit, so the test reads back exactly these doubles.
lines <- sprintf("%.17g,%.17g,%.17g", skewed, sticky, ties)
writeLines(c("skewed,sticky,ties", lines), "reference-draws.csv")
slow <- as.numeric(stats::filter(rnorm(6001), 0.9995, method = "recursive"))
writeLines(c("slow", sprintf("%.17g", slow)), "reference-slow.csv")
