# Automatic scaling: problems in the units users write them in, and results
# in those units.

# HS71 (f* = 17.0140173), optionally in other units: variables y = xs * x,
# objective fs * f, constraints cs * c. The derivatives follow by the chain
# rule, and the multipliers of the rescaled problem are those of HS71 times
# fs / cs (the bounds: fs / xs).
hs071 <- function(fs = 1, cs = c(1, 1), xs = rep(1, 4)) {
  f <- function(x) x[1] * x[4] * (x[1] + x[2] + x[3]) + x[3]
  g <- function(x) c(x[4] * (2 * x[1] + x[2] + x[3]), x[1] * x[4],
                     x[1] * x[4] + 1, x[1] * (x[1] + x[2] + x[3]))
  cf <- function(x) c(prod(x), sum(x^2))
  cj <- function(x) rbind(c(x[2] * x[3] * x[4], x[1] * x[3] * x[4],
                            x[1] * x[2] * x[4], x[1] * x[2] * x[3]), 2 * x)
  list(par = xs * c(1, 5, 5, 1), fn = function(y) fs * f(y / xs),
       gr = function(y) fs * g(y / xs) / xs,
       con = function(y) cs * cf(y / xs),
       con.jac = function(y) sweep(cs * cj(y / xs), 2, xs, "/"),
       lower = xs, upper = 5 * xs, con.lower = cs * c(25, 40),
       con.upper = cs * c(Inf, 40))
}

solve_problem <- function(p, ...) {
  do.call(zefmin, c(p[c("par", "fn", "gr", "lower", "upper", "con",
                        "con.jac", "con.lower", "con.upper")], list(...)))
}

test_that("problems in natural units, small objectives and wide ranges are solved", {
  # Without scaling each of them ended off the solution (the first three
  # even with a "success": the absolute Kuhn-Tucker test of a small
  # gradient holds anywhere near it), or with code -2.
  r2 <- sqrt(2)
  i4 <- 1:4
  S <- 1e-4 * tcrossprod(0.5 + 0.1 * i4) + diag((0.005 + 0.001 * i4)^2)
  mu <- 1e-4 * (1 + 0.5 * i4)
  xs <- c(1e4, 1, 1e-4)
  hs065 <- function(y) {
    x <- y / xs
    (x[1] - x[2])^2 + (x[1] + x[2] - 10)^2 / 9 + (x[3] - 5)^2
  }
  cases <- list(
    list(what = "HS71 with its objective times 1e-8", fstar = 1.70140173e-7,
         solve = function() solve_problem(hs071(fs = 1e-8))),
    list(what = "a portfolio's variance (size 1e-4)", fstar = 8.313205e-5,
         solve = function() zefmin(
           rep(0.25, 4), function(w) sum(w * (S %*% w)),
           function(w) drop(2 * S %*% w), lower = 0, upper = 0.5,
           A = rbind(rep(1, 4), mu), lin.lower = c(1, 1.1 * mean(mu)),
           lin.upper = c(1, Inf))),
    list(what = "HS65 with variables times 1e4, 1, 1e-4", fstar = 0.9535288567,
         solve = function() zefmin(
           xs * c(-4.5, 5, 0), hs065, lower = xs * c(-4.5, -4.5, -5),
           upper = xs * c(4.5, 4.5, 5),
           con = function(y) 48 - sum((y / xs)^2), con.lower = 0)),
    list(what = "a three-bar truss with its stresses in Pa, values only",
         fstar = 263.8958434,
         solve = function() zefmin(
           c(0.5, 0.5), function(x) (2 * r2 * x[1] + x[2]) * 100,
           lower = 0, upper = 1, con.upper = 2e7, con = function(x) {
             v <- r2 * x[1]^2 + 2 * x[1] * x[2]
             2e7 * c((r2 * x[1] + x[2]) / v, x[2] / v, 1 / (r2 * x[2] + x[1]))
           })),
    # -sum(log x) from far outside the budget: the infeasibility phase put
    # x on the bound 0, where the objective is log 0, and ended with -9
    list(what = "a log objective from a far infeasible start", fstar = log(40320),
         solve = function() zefmin(
           rep(100, 8), function(x) -sum(log(x)), function(x) -1 / x,
           lower = 0, A = matrix(1:8, 1), lin.upper = 8))
  )
  for (cs in cases) {
    res <- cs$solve()
    expect_true(res$success, info = cs$what)
    expect_equal(res$value, cs$fstar, tolerance = 1e-7, info = cs$what)
  }
})

