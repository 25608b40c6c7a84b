# The evaluation protocol between the solver and the user's evaluation
# function, through real R closures.

test_that("every evaluation receives (mode, function number, point)", {
  seen <- list()
  ev <- function(v) {
    seen[[length(seen) + 1L]] <<- v
    x <- v[-(1:2)]
    if (v[2] == 0) {
      if (v[1] == 0) sum((x - c(1, 2))^2) else 2 * (x - c(1, 2))
    } else {
      if (v[1] == 0) x[1] + x[2] else c(1, 1)
    }
  }
  # One nonlinear constraint x1 + x2 <= 2 (active at the solution).
  res <- direct_call(c(0, 0), ev, nonlin = 1L, lower = c(-Inf, -Inf, -Inf),
                     upper = c(Inf, Inf, 2))
  expect_true(all(vapply(seen, length, 1L) == 4L))
  modes <- vapply(seen, `[`, 0, 1L)
  which <- vapply(seen, `[`, 0, 2L)
  expect_setequal(unique(modes), c(0, 1))
  expect_setequal(unique(which), c(0, 1))
  # The first evaluation is a value at the start point.
  expect_identical(seen[[1]][-(1:2)], c(0, 0))
  expect_equal(res$par, c(0.5, 1.5), tolerance = 1e-6)
})

# A failure at the start point ends the run before its first step, which
# the result builder reports as an error of class "zefmin_no_steps".
no_steps <- "call_zefmin(): zefmin terminates without any iterations"

test_that("the error indicator marks a point as failed only when above 0", {
  run_with_indicator <- function(ind) {
    ev <- function(v) {
      x <- v[-(1:2)]
      if (v[1] == 0) c(sum((x - 1)^2), ind) else 2 * (x - 1)
    }
    direct_call(c(3, 3), ev)
  }
  for (ind in c(0.5, 1)) {
    expect_error(run_with_indicator(ind), no_steps, fixed = TRUE,
                 class = "zefmin_no_steps", info = ind)
  }
  for (ind in c(0, -1, NaN)) {
    expect_equal(run_with_indicator(ind)$par, c(1, 1), tolerance = 1e-6,
                 info = ind)
  }
})

test_that("a failed constraint at the start point ends the run at once", {
  ev <- function(v) {
    x <- v[-(1:2)]
    if (v[2] == 0) {
      if (v[1] == 0) sum(x^2) else 2 * x
    } else {
      if (v[1] == 0) c(x[1], 1) else c(1, 0)
    }
  }
  expect_error(direct_call(c(1, 1), ev, nonlin = 1L, lower = c(-Inf, -Inf, 0),
                           upper = c(Inf, Inf, Inf)),
               no_steps, fixed = TRUE, class = "zefmin_no_steps")
})

test_that("answers of the wrong shape are errors, integer answers are accepted", {
  grad_of_length <- function(len) {
    function(v) {
      x <- v[-(1:2)]
      if (v[1] == 0) sum(x^2) else rep(1, len)
    }
  }
  expect_error(direct_call(c(1, 1), grad_of_length(3)),
               "fn: # of elements of gradient must equal to 2", fixed = TRUE)
  expect_error(direct_call(c(1, 1), function(v) numeric(0)),
               "fn: the evaluation function returned no value", fixed = TRUE)
  expect_error(direct_call(c(1, 1), function(v) "1"),
               "fn: the evaluation function must return a number",
               fixed = TRUE)
  con_grad_bad <- function(v) {
    x <- v[-(1:2)]
    if (v[2] == 0) {
      if (v[1] == 0) sum(x^2) else 2 * x
    } else {
      if (v[1] == 0) x[1] else 1
    }
  }
  expect_error(direct_call(c(1, 1), con_grad_bad, nonlin = 1L,
                           lower = c(-Inf, -Inf, 0.5), upper = rep(Inf, 3)),
               "constraint #1: length of gradient vector must equal to 2",
               fixed = TRUE)
  # min x1 + x2 on [0, 1]^2 with an integer gradient.
  ev_int <- function(v) {
    x <- v[-(1:2)]
    if (v[1] == 0) sum(x) else c(1L, 1L)
  }
  res <- direct_call(c(0.5, 0.5), ev_int, lower = c(0, 0), upper = c(1, 1))
  expect_equal(res$par, c(0, 0), tolerance = 1e-8)
  ev_int_value <- function(v) {
    x <- v[-(1:2)]
    if (v[1] == 0) 1L else c(0, 0)
  }
  expect_identical(direct_call(c(0.5, 0.5), ev_int_value)$fx, 1)
})

