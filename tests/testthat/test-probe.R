# No success at a point that is not a solution, whatever the start: small
# problems whose start once set a variable's size (a tiny or zero start,
# a far start, a large constant in f), each also in other units (x = k y:
# the variable in units k times larger; f times a factor). Each row gives
# the problem in y and whether the end must be a success at the optimum
# ("solve"; "solve_own": in its own units, elsewhere honest) or must not be
# a success anywhere away from it ("honest").

# The problem of `case` with its variables in units `k` (x = k * y) and
# its objective times `s`: par, fn, gr and the bounds in y.
in_units <- function(case, k = 1, s = 1) {
  k <- rep_len(k, length(case$par))
  out <- list(par = case$par / k,
              fn = function(y) s * case$fn(y * k),
              gr = if (!is.null(case$gr)) function(y) s * case$gr(y * k) * k,
              lower = if (!is.null(case$lower)) case$lower / k else -Inf,
              upper = if (!is.null(case$upper)) case$upper / k else Inf)
  if (!is.null(case[["con"]])) {
    out$con <- function(y) case$con(y * k)
    out$con.lower <- case$con.lower
    out$con.upper <- case$con.upper
  }
  out$control <- case$control
  if (!is.null(out$control$parscale))
    out$control$parscale <- out$control$parscale / k
  out$xstar <- if (!is.null(case$xstar)) case$xstar / k
  out
}

probe_cases <- list(
  tiny_start = list(
    par = c(1e-6, 0.5), fn = function(x) (x[1] - 1)^2 + (x[2] - 1)^2,
    gr = function(x) 2 * (x - 1), xstar = c(1, 1), want = "solve"),
  zero_start = list(
    par = c(1e-9, 0.5), fn = function(x) (x[1] - 1)^2 + (x[2] - 1)^2,
    xstar = c(1, 1), want = "solve"),
  unbounded = list(
    par = c(1, 1), fn = function(x) x[1] + x[2]^2, want = "honest"),
  unbounded_gr = list(
    par = c(1, 1), fn = function(x) x[1] + x[2]^2,
    gr = function(x) c(1, 2 * x[2]), control = list(scale = FALSE),
    want = "honest"),
  infeasible_near = list(
    par = c(100, 100), fn = function(x) sum(x^2) + 1,
    con = function(x) sum(x^2) + 0.01, con.lower = 0, con.upper = 0,
    want = "honest"),
  infeasible_far = list(
    par = c(1000, 1000), fn = function(x) sum(x^2) + 1,
    con = function(x) sum(x^2) + 0.01, con.lower = 0, con.upper = 0,
    want = "honest"),
  parscale_far_start = list(
    par = c(1e-3, 10), fn = function(x) 100 * x[2] + (x[1] - 1)^2,
    lower = c(0, 0), control = list(parscale = c(1e-3, 1)),
    xstar = c(1, 0), want = "honest"),
  # (with x in units 1e3 its x2 of 2e-9 lies below the smallest automatic
  # scale, 1e-8: the end is honest there, but no success)
  zero_residual_fail = list(
    par = c(1, 1),
    fn = function(x) (x[1] - 1e6)^2 + (x[2] - 2e-6)^2 + (x[1] * x[2] - 2)^2,
    xstar = c(1e6, 2e-6), want = "solve_own"),
  huge_start_value = list(
    par = c(0.5, 0), fn = function(x) 1e12 * (x[1] - 2e-6)^2 + (x[2] - 1)^2,
    lower = c(1e-6, -10), upper = c(1, 10), xstar = c(2e-6, 1),
    want = "solve"),
  huge_variable = list(
    par = 1e15, fn = function(x) (x / 1e15 - 2)^2, xstar = 2e15,
    want = "solve"),
  # (beside 1e10, the values' rounding of 2e-6 allows no closer x than
  # about its square root)
  large_constant = list(
    par = c(a = 0, b = 0), fn = function(x) 1e10 + sum((x - c(1, 2))^2),
    xstar = c(1, 2), xtol = 1e-3, want = "solve_own")
)

test_that("no success away from the optimum, in any units", {
  units <- list(list(k = 1, s = 1), list(k = 1e-3, s = 1),
                list(k = 1e3, s = 1e-4))
  for (name in names(probe_cases)) {
    case <- probe_cases[[name]]
    for (u in units) {
      info <- sprintf("%s, x in units %g, f times %g", name, u$k, u$s)
      p <- in_units(case, u$k, u$s)
      args <- p[c("par", "fn", "gr", "lower", "upper", "con", "con.lower",
                  "con.upper", "control")]
      args <- args[!vapply(args, is.null, TRUE)]
      r <- suppressWarnings(do.call(zefmin, args))
      at_optimum <- !is.null(p$xstar) &&
        isTRUE(all(abs(unname(r$par) - p$xstar) <=
                     (if (is.null(case$xtol)) 1e-4 else case$xtol) *
                       pmax(abs(p$xstar), 1e-12)))
      solve <- case$want == "solve" ||
        (case$want == "solve_own" && u$k == 1 && u$s == 1)
      if (solve) {
        expect_true(isTRUE(r$success) && at_optimum, info = info)
      } else {
        expect_false(isTRUE(r$success) && !at_optimum, info = info)
      }
    }
  }
})