test_that("gradient, multipliers and Hessian come back in the user's units", {
  # HS71 itself without scaling, and in units that the scaling has to undo
  fs <- 1e-6
  cs <- c(1e-5, 1e4)
  xs <- c(1e3, 1, 1e-3, 1)
  base <- solve_problem(hs071(), control = list(scale = FALSE, hessian = TRUE))
  snaps <- list()
  res <- solve_problem(hs071(fs, cs, xs), control = list(hessian = TRUE),
                       callback = function(info) {
                         snaps[[length(snaps) + 1L]] <<- info
                         TRUE
                       })
  expect_true(base$success && res$success)
  # every kind of factor is at work
  k <- res$scaling
  expect_true(k$objective > 1 && all(k$nonlinear != 1) &&
                all(k$parscale[c(1, 3)] != 1))
  expect_equal(res$par, xs * base$par, tolerance = 1e-5)
  expect_equal(res$value, fs * base$value, tolerance = 1e-7)
  expect_equal(res$solver$gradient, fs * base$solver$gradient / xs, tolerance = 1e-5)
  expect_equal(res$multipliers$nonlinear, fs * base$multipliers$nonlinear / cs,
               tolerance = 1e-5)
  expect_equal(res$multipliers$par, fs * base$multipliers$par / xs,
               tolerance = 1e-5)
  expect_equal(res$solver$hessian, fs * base$solver$hessian / as.vector(xs %o% xs),
               tolerance = 1e-4)
  expect_equal(res$history$fx[nrow(res$history)], res$value)
  # the callback's snapshots are in the same units: the last one is at the
  # final point, where the run ended by the Kuhn-Tucker test
  last <- snaps[[length(snaps)]]
  expect_equal(res$convergence, 0L)
  expect_equal(last$par, res$par)
  expect_equal(last$solver$gradient, res$solver$gradient)
  expect_equal(last$value, res$value)

  # the variables alone in other units, with parscale undoing them exactly:
  # the solver runs the same steps, and every figure transforms exactly,
  # the quasi-Newton factor and the penalty weights included
  same <- solve_problem(hs071(xs = xs),
                        control = list(scale = FALSE, parscale = xs, hessian = TRUE))
  side <- rep(c(1 / xs, 1, 1), each = 2)
  expect_identical(same$steps, base$steps)
  expect_equal(same$par, xs * base$par, tolerance = 1e-12)
  expect_equal(same$solver$gradient, base$solver$gradient / xs, tolerance = 1e-10)
  expect_equal(same$solver$multipliers, base$solver$multipliers * side, tolerance = 1e-10)
  expect_equal(same$solver$penalty.weights, base$solver$penalty.weights * side,
               tolerance = 1e-10)
  expect_equal(same$solver$quasi.newton.factor,
               base$solver$quasi.newton.factor / rep(xs, each = 4), tolerance = 1e-10)
  expect_equal(same$solver$hessian, base$solver$hessian / as.vector(xs %o% xs),
               tolerance = 1e-6)
  expect_equal(same$history$fx, base$history$fx, tolerance = 1e-12)
})

test_that("the automatic variable scales follow the sizes that par and the box show", {
  # size: |par| strictly inside the bounds, else the larger bound of a
  # finite box (also for a start a hundred times below it); scaled when
  # outside [0.01, 100]
  par <- c(5e3, 2e-3, 1e-8, 0, 0, 150, 3, 0, 1e-4, 5e-6)
  lower <- c(-Inf, -Inf, 1e-8, -5e-4, 0, 145, 0, -1e6, 0, 0)
  upper <- c(Inf, Inf, Inf, 5e-4, Inf, 162, 10, 1e6, 0.2, 1e-3)
  # (the gradient given, 0 at this start: the objective's sensitivity, which
  # differences at a stationary start would only guess, changes nothing)
  res <- zefmin(par, function(x) sum((x - par)^2), function(x) 2 * (x - par),
                lower = lower, upper = upper, control = list(iterma = 1))
  expect_equal(unname(res$scaling$parscale),
               c(5e3, 2e-3, 1, 5e-4, 1, 150, 1, 1e6, 1, 1e-3))
  # a given parscale (optim's meaning: the solver works on par / parscale)
  # is taken as it is, with scaling on or off
  for (s in c(TRUE, FALSE)) {
    res <- zefmin(par, function(x) sum((x - par)^2), lower = lower, upper = upper,
                  control = list(iterma = 1, scale = s, parscale = 2))
    expect_equal(unname(res$scaling$parscale), rep(2, 10))
  }
  off <- zefmin(par, function(x) sum((x - par)^2), lower = lower, upper = upper,
                control = list(iterma = 1, scale = FALSE))
  expect_true(all(off$scaling$parscale == 1) && off$scaling$objective == 1)
  expect_error(zefmin(par, sum, control = list(parscale = c(1, 2))),
               "control 'parscale' must have length 1 or 10 (the number of variables), not 2",
               fixed = TRUE)
  expect_error(zefmin(1, sum, upper = 1e16, control = list(parscale = 1e-5)),
               "control 'parscale' puts a bound of variable 1 at or beyond 1e20",
               fixed = TRUE)
})