test_that("fnscale divides the objective: -1 maximises, the list gives f", {
  # maximise 5 - sum((x - 1)^2)
  ev <- function(v) {
    x <- v[-(1:2)]
    if (v[1] == 0) 5 - sum((x - 1)^2) else -2 * (x - 1)
  }
  res <- direct_call(c(3, -2), ev, control = full_control(fnscale = -1))
  expect_equal(res$par, c(1, 1), tolerance = 1e-6)
  expect_equal(res$fx, 5, tolerance = 1e-10)
  # With fnscale 2 the list carries the objective value itself.
  ev4 <- function(v) {
    x <- v[-(1:2)]
    if (v[1] == 0) sum((x - 1)^2) + 4 else 2 * (x - 1)
  }
  res2 <- direct_call(c(3, -2), ev4, control = full_control(fnscale = 2))
  expect_equal(res2$fx, 4, tolerance = 1e-8)
  expect_error(direct_call(c(3, -2), ev4, control = full_control(fnscale = 0)),
               "fnscale must not be zero.", fixed = TRUE)
})

test_that("an evaluation function marked for batches answers for all constraints at once", {
  # min (x1 - 2)^2 + (x2 - 1)^2 with x1^2 + x2^2 <= 2 and x1 * x2 >= 0.5
  cons <- function(x) c(x[1]^2 + x[2]^2, x[1] * x[2])
  jac <- function(x) rbind(2 * x, c(x[2], x[1]))
  calls <- integer(0)
  one_by_one <- function(v) {
    x <- v[-(1:2)]
    k <- v[2]
    calls <<- c(calls, k)
    if (v[1] == 0) {
      if (k == 0) sum((x - c(2, 1))^2) else cons(x)[k]
    } else {
      if (k == 0) 2 * (x - c(2, 1)) else jac(x)[k, ]
    }
  }
  batched <- function(v) {
    if (v[2] < 0) {
      x <- v[-(1:2)]
      calls <<- c(calls, v[2])
      return(if (v[1] == 0) c(cons(x), 0, 0) else jac(x))
    }
    one_by_one(v)
  }
  attr(batched, "zefmin.batch") <- TRUE
  lo <- c(-Inf, -Inf, -Inf, 0.5)
  up <- c(Inf, Inf, 2, Inf)
  calls <- integer(0)
  a <- direct_call(c(1, 1), one_by_one, lower = lo, upper = up, nonlin = 2L)
  expect_false(any(calls < 0))
  calls <- integer(0)
  b <- direct_call(c(1, 1), batched, lower = lo, upper = up, nonlin = 2L)
  expect_true(any(calls < 0))
  expect_false(any(calls > 0))   # no constraint asked for alone
  expect_identical(a$par, b$par)
  expect_identical(a$u, b$u)
  expect_equal(sum(a$par^2), 2, tolerance = 1e-8)

  # the batch answers must have their full lengths
  short <- function(v) if (v[2] < 0) cons(v[-(1:2)]) else one_by_one(v)
  attr(short, "zefmin.batch") <- TRUE
  expect_error(direct_call(c(1, 1), short, lower = lo, upper = up, nonlin = 2L),
               "must return 2 values and 2 error indicators")
})
