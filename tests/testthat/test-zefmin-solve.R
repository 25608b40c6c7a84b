# Solves through zefmin(): constraints of each kind, gradients, caching.

test_that("unconstrained and bounded problems are solved", {
  res <- zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr)
  expect_equal(res$par, c(1, 1), tolerance = 1e-5)
  expect_true(res$convergence %in% 0:7)
  expect_equal(res$value, rosenbrock(res$par))
  bounded <- zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr, upper = c(0.5, Inf))
  expect_equal(bounded$par, c(0.5, 0.25), tolerance = 1e-6)
})

test_that("a given derivative is used and only the missing one is differenced", {
  res <- expect_silent(zefmin(c(-1.2, 1), rosenbrock))
  expect_equal(res$par, c(1, 1), tolerance = 1e-4)
  # min sum((x - 2)^2) subject to x1^2 + x2^2 <= 2: the solution is (1, 1).
  calls <- c(fn = 0, gr = 0, con = 0, jac = 0)
  counted <- function(f, key) function(x) {
    calls[[key]] <<- calls[[key]] + 1
    f(x)
  }
  fn <- counted(function(x) sum((x - 2)^2), "fn")
  gr <- counted(function(x) 2 * (x - 2), "gr")
  con <- counted(function(x) x[1]^2 + x[2]^2, "con")
  jac <- counted(function(x) matrix(2 * x, 1), "jac")
  solve <- function(...) {
    calls[] <<- 0
    res <- expect_silent(zefmin(c(0, 0), fn, ..., con.upper = 2))
    expect_equal(res$par, c(1, 1), tolerance = 1e-5)
    expect_true(res$success)
    calls
  }
  none <- solve(con = con)
  with_gr <- solve(gr, con = con)
  with_jac <- solve(con = con, con.jac = jac)
  expect_identical(none[c("gr", "jac")], c(gr = 0, jac = 0))
  expect_gt(with_gr[["gr"]], 1)
  expect_identical(with_gr[["jac"]], 0)
  expect_gt(with_jac[["jac"]], 1)
  expect_identical(with_jac[["gr"]], 0)
  # The objective is no longer differenced when gr is given, the
  # constraints not when con.jac is.
  expect_lt(with_gr[["fn"]], none[["fn"]] / 2)
  expect_lt(with_jac[["con"]], none[["con"]] / 2)
  # analyt = FALSE differences everything (gr and con.jac are called only
  # for the check of their shapes at par); TRUE needs every derivative.
  forced <- solve(gr, con = con, con.jac = jac, control = list(analyt = FALSE))
  expect_identical(forced[c("gr", "jac")], c(gr = 1, jac = 1))
  expect_error(zefmin(c(0, 0), fn, gr, con = con, con.upper = 2,
                      control = list(analyt = TRUE)),
               "'analyt' = TRUE needs 'gr' and, with nonlinear constraints, 'con.jac'")
})

test_that("linear and nonlinear constraints with two-sided bounds hold", {
  # min sum((x - 2)^2) with x1 + x2 + x3 = 3, 0 <= x1 - x2 <= 0.5 and
  # 1 <= x1^2 + x3^2 <= 1.9. Without the last one the optimum is (1, 1, 1)
  # with x1^2 + x3^2 = 2, so its upper bound is active, and so is x1 = x2:
  # the solution is (t, t, 3 - 2t) with t = (12 - sqrt(2)) / 10.
  f <- function(x) sum((x - 2)^2)
  g <- function(x) 2 * (x - 2)
  A <- rbind(c(1, 1, 1), c(1, -1, 0))
  con <- function(x) x[1]^2 + x[3]^2
  jac <- function(x) matrix(c(2 * x[1], 0, 2 * x[3]), 1)
  t <- (12 - sqrt(2)) / 10
  res <- zefmin(c(0.5, 0.5, 0.5), f, g, A = A, lin.lower = c(3, 0),
                lin.upper = c(3, 0.5), con = con, con.jac = jac,
                con.lower = 1, con.upper = 1.9)
  expect_equal(res$par, c(t, t, 3 - 2 * t), tolerance = 1e-7)
  expect_identical(res$convergence, 0L)
  # Multipliers on the active sides: the lower side of x1 - x2 (side 9) and
  # the upper side of the nonlinear constraint (side 12).
  expect_gt(res$solver$multipliers[9], 0)
  expect_gt(res$solver$multipliers[12], 0)
  expect_equal(res$solver$multipliers[c(10, 11)], c(0, 0))
  # The same with numerical derivatives.
  num <- zefmin(c(0.5, 0.5, 0.5), f, A = A, lin.lower = c(3, 0),
                lin.upper = c(3, 0.5), con = con, con.lower = 1,
                con.upper = 1.9)
  expect_equal(num$par, res$par, tolerance = 1e-6)
})

test_that("con and con.jac are called once per point", {
  points_con <- list()
  points_jac <- list()
  con <- function(x) {
    points_con[[length(points_con) + 1L]] <<- x
    c(x[1] + x[2], x[1] - x[2], x[1]^2)
  }
  jac <- function(x) {
    points_jac[[length(points_jac) + 1L]] <<- x
    rbind(c(1, 1), c(1, -1), c(2 * x[1], 0))
  }
  res <- zefmin(c(0.1, 0.1), function(x) sum((x - 3)^2), function(x) 2 * (x - 3),
                con = con, con.jac = jac, con.upper = c(2, 1, 4))
  expect_equal(res$par, c(1, 1), tolerance = 1e-6)
  repeated <- function(pts) {
    any(vapply(seq_along(pts)[-1], function(i) identical(pts[[i]], pts[[i - 1]]),
               logical(1)))
  }
  expect_true(length(points_con) > 2)
  expect_false(repeated(points_con))
  expect_false(repeated(points_jac))
})

test_that("a value that is not finite is a failed evaluation, not an error", {
  # Not defined left of 0; steps that reach there are shortened.
  f <- function(x) if (x[1] <= 0) NaN else -log(x[1]) + x[1]^2
  res <- zefmin(3, f, function(x) -1 / x[1] + 2 * x[1])
  expect_equal(res$par, sqrt(0.5), tolerance = 1e-5)
  # A constraint that fails away from the solution.
  con <- function(x) if (x[1] > 4) NaN else x[1]
  res2 <- zefmin(0, function(x) (x - 5)^2, function(x) 2 * (x - 5), con = con,
                 con.jac = function(x) 1, con.upper = 3)
  expect_equal(res2$par, 3, tolerance = 1e-6)
})

test_that("extra arguments reach every user function", {
  res <- zefmin(c(0, 0), function(x, centre) sum((x - centre)^2),
                function(x, centre) 2 * (x - centre),
                con = function(x, centre) x[1], con.jac = function(x, centre) c(1, 0),
                con.upper = 0.5, centre = c(1, 2))
  # the default Kuhn-Tucker tolerance epsx is 1e-5
  expect_equal(res$par, c(0.5, 2), tolerance = 1e-5)
})

test_that("a solve cannot be started from inside a running one", {
  inner <- function(info) {
    zefmin(1, function(x) x^2, function(x) 2 * x)
    TRUE
  }
  expect_error(zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr, callback = inner),
               "must not be called from a function that a running zefmin()",
               fixed = TRUE)
  # The refused call left the state alone; the next solve works.
  expect_equal(zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr)$par, c(1, 1),
               tolerance = 1e-5)
})