test_that("scaled variables stay inside the bounds and run off only at 1e19 scales", {
  # the solver's point times parscale is kept in the box against rounding
  # ((0.7 / 0.3) * 0.3 is above 0.7)
  outside <- 0L
  f <- function(x) {
    if (any(x < 0.1 | x > 0.7)) outside <<- outside + 1L
    sum((x - 1)^2)
  }
  res <- zefmin(c(0.3, 0.3), f, lower = 0.1, upper = 0.7,
                control = list(parscale = 0.3))
  expect_identical(outside, 0L)
  expect_equal(res$par, c(0.7, 0.7))
  # an objective unbounded below: the stand-in for infinity is 1e19 scales
  res <- zefmin(c(0.5, 0.5), function(x) -sum(x^2), function(x) -2 * x,
                control = list(parscale = 1e-3))
  expect_identical(res$convergence, -11L)
  expect_true(any(abs(res$par) >= 1e16))
})

test_that("the slopes of values-only functions at the start cost nothing", {
  # the scaling's differences at the start point are those the solver's
  # first gradient needs: with factors of 1 the calls are the same as
  # without scaling
  calls <- 0L
  fn <- function(x) {
    calls <<- calls + 1L
    sum((x - 2)^2) + x[1] * x[2]
  }
  count <- function(...) {
    calls <<- 0L
    res <- zefmin(c(0.5, 1, 1.5), fn, lower = c(0, 0, 1.5), con = function(x) sum(x^2),
                  con.upper = 10, ...)
    expect_true(res$success)
    calls
  }
  for (dt in 1:3) {
    on <- count(control = list(difftype = dt))
    expect_identical(on, count(control = list(difftype = dt, scale = FALSE)),
                     info = dt)
  }
})

test_that("a start far from the solution's sizes is followed by a run with the end point's scales", {
  # Powell's badly scaled function: the minimiser (1.1e-5, 9.1) from (0, 1),
  # where nothing shows the first variable's size
  f <- function(x) (1e4 * x[1] * x[2] - 1)^2 + (exp(-x[1]) + exp(-x[2]) - 1.0001)^2
  g <- function(x) {
    a <- 1e4 * x[1] * x[2] - 1
    b <- exp(-x[1]) + exp(-x[2]) - 1.0001
    c(2 * a * 1e4 * x[2] - 2 * b * exp(-x[1]), 2 * a * 1e4 * x[1] - 2 * b * exp(-x[2]))
  }
  r <- zefmin(c(0, 1), f, g)
  expect_true(r$success)
  expect_true(r$scaling$rescaled)
  expect_equal(unname(r$scaling$first.parscale), c(1, 1))
  expect_lt(r$scaling$parscale[[1]], 1e-3)
  expect_lt(r$value, 1e-6)
  expect_equal(nrow(r$history), r$steps)
  expect_identical(r$history$step.nr, as.double(seq_len(r$steps)))
  # the history marks the second run's steps
  expect_identical(sort(unique(r$history$run)), 1:2)
  first_steps <- sum(r$history$run == 1L)
  expect_identical(r$history$run, rep(1:2, c(first_steps, r$steps - first_steps)))
  # with the scales given, or without scaling, one run only
  for (ctl in list(list(scale = FALSE), list(parscale = c(1, 1)))) {
    once <- zefmin(c(0, 1), f, g, control = ctl)
    expect_false(once$scaling$rescaled)
    expect_identical(unique(once$history$run), 1L)
  }
})

