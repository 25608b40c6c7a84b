# The result list of a solve: its 40 elements, their layout and scaling.

result_names <- c(
  "par", "gradf", "u", "w", "step.nr", "fx", "scf", "psi", "upsi",
  "del.k.1", "b2n0", "b2n", "nr", "sing", "umin", "not.used", "cond.r",
  "cond.h", "scf0", "xnorm", "dnorm", "phase", "c.k", "wmax", "sig.k",
  "cfincr", "dirder", "dscal", "cosphi", "violis", "hesstype", "modbfgs",
  "modnr", "qpterm", "tauqp", "infeas", "nr.update", "hessian", "message",
  "runtime")

# min (x1 - 1)^2 + 2 (x2 - 2)^2 + x1 x2 subject to x1 + x2 >= 4 (one linear
# constraint), so that the lists have constraint sides beyond the bounds.
quad_eval <- function(v) {
  x <- v[-(1:2)]
  if (v[1] == 0) {
    (x[1] - 1)^2 + 2 * (x[2] - 2)^2 + x[1] * x[2]
  } else {
    c(2 * (x[1] - 1) + x[2], 4 * (x[2] - 2) + x[1])
  }
}

test_that("the final list has the 40 names in order and the documented lengths", {
  res <- direct_call(c(3, 3), quad_eval, nlin = 1L, lincoef = c(1, 1),
                     lower = c(-Inf, -Inf, 4), upper = c(Inf, Inf, Inf))
  expect_identical(names(res), result_names)
  expect_length(res$par, 2L)
  expect_length(res$gradf, 2L)
  expect_length(res$u, 6L)
  expect_length(res$w, 6L)
  expect_length(res$nr.update, 4L)
  expect_null(dim(res$nr.update))
  for (nm in result_names[5:36]) expect_length(res[[nm]], 1L)
  expect_identical(res$not.used, 0)
  expect_type(res$message, "character")
  expect_gte(res$runtime, 0)
  # The constraint is active: its lower side carries the multiplier.
  expect_equal(sum(res$par), 4, tolerance = 1e-7)
  expect_gt(res$u[5], 0)
  expect_equal(res$gradf, quad_eval(c(1, 0, res$par)), tolerance = 1e-8)
})

test_that("the Hessian estimate is there only on request, a missing key asks for it", {
  ev <- quadratic_eval(c(1, 2))   # Hessian 2 I
  without <- direct_call(c(0, 0), ev)
  expect_identical(without$hessian, rep(0, 4))
  with <- direct_call(c(0, 0), ev, control = full_control(hessian = TRUE))
  expect_equal(with$hessian, c(2, 0, 0, 2), tolerance = 1e-4)
  # A control list without "hessian" reads the missing value, which counts
  # as true.
  ctl <- full_control()
  ctl$hessian <- NULL
  expect_equal(direct_call(c(0, 0), ev, control = ctl)$hessian, c(2, 0, 0, 2),
               tolerance = 1e-4)
})

test_that("an unknown difference scheme is refused before a solve that wants the Hessian", {
  ev <- quadratic_eval(c(1, 2))
  for (dt in c(0L, 4L)) {
    expect_error(direct_call(c(0, 0), ev, control = full_control(hessian = TRUE, difftype = dt)),
                 "'difftype' must be 1, 2 or 3 when 'hessian' is set")
    # without the Hessian such a value selects the extrapolated scheme
    ctl <- full_control(analyt = FALSE)
    ctl$difftype <- dt
    expect_equal(direct_call(c(0, 0), ev, control = ctl)$par, c(1, 2), tolerance = 1e-6)
  }
})

test_that("nr.update holds the factor column by column, divided by fnscale", {
  # On this quadratic the quasi-Newton matrix a'a approaches a multiple
  # (the objective's scaling) of the Hessian (2, 1; 1, 4); the
  # upper-triangular factor read column by column gives it back, read row
  # by row it would not.
  res <- direct_call(c(3, -2), quad_eval)
  a <- matrix(res$nr.update, 2)
  expect_identical(a[2, 1], 0)
  aa <- crossprod(a)
  expect_equal(aa / aa[1, 1], matrix(c(1, 0.5, 0.5, 2), 2), tolerance = 0.02)
  # Maximising -f with fnscale = -1 runs the same iteration; the list
  # divides the factor by fnscale.
  neg_eval <- function(v) -quad_eval(v)
  res2 <- direct_call(c(3, -2), neg_eval, control = full_control(fnscale = -1))
  expect_equal(res2$par, res$par, tolerance = 1e-8)
  expect_equal(res2$nr.update, -res$nr.update, tolerance = 1e-8)
  expect_equal(res2$gradf, -res$gradf, tolerance = 1e-8)
})

test_that("zefmin() adds value and convergence and sets the class", {
  res <- zefmin(c(a = 3, b = 3), function(x) quad_eval(c(0, 0, x)),
                function(x) quad_eval(c(1, 0, x)), A = c(1, 1), lin.lower = 4)
  expect_identical(names(res), c("par", "value", "counts", "convergence",
                                 "message", "success", "steps", "kkt",
                                 "multipliers", "constraints", "scaling",
                                 "history", "calls", "solver"))
  expect_null(attr(res, "zefmin.run"))
  expect_s3_class(res, "zefmin")
  expect_identical(names(res$par), c("a", "b"))
  expect_equal(res$value, quad_eval(c(0, 0, unname(res$par))), tolerance = 1e-12)
  expect_identical(res$convergence, 0L)
  expect_output(print(res), "convergence code: 0")
})

test_that("call_zefmin attaches counters, end measures, active set and history", {
  res <- direct_call(c(3, 3), quad_eval, nlin = 1L, lincoef = c(1, 1),
                     lower = c(-Inf, -Inf, 4), upper = c(Inf, Inf, Inf))
  expect_identical(names(res), result_names)
  info <- attr(res, "zefmin.run")
  expect_identical(names(info), c("counts", "steps", "kkt", "active", "history",
                                  "code", "flat", "jacobian", "gradok",
                                  "evaluations", "descent"))
  # an evaluation function of its own: the binding has no evaluations to
  # report
  expect_null(info$evaluations)
  expect_identical(info$code, 0L)
  expect_true(all(info$counts[1:2] > 0))
  expect_identical(info$active, c(0L, 0L, 0L, 0L, 1L, 0L))
  # the history is the result's data frame: its columns carry the names of
  # the result's elements of one step, from "step.nr" to "infeas", and the
  # run's number
  expect_s3_class(info$history, "data.frame")
  expect_identical(names(info$history),
                   c(result_names[match("step.nr", result_names):match("infeas", result_names)],
                     "run"))
  expect_identical(nrow(info$history), info$steps)
  expect_identical(info$history$step.nr, as.double(seq_len(info$steps)))
  expect_identical(info$history$run, rep(1L, info$steps))
  expect_identical(info$kkt[["nres"]], 3)
  # Without the key "history" (read as NA, true) the table comes too;
  # FALSE leaves it out.
  expect_null(attr(direct_call(c(3, 3), quad_eval,
                               control = full_control(history = FALSE)),
                   "zefmin.run")$history)
})
