# The verdict and the gradient of a regular end describe the returned point,
# also when the run ends right after a step (before the gradients that would
# follow it) or by the quadratic subproblem's relaxed test.

test_that("a success is a Kuhn-Tucker point, and gradf is the gradient at par", {
  # hs023 ends by the Kuhn-Tucker tests; the polygon's runs by the relaxed
  # test at a singular point (3), one of them at a point that the verdict
  # rejects (-14)
  runs <- c(lapply(seq_len(nrow(hs023_starts)), function(i) list(
              res = hs023(hs023_starts[i, ]), gr = function(x) 2 * x,
              optima = c(2, 9.472135955))),
            lapply(list(rep(0.5, 10), seq(0.2, 0.8, length.out = 10)),
                   function(r) list(res = solve_polygon(r, pi * (1:10) / 10),
                                    gr = polygon$gr,
                                    optima = c(-0.7371216, -0.7491373))))
  codes <- integer(0)
  for (i in seq_along(runs)) {
    r <- runs[[i]]$res
    codes <- c(codes, r$convergence)
    expect_equal(unname(r$solver$gradient), runs[[i]]$gr(unname(r$par)),
                 tolerance = 1e-12, info = i)
    if (r$convergence %in% 0:7) expect_true(r$success, info = i)
    if (isTRUE(r$success)) {
      near <- min(abs(r$value - runs[[i]]$optima) / abs(r$value))
      expect_lt(near, 1e-6, label = sprintf("run %d: f = %.8g, code %d", i,
                                            r$value, r$convergence))
    }
  }
  # the runs exercise regular ends other than the Kuhn-Tucker ones
  expect_true(any(codes %in% 2:7))
})

# The binding measures the common end (bounds only, the solver's
# multipliers pass) itself; its numbers must be those of the verdict's R
# code, and every other end is left to that code.
test_that("the binding's measures of a common end equal the verdict's own", {
  sides_of <- function(x, delta, lo, up)
    Rudirod:::.constraint_sides(x, delta, lo, up, NULL, numeric(0),
                                numeric(0), numeric(0), matrix(0, 0, length(x)),
                                numeric(0), numeric(0))
  # x, g, lower, upper, the solver's multipliers (lower, upper side of each
  # variable), f, f0
  cases <- list(
    free = list(x = c(1, 2), g = c(1e-9, -2e-9), lo = c(-Inf, -Inf),
                up = c(Inf, Inf), u = c(0, 0, 0, 0), f = 3, f0 = 10),
    lower = list(x = c(0, 2), g = c(0.5, 1e-9), lo = c(0, -1), up = c(Inf, 5),
                 u = c(0.5, 0, 0, 0), f = 1, f0 = 4),
    upper = list(x = c(1, 5), g = c(1e-8, -2), lo = c(-1, -1), up = c(2, 5),
                 u = c(0, 0, 0, 2), f = -7, f0 = -1),
    `lower near, not on` = list(x = c(1 + 1e-6, 3), g = c(0.25, -1e-9),
                                lo = c(1, 0), up = c(2, 4),
                                u = c(0.25, 0, 0, 0), f = 2, f0 = 9),
    `fixed variable` = list(x = c(2, 1), g = c(NaN, 1e-10), lo = c(2, 0),
                            up = c(2, 3), u = c(0.3, 0, 0, 0), f = 5, f0 = 6),
    `slightly infeasible` = list(x = c(-1e-9, 1), g = c(1, 0), lo = c(0, 0),
                                 up = c(1, 1), u = c(1, 0, 0, 0), f = 4,
                                 f0 = 4),
    `zero objective` = list(x = c(0, 1), g = c(0, 0), lo = c(0, 0),
                            up = c(1, 1), u = c(0, 0, 0, 0), f = 0, f0 = 0))
  for (nm in names(cases)) {
    k <- cases[[nm]]
    fixed <- k$lo == k$up
    delta <- Rudirod:::.variable_sizes(k$x, k$x)
    s <- sides_of(k$x, delta, k$lo, k$up)
    native <- .Call(Rudirod:::kkt_solver_pass, k$x, k$g, k$f, delta, k$f0,
                    s$value, s$lower, s$upper, s$size, s$reach, k$u, fixed,
                    1e-5, 1e-6)
    expect_false(is.null(native), info = nm)
    expect_identical(native, Rudirod:::.kkt_measures_r(
      k$x, k$g, k$f, delta, k$f0, s, k$u, fixed, 1e-5, 1e-6), info = nm)
  }
  # left to the R code: a test that fails, a multiplier that is not finite
  k <- cases$lower
  delta <- Rudirod:::.variable_sizes(k$x, k$x)
  s <- sides_of(k$x, delta, k$lo, k$up)
  for (t in list(list(g = c(0.5, 1), u = k$u), list(g = k$g, u = c(NA, 0, 0, 0)),
                 list(g = -k$g, u = -k$u)))
    expect_null(.Call(Rudirod:::kkt_solver_pass, k$x, t$g, k$f, delta, k$f0,
                      s$value, s$lower, s$upper, s$size, s$reach, t$u,
                      c(FALSE, FALSE), 1e-5, 1e-6))
})

