# Writes reference-chains.csv: four chains of 1001 draws (an odd count, so
# each chain's split drops its middle draw) for the several-chain summary
# test, one column per chain:
# good1 to good3: random-walk Metropolis on a gamma(3, 1) target with
#   proposal SD 1.5 from 3, with repeats from rejections (ties across chains);
# stuck: the same target with proposal SD 0.05 from 9, far in the tail, so
#   it creeps down and disagrees with the other three.
# Run once: Rscript make-reference-chains.R; the file is kept in the tree.
set.seed(20261221)
n <- 1001
metropolis <- function(start, step) {
  x <- start
  draws <- numeric(n)
  for (i in seq_len(n)) {
    y <- x + rnorm(1, 0, step)
    if (y > 0 && log(runif(1)) < dgamma(y, 3, log = TRUE) - dgamma(x, 3, log = TRUE)) x <- y
    draws[i] <- x
  }
  draws
}
chains <- cbind(good1 = metropolis(3, 1.5), good2 = metropolis(3, 1.5), good3 = metropolis(3, 1.5),
                stuck = metropolis(9, 0.05))
# %.17g keeps every bit, so the test reads back exactly these doubles.
lines <- apply(chains, 1, function(r) paste(sprintf("%.17g", r), collapse = ","))
writeLines(c(paste(colnames(chains), collapse = ","), lines), "reference-chains.csv")