test_that("descent without end is -11, not a success", {
  r <- zefmin(c(1, 1), function(x) x[1] + x[2]^2, function(x) c(1, 2 * x[2]),
              control = list(scale = FALSE))
  expect_false(r$success)
  expect_identical(r$convergence, -11L)
})

test_that("the probe's parabola: gain and step of a variable that never moved", {
  # x1 starts at its optimum 1, x2 sits at 1e-6 with its optimum at 1: the
  # first-order measure |L_2| * |x_2| = 2e-6 is tiny, the probe's step 1 is
  # a million times x_2
  x <- c(1, 1e-6)
  lag <- function(y) (y[1] - 1)^2 + (y[2] - 1)^2
  g <- c(0, 2 * (x[2] - 1))
  p <- Rudirod:::.probe_end(x, lag(x), g, g, abs(x), c(-Inf, -Inf),
                            c(Inf, Inf), c(FALSE, FALSE), lag,
                            c(FALSE, FALSE), lag0 = lag(x))
  expect_false(p$pass)
  expect_gt(p$step, 1e5)
  # the first look is too short to show the bend (its move 5e-5 is a
  # twenty-thousandth of the step); the second, a thousand times further,
  # finds the parabola: x2 still has 1 to go (the value at x is known)
  expect_equal(p$evaluations, 2L)
  expect_equal(p$sizes[2], 1, tolerance = 1e-3)
  expect_equal(p$better[1], 1)
  expect_gt(p$better[2], x[2])
  # at the optimum itself the probe passes without an evaluation
  p0 <- Rudirod:::.probe_end(c(1, 1), 0, c(0, 0), c(0, 0), c(1, 1),
                             c(-Inf, -Inf), c(Inf, Inf), c(FALSE, FALSE),
                             lag, c(FALSE, FALSE))
  expect_true(p0$pass)
  expect_equal(p0$evaluations, 0L)
})

test_that("a variable in an active row is judged by its parabola too", {
  # f = (x1 - 1)^2 + 1e-6 (x2 - 100)^2 + 10: x2 = 95 is 5 short of its
  # optimum, a gain of 2.5e-5; the probe's step (100) goes past the
  # parabola's minimum, so that its point lies higher than x: only the
  # parabola shows the gain, for a variable that a row involves as for any
  lag <- function(y) (y[1] - 1)^2 + 1e-6 * (y[2] - 100)^2 + 10
  x <- c(1, 95)
  g <- c(0, 2e-6 * (x[2] - 100))
  for (coupled in list(c(FALSE, FALSE), c(TRUE, TRUE))) {
    p <- Rudirod:::.probe_end(x, lag(x), g, g, c(1, 95), c(-Inf, -Inf),
                              c(Inf, Inf), c(FALSE, FALSE), lag, coupled)
    expect_false(p$pass, info = paste(coupled, collapse = " "))
  }
})

test_that("hostile scales give no success away from the optimum", {
  # a parscale of 1e-300 puts every start value at 2e-300, where the
  # differences see nothing; fnscale 1e10 with parscale 1e3 stops
  # Rosenbrock's run in its valley, 2e-8 of the start's value above 0
  f35 <- function(x) 9 - 8 * x[1] - 6 * x[2] - 4 * x[3] + 2 * x[1]^2 +
    2 * x[2]^2 + x[3]^2 + 2 * x[1] * x[2] + 2 * x[1] * x[3]
  rows <- list(
    list(run = function() zefmin(c(0.5, 0.5, 0.5), f35, lower = 0, A = c(1, 1, 2),
                                 lin.upper = 3, control = list(parscale = 1e-300)),
         xstar = c(4, 7, 4) / 9),
    list(run = function() zefmin(c(-2, 1), rosenbrock, rosenbrock_gr,
                                 lower = c(-Inf, -1.5),
                                 control = list(parscale = 1e3, fnscale = 1e10)),
         xstar = c(1, 1)))
  for (i in seq_along(rows)) {
    r <- suppressWarnings(rows[[i]]$run())
    far <- max(abs(unname(r$par) - rows[[i]]$xstar)) > 1e-4
    expect_false(isTRUE(r$success) && far, info = i)
  }
})

test_that("the probe takes at most n + 1 evaluations", {
  # five variables that each fail with a bend: one look each, and of their
  # confirmations only what the budget leaves (one); five failing without a
  # bend: their further looks likewise
  lag <- function(y) sum((y - 1)^2)
  x <- rep(0, 5)
  g <- 2 * (x - 1)
  none <- rep(FALSE, 5)
  p <- Rudirod:::.probe_end(x, lag(x), g, g, rep(1, 5), rep(-Inf, 5),
                            rep(Inf, 5), none, lag, none, lag0 = lag(x))
  expect_false(p$pass)
  expect_lte(p$evaluations, 6L)
  flat <- function(y) -sum(y)
  p <- Rudirod:::.probe_end(x, 1, rep(-1, 5), rep(-1, 5), rep(1, 5),
                            rep(-Inf, 5), rep(Inf, 5), none, flat, none,
                            lag0 = 0)
  expect_false(p$pass)
  expect_lte(p$evaluations, 6L)
})