test_that("a second run goes on from the first: steps, callback, report files, warnings", {
  f <- function(x) (1e4 * x[1] * x[2] - 1)^2 + (exp(-x[1]) + exp(-x[2]) - 1.0001)^2
  g <- function(x) {
    a <- 1e4 * x[1] * x[2] - 1
    b <- exp(-x[1]) + exp(-x[2]) - 1.0001
    c(2 * a * 1e4 * x[2] - 2 * b * exp(-x[1]), 2 * a * 1e4 * x[1] - 2 * b * exp(-x[2]))
  }
  seen <- numeric(0)
  dir <- tempfile("zefmin-runs")
  dir.create(dir)
  old <- setwd(dir)
  on.exit(setwd(old), add = TRUE)
  # a delmin above the cap warns in each run: once in the result
  warnings <- character(0)
  r <- withCallingHandlers(
    zefmin(c(0, 1), f, g, name = "powell", control = list(delmin = 0.5),
           callback = function(info) {
             seen <<- c(seen, info$steps)
             TRUE
           }),
    warning = function(w) {
      warnings <<- c(warnings, conditionMessage(w))
      invokeRestart("muffleWarning")
    })
  expect_true(r$scaling$rescaled)
  # the second run's steps are numbered on from the first's
  first_steps <- sum(r$history$run == 1L)
  expect_identical(seen, as.double(seq_along(seen)))
  expect_gt(length(seen), first_steps)
  expect_length(grep("delmin", warnings), 1L)
  # both runs in the protocol file, each under its banner
  pro <- readLines("powellxx.pro")
  expect_length(grep("^zefmin: SQP method", pro), 2L)
  expect_length(grep("Second run of zefmin", pro), 1L)
})

test_that("a likelihood in the units of its data is solved whatever the scaling", {
  # Gamma likelihood of waiting times in seconds (the quantiles of a gamma
  # distribution with rate 0.004): the rate's optimum is 0.004, its start 1.
  # The maximum likelihood estimate solves log(a) - digamma(a) =
  # log(mean(y)) - mean(log(y)), rate = a / mean(y).
  y <- stats::qgamma(stats::ppoints(500), shape = 2.5, rate = 0.004)
  a <- stats::uniroot(function(a) log(a) - digamma(a) -
                        (log(mean(y)) - mean(log(y))), c(0.1, 100),
                      tol = 1e-14)$root
  nll <- function(p) -sum(stats::dgamma(y, shape = p[["shape"]],
                                        rate = p[["rate"]], log = TRUE))
  start <- c(shape = 1, rate = 1)
  for (ctl in list(list(), list(scale = FALSE), list(parscale = c(1, 1)))) {
    r <- zefmin(start, nll, lower = c(1e-6, 1e-9), control = ctl)
    expect_true(r$success)
    expect_equal(unname(r$par), c(a, a / mean(y)), tolerance = 1e-5)
  }
})

test_that("the automatic scales take no size from what does not show one", {
  ps <- function(x, lo, up, start = TRUE) Rudirod:::.auto_parscale(x, lo, up, start)
  rows <- list(
    # a start far inside a large box: neither its value nor the box
    list(1, 0, 1e5, TRUE, 1),
    # a small start just above a bound is a start on it
    list(1e-3, 0, Inf, TRUE, 1),
    # an end that converges to a bound is no size either
    list(1.8e-4, 0, Inf, FALSE, 1),
    # a value inside its box, and an unbounded one, are their sizes
    list(5e3, 0, 1e4, TRUE, 5e3),
    list(1920, -Inf, Inf, TRUE, 1920),
    list(2e-3, -Inf, Inf, FALSE, 2e-3))
  for (r in rows)
    expect_equal(ps(r[[1]], r[[2]], r[[3]], r[[4]]), r[[5]],
                 info = paste(unlist(r[1:4]), collapse = " "))
})

test_that("a huge objective comes down by its value, a large constant does not", {
  # an objective of 1e16 whose changes are of its size comes down to 1e4;
  # the same size from a constant added to a small objective stays
  base <- list(ps = c(1, 1), scaled_x = FALSE, lo = c(-Inf, -Inf), up = c(Inf, Inf))
  ctrl <- zefmin_control()
  s <- Rudirod:::.function_factors(base, c(1, 1), c(-Inf, -Inf), c(Inf, Inf), ctrl,
                                   NULL, 1e16, c(1e16, 1e15), NULL, NULL, NULL,
                                   numeric(0), numeric(0))
  expect_equal(s$sf, 1e-12)
  s <- Rudirod:::.function_factors(base, c(1, 1), c(-Inf, -Inf), c(Inf, Inf), ctrl,
                                   NULL, 1e16, c(2, 3), NULL, NULL, NULL,
                                   numeric(0), numeric(0))
  expect_equal(s$sf, 1)
})

