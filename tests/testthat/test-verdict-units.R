# The verdict is judged at the returned point in the problem as the user
# writes it: the solver's scaling (automatic, parscale, scale = FALSE) and
# bounds that are not active do not change it, and no unit makes a point
# that is not a solution a success.

f0 <- function(x) (x[1] - 1)^2 + (x[2] - 2)^2
g0 <- function(x) 2 * (x - c(1, 2))

test_that("extreme units end without a success away from the optimum", {
  # (the true gradient at the start (-1, -1) has norm 7.2)
  # (far from (1, 2), or for the variable in units of 1e15 from 2e15)
  far <- function(r, xstar = c(1, 2), unit = 1)
    sqrt(sum((unname(r$par) - xstar)^2)) > 1e-3 * unit
  rows <- list(
    list("fnscale 1e14", function() zefmin(c(-1, -1), f0, g0, control = list(fnscale = 1e14))),
    list("fnscale 1e300", function() zefmin(c(-1, -1), f0, g0, control = list(fnscale = 1e300))),
    list("fnscale -1e300", function() zefmin(c(-1, -1), f0, g0, control = list(fnscale = -1e300))),
    list("parscale 1e-6", function() zefmin(c(-1, -1), f0, g0, control = list(parscale = 1e-6))),
    list("parscale 1e-10, no scaling", function()
      zefmin(c(-1, -1), f0, g0, control = list(parscale = 1e-10, scale = FALSE))),
    # (beside 1e12 or 1e15 the values' rounding allows x no closer than the
    # square root of their rounding, 1.5e-2 or 0.5)
    list("1e12 + f0, values only", function() zefmin(c(-1, -1), function(x) 1e12 + f0(x)),
         0.05),
    list("1e15 + f0, values only", function() zefmin(c(-1, -1), function(x) 1e15 + f0(x)),
         1),
    list("1e-300 f0", function() zefmin(c(-1, -1), function(x) 1e-300 * f0(x),
                                        function(x) 1e-300 * g0(x))),
    list("x in units of 1e15", function() zefmin(1e15, function(x) (x / 1e15 - 2)^2)))
  for (row in rows) {
    r <- suppressWarnings(row[[2]]())
    big <- length(r$par) == 1L
    unit <- if (big) 1e15 else if (length(row) > 2L) row[[3]] / 1e-3 else 1
    if (far(r, if (big) 2e15 else c(1, 2), unit)) {
      expect_false(r$success, label = row[[1]])
      expect_false(r$convergence %in% 0:1, label = row[[1]])
    } else {
      expect_true(r$success, label = row[[1]])
    }
  }
})

test_that("a Kuhn-Tucker end of the solver that fails the test says why", {
  # a variable scale that hides x1's gradient (-0.43 at the end)
  r <- zefmin(c(1e-3, 0), function(x) 100 * x[2] + (x[1] - 1)^2,
              function(x) c(2 * (x[1] - 1), 100), lower = c(0, 0),
              control = list(parscale = c(1e-3, 1)))
  expect_true(!r$success || abs(r$par[1] - 1) < 1e-4)
  if (!r$success) {
    expect_identical(r$convergence, -14L)
    expect_match(r$message, "solver's units only")
    expect_gt(r$kkt[["stationarity"]], r$kkt[["stationarity.tol0"]])
    expect_output(print(r), "not stationary relative to the problem's\\s+own\\s+sizes")
  }
  # differences that round to nothing at the objective's size: -15 where
  # the user fixed their accuracy ('epsfcn'); by default the run is
  # differenced again with the accuracy that the rounding shows, and solves
  r <- zefmin(c(-1, -1), function(x) 1e12 + f0(x), control = list(epsfcn = 1e-16))
  expect_identical(r$convergence, -15L)
  expect_identical(r$kkt[["unresolved"]], 2)
  expect_output(print(r), "cannot resolve its gradient")
  r <- zefmin(c(-1, -1), function(x) 1e12 + f0(x))
  expect_true(r$success)
  expect_equal(unname(r$par), c(1, 2), tolerance = 0.05)
})

test_that("flat differences at a minimum of high order, or of a variable fn ignores, are resolved", {
  # (x - 1)^6 is flat at its minimum to the differences; the third variable
  # does not enter fn at all
  f6 <- function(x) (x[1] - 1)^2 + (x[2] - 1)^6 + 0 * x[3]
  r <- zefmin(c(3, 2, 5), f6)
  expect_true(r$success)
  expect_identical(r$kkt[["unresolved"]], 0)
})

test_that("a constraint at the solver's stand-in for infinity is no solution", {
  # min x1 subject to x2 >= x1^3 and x2 <= 0 has no minimum
  r <- zefmin(c(0, -1), function(x) x[1], function(x) c(1, 0),
              con = function(x) c(x[2] - x[1]^3, x[2]),
              con.jac = function(x) rbind(c(-3 * x[1]^2, 1), c(0, 1)),
              con.lower = c(0, -Inf), con.upper = c(Inf, 0))
  expect_false(r$success)
  expect_false(r$convergence %in% 0:1)
})

test_that("the same point under other scalings and inactive bounds gets one verdict", {
  # a logistic growth fit: K in millions, r per year, t0 a calendar year
  yy <- as.numeric(datasets::uspop)
  tt <- as.numeric(stats::time(datasets::uspop))
  fm <- function(p) sum((yy - p[1] / (1 + exp(-p[2] * (tt - p[3]))))^2)
  start <- c(K = 300, r = 0.02, t0 = 1920)
  lower <- c(10, 1e-4, 1800)
  upper <- c(2000, 1, 2100)
  free <- zefmin(start, fm)
  boxed <- zefmin(start, fm, lower = lower, upper = upper)
  expect_equal(boxed$value, free$value, tolerance = 1e-7)
  expect_true(free$success)
  expect_true(boxed$success)
  # started at the optimum, under every scaling, with and without the box
  settings <- list(list(), list(scale = FALSE), list(parscale = c(100, 0.01, 10)),
                   list(parscale = 1))
  for (ctl in settings) for (box in c(FALSE, TRUE)) {
    at <- if (box) zefmin(free$par, fm, lower = lower, upper = upper, control = ctl) else
      zefmin(free$par, fm, control = ctl)
    expect_true(at$success, label = paste(names(ctl), unlist(ctl), box, collapse = " "))
  }
})

test_that("a failed step-size selection after a promising direction is no success", {
  # a is 1 at the start and 7500 at the solution, where the objective is
  # 0.125; at a = 1 its slope times the variable's size is within the test's
  # tolerance, but the solver's last direction promised more, and the step
  # size selection failed there
  fn <- function(x) 1e-8 * (x[1] - 1e4)^2 + 1e6 * (x[2] - 1e-3)^2
  gr <- function(x) c(2e-8 * (x[1] - 1e4), 2e6 * (x[2] - 1e-3))
  r <- zefmin(c(1, 1), fn, gr, con = function(x) x[1] / 1e4 + x[2] * 1e3,
              con.upper = 1.5)
  expect_true(r$success)
  expect_equal(r$value, 0.125, tolerance = 1e-6)
})