test_that("a multiplier of an inequality side with the wrong sign is no proof", {
  # x1 on its lower bound 0 while f falls into the box (g1 = -0.5): the
  # solver's multiplier -0.5 would cancel the gradient; an equality's
  # multiplier of that sign does
  x <- c(0, 2)
  g <- c(-0.5, 1e-9)
  u <- c(-0.5, 0, 0, 0)
  for (up1 in c(Inf, 0)) {
    lo <- c(0, -1)
    up <- c(up1, 5)
    delta <- Rudirod:::.variable_sizes(x, c(1, 2))
    s <- Rudirod:::.constraint_sides(x, delta, lo, up, NULL, numeric(0),
                                     numeric(0), numeric(0),
                                     matrix(0, 0, 2), numeric(0), numeric(0))
    k <- Rudirod:::.kkt_measures(x, g, 1, delta, 4, s, u, lo == up, 1e-5, 1e-6)
    pass <- k[["stationarity"]] <= k[["stationarity.tol"]]
    expect_identical(pass, up1 == 0, info = paste("upper bound", up1))
  }
})

test_that("the variables' sizes follow their rules", {
  cases <- list(
    magnitudes = list(x = c(-2, 0.5), x0 = c(9, 9), f0 = NA, g0 = NULL,
                      want = c(2, 0.5)),
    `0 or not finite at x: the start's` =
      list(x = c(0, NaN, Inf), x0 = c(3, -4, NA), f0 = NA, g0 = NULL,
           want = c(3, 4, 4e-12)),
    `a location: f0 / |g0| ten times smaller` =
      list(x = c(2000, 1), x0 = c(1990, 1), f0 = 5, g0 = c(-1, 1),
           want = c(5, 1)),
    `no location without f0` =
      list(x = c(2000, 1), x0 = c(1990, 1), f0 = 0, g0 = c(-1, 1),
           want = c(2000, 1)),
    `all 0` = list(x = c(0, 0), x0 = c(0, 0), f0 = 1, g0 = c(1, 1),
                   want = c(1, 1)),
    `at least 1e-12 of the largest` =
      list(x = c(1e6, 1e-9), x0 = c(1, 1), f0 = NA, g0 = NULL,
           want = c(1e6, 1e-6)))
  for (nm in names(cases)) {
    k <- cases[[nm]]
    expect_identical(Rudirod:::.variable_sizes(k$x, k$x0, k$f0, k$g0),
                     k$want, info = nm)
  }
})

test_that("a differenced component whose slope hides under its curvature is unresolved", {
  # x1 of size 1e-8, the move of the test 20 (a thousandth of x2's size):
  # over it the slope 23 is below the curvature's part, but the parabola
  # still gains 2.3 of f = 6697 along x1
  f <- function(y) 6697 + 23 * y[1] + 60 * y[1]^2 + (y[2] - 2e4)^2
  x <- c(1e-8, 2e4)
  bad <- Rudirod:::.unresolved_components(c(TRUE, TRUE), x, c(1e-8, 2e4), f(x),
                                           c(-Inf, -Inf), c(Inf, Inf), f)
  expect_identical(as.integer(bad), 1L)
})