test_that("bounds in the scaled variables keep no bound as none", {
  # a bound at or beyond the solver's 1e20 is no bound of its sign, NA
  # stays NA, the others are divided by the variable's scale
  b <- .Call(Rudirod:::scaled_bounds, c(NA, -1e20, 4, -Inf),
             c(1e20, 3e30, NA, 6), c(2, 1e-8, 4, 3))
  expect_identical(b, list(lower = c(NA, -Inf, 1, -Inf),
                           upper = c(Inf, Inf, NA, 2)))
})

test_that("the objective's sensitivity overrules a start value that sets no size", {
  # ps: the scales of the start's values; g: the gradient there
  cases <- list(
    # a weight started at 1e-6 whose gradient is that of its neighbours:
    # the scale 1e-6 was an accident; its sensitivity size is 1 / 2 (the
    # median change 1 over |g_1|)
    tiny = list(ps = c(1e-6, 1, 1), x = c(1e-6, 0.5, 2), g = c(-2, 1, 3),
                lo = -Inf, up = Inf, want = c(0.5, 1, 1)),
    # a variable in units of 1e-4 that started at its size: it stays
    small_units = list(ps = c(1e-4, 1, 1), x = c(1e-4, 0.5, 2),
                       g = c(-2e4, 1, 3), lo = -Inf, up = Inf,
                       want = c(1e-4, 1, 1)),
    # one at 2.5e-4 just below its bound 6e-4 (its value sets no size) whose
    # gradient shows units of about 1e-4
    near_bound = list(ps = c(1, 1, 1), x = c(2.5e-4, 0.5, 2),
                      g = c(1e4, 1, 3), lo = -Inf, up = c(6e-4, Inf, Inf),
                      want = c(3e-4, 1, 1)),
    # a value of 0.013 (in the band that keeps the scale 1) of a variable
    # whose sensitivity size is 1e4
    in_band = list(ps = c(1, 1, 1), x = c(0.013, 0.5, 2), g = c(1e-4, 1, 3),
                   lo = -Inf, up = Inf, want = c(1e4, 1, 1)),
    # an ordinary value whose gradient is large keeps its size
    steep = list(ps = c(1, 1, 1), x = c(0.5, 0.5, 2), g = c(1e4, 1, 3),
                 lo = -Inf, up = Inf, want = c(1, 1, 1)))
  for (name in names(cases)) {
    cs <- cases[[name]]
    ps <- Rudirod:::.sensitive_parscale(cs$ps, cs$x, rep_len(cs$lo, 3),
                                        rep_len(cs$up, 3), cs$g)
    expect_equal(ps, cs$want, tolerance = 1e-12, info = name)
  }
})

test_that("a start coordinate near zero does not hide its variable", {
  # with the scale 1e-6 from its start the solver sees a gradient of 2e-6
  r <- zefmin(c(1e-6, 0.5), function(x) (x[1] - 1)^2 + (x[2] - 1)^2,
              function(x) 2 * (x - 1))
  expect_true(r$success)
  expect_equal(unname(r$par), c(1, 1), tolerance = 1e-6)
  expect_false(r$scaling$rescaled)
})

test_that("a rate that ends at the small end of a wide box is rescaled by its value", {
  # a cure-rate Weibull likelihood in seconds: the rate's optimum 1.97e-6
  # sits just above its bound 1e-6 in the box [1e-6, 1], which gives it the
  # scale 1. The end used to count as one on its way to the bound, so the
  # end's sizes confirmed that scale, and the run ended -2 short of the
  # optimum without a second run
  i <- seq_len(60)
  t <- (-log(((i * 37) %% 60 + 0.5) / 60))^(1 / 1.3) / 2e-6
  d <- as.numeric(i %% 4 != 0 & t < 1.5e6)
  t[d == 0] <- pmin(t[d == 0], 1.5e6)
  t[i %% 4 == 0] <- 1.5e6
  nll <- function(p) {
    z <- (p[3] * t)^p[2]
    -sum(d * (log(1 - p[1]) + log(p[2] * p[3]) + (p[2] - 1) * log(p[3] * t) -
                z) + (1 - d) * log(p[1] + (1 - p[1]) * exp(-z)))
  }
  res <- zefmin(c(0.5, 1, 0.5), nll, lower = c(0.01, 0.2, 1e-6),
                upper = c(0.99, 5, 1))
  expect_true(res$success)
  # (the optimum by a derivative-free solver to 1e-14)
  expect_equal(res$value, 660.7520, tolerance = 1e-7)
  expect_equal(res$par[3], 1.974915e-06, tolerance = 1e-5)
})
