# The verdict and the gradient of a regular end describe the returned point,
# also when the run ends right after a step (before the gradients that would
# follow it) or by the quadratic subproblem's relaxed test.

# hs023: min x1^2 + x2^2 subject to x1 + x2 >= 1, four quadratic
# inequalities and |x| <= 50; Kuhn-Tucker points at f = 2 (x = (1, 1)) and
# f = 9.472136 (two mirror points). From these starts many runs end with the
# relaxed test near (1, 1) with multipliers on sides that are not active
# there.
hs023 <- function(start) {
  zefmin(start, function(x) x[1]^2 + x[2]^2, function(x) 2 * x,
         lower = -50, upper = 50, A = matrix(c(1, 1), 1), lin.lower = 1,
         con = function(x) c(x[1]^2 + x[2]^2 - 1, 9 * x[1]^2 + x[2]^2 - 9,
                             x[1]^2 - x[2], x[2]^2 - x[1]),
         con.jac = function(x) rbind(2 * x, c(18 * x[1], 2 * x[2]),
                                     c(2 * x[1], -1), c(-1, 2 * x[2])),
         con.lower = 0)
}

test_that("a success is a Kuhn-Tucker point, and gradf is the gradient at par", {
  starts <- rbind(c(4.65, 3.85), c(8.89, 3.22), c(-5.97, 7.97), c(2.58, -8.76),
                  c(6.42, 2.94), c(5.40, -0.05), c(3.03, -7.49), c(1.46, 8.16))
  codes <- integer(0)
  for (i in seq_len(nrow(starts))) {
    r <- hs023(starts[i, ])
    codes <- c(codes, r$convergence)
    expect_equal(unname(r$gradf), 2 * unname(r$par), tolerance = 1e-12,
                 info = i)
    if (isTRUE(r$success)) {
      near <- min(abs(r$value - c(2, 9.472135955)) / r$value)
      expect_lt(near, 1e-6, label = sprintf("start %d: f = %.8g, code %d", i,
                                            r$value, r$convergence))
    }
  }
  # the starts exercise regular ends other than the Kuhn-Tucker ones
  expect_true(any(codes %in% 2:7))
})
