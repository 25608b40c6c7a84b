# The rules that the R layer asks of the solver core through the binding.

test_that("R and the binding hold one stand-in for infinity", {
  expect_identical(Rudirod:::.solver_infinity,
                   .Call(Rudirod:::solver_infinity))
})

test_that("the start point is moved into its bounds by the driver's rule", {
  move <- Rudirod:::.start_in_bounds
  cases <- list(
    # x, lower, upper, del0, moved
    list(5, 0, 2, 1, 1),                  # both bounds: the midpoint
    list(-3, 0, Inf, 0.1, 0.2),           # a lower bound: 2 * del0 inside
    list(3, -Inf, 0, 0.1, -0.2),          # an upper bound
    list(3, -1e20, 0, 0.1, -0.2),         # -1e20 is no bound
    list(c(-3, 0.5), c(0, 0), c(Inf, 1), 1, c(0.5, 0.5)),  # del0 <= 1/4
    # a general constraint's range of 0.5 brings del0 to 0.125; an
    # equality leaves it
    list(-3, c(0, 1, 7), c(Inf, 1.5, 7), 1, 0.25),
    list(c(1, 2), c(0, 0), c(3, 3), 1, c(1, 2)))   # inside: unchanged
  for (k in seq_along(cases)) {
    c <- cases[[k]]
    expect_identical(move(c[[1]], c[[2]], c[[3]], c[[4]]), c[[5]], info = k)
  }
})

test_that("the start slopes take points of the solver's first differences", {
  steps <- function(y, lo, up, difftype)
    Rudirod:::.difference_steps(y, lo, up, list(difftype = difftype,
                                                epsfcn = 1e-16, taubnd = 1))
  h <- function(difftype, y) 0.1 * 1e-16^c(1 / 2, 1 / 3, 1 / 7)[difftype] *
    (1 + abs(y))
  # inside: the scheme's own step, forward in its own direction
  expect_identical(steps(c(0.5, -0.5), c(-1, -1), c(1, 1), 1),
                   c(h(1, 0.5), -h(1, -0.5)))
  expect_identical(steps(0.5, -1, 1, 2), h(2, 0.5))
  # at a bound: the one-sided formula's step (twice the central one for
  # the central scheme) into the box
  expect_identical(steps(c(1, 1), c(0, 1), c(1, 2), 2), c(-2, 2) * h(2, 1))
  # the forward scheme's own direction blocked: the other one
  expect_identical(steps(1, 0, 1, 1), -h(1, 1))
  # a box too narrow for the formula, and a fixed variable: none
  expect_identical(steps(c(0, 0), c(0, 0), c(1e-9, 0), 2), c(NA_real_, NA_real_))
})
