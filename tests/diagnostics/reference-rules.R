# The report's rules for sorted draws, shared by the reference scripts.
# The report's quantile rule: the sorted draw at floor(n p), counting from 0.
pick <- function(s, p) s[floor(length(s) * p) + 1]
# The shortest interval of round(n * mass) + 1 sorted draws; the lowest on ties.
shortest <- function(s, mass) {
  n <- length(s)
  gap <- max(1, min(n - 1, round(n * mass)))
  i <- which.min(s[(1 + gap):n] - s[1:(n - gap)])
  c(s[i], s[i + gap])
}
