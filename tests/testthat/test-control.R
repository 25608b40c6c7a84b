# The control list of zefmin(): defaults, overrides and their checks.

test_that("the defaults name every key the solver reads", {
  keys <- c("iterma", "nstep", "fnscale", "report", "rep.freq", "analyt",
            "tau0", "tau", "del0", "epsx", "delmin", "taubnd",
            "nreset.multiplier", "difftype", "epsdif", "epsfcn", "hessian",
            "te0", "te1", "te2", "te3", "silent", "intakt", "history", "trace",
            "scale", "parscale", "errors.as.nan")
  ctl <- zefmin_control()
  expect_setequal(names(ctl), keys)
  # Quiet by default, but report files still possible.
  expect_false(ctl$silent)
  expect_false(ctl$te0)
  expect_false(ctl$intakt)
  expect_true(is.na(ctl$tau0) && is.na(ctl$tau) && is.na(ctl$epsx) &&
                is.na(ctl$delmin))
})

test_that("the bound on the summed violation grows with the number of constraints", {
  # 60 circles, each violated by 1.88 at the start (a sum of 112.8): above
  # 100, below twice the number of constraints, so the run starts in its
  # normal phase unless tau0 = 100 is given; both reach the circles
  n <- 120
  circles <- function(x) x[c(TRUE, FALSE)]^2 + x[c(FALSE, TRUE)]^2
  jac <- function(x) {
    J <- matrix(0, n / 2, n)
    J[cbind(rep(seq_len(n / 2), each = 2), seq_len(n))] <- 2 * x
    J
  }
  fn <- function(x) sum((x - seq_len(n) / n)^2)
  gr <- function(x) 2 * (x - seq_len(n) / n)
  for (tau0 in c(NA, 100)) {
    res <- zefmin(rep(1.2, n), fn, gr, con = circles, con.jac = jac,
                  con.lower = 1, con.upper = 1,
                  control = list(tau0 = tau0, silent = TRUE))
    expect_equal(res$history$upsi[1], 60 * 1.88, info = tau0)
    expect_identical(res$history$phase[1] == -1, !is.na(tau0), info = tau0)
    expect_true(res$success, info = tau0)
  }
})

test_that("overrides are converted to the type the solver reads", {
  ctl <- zefmin_control(iterma = 50, difftype = 1, hessian = TRUE, tau = 0.2)
  expect_identical(ctl$iterma, 50L)
  expect_identical(ctl$difftype, 1L)
  expect_true(ctl$hessian)
  expect_identical(ctl$tau, 0.2)
  expect_identical(ctl$nstep, zefmin_control()$nstep)
  # trace: TRUE every step, FALSE none, a count every so many steps
  expect_identical(vapply(list(TRUE, FALSE, 0, 10), function(v)
    zefmin_control(trace = v)$trace, 0L), c(1L, 0L, 0L, 10L))
  # scaling on by default; parscale NA (automatic) or one value per variable
  expect_true(zefmin_control()$scale)
  expect_identical(zefmin_control(parscale = NA)$parscale, NA_real_)
  expect_identical(zefmin_control(parscale = c(1L, 1000L))$parscale, c(1, 1000))
})

test_that("unknown, repeated and out-of-range control values are errors", {
  cases <- list(
    list(ctl = list(iter = 5, foo = 1), msg = "unknown control keys: 'iter', 'foo'"),
    list(ctl = list(iterma = 5, iterma = 6), msg = "given more than once: 'iterma'"),
    list(ctl = list(5), msg = "must be named"),
    list(ctl = list(iterma = 0), msg = "control 'iterma' must be a whole number of at least 1"),
    list(ctl = list(iterma = 2.5), msg = "control 'iterma' must be a whole number"),
    list(ctl = list(nstep = NA), msg = "control 'nstep' must be a single value other than NA"),
    list(ctl = list(fnscale = 0), msg = "control 'fnscale' must be non-zero"),
    list(ctl = list(taubnd = 0), msg = "control 'taubnd' must be positive"),
    list(ctl = list(difftype = 4), msg = "control 'difftype' must be 1, 2 or 3"),
    list(ctl = list(silent = 1), msg = "control 'silent' must be TRUE or FALSE"),
    list(ctl = list(te0 = c(TRUE, FALSE)), msg = "control 'te0' must be TRUE or FALSE, not a logical vector of length 2"),
    list(ctl = list(history = 1), msg = "control 'history' must be TRUE or FALSE"),
    list(ctl = list(trace = -1), msg = "control 'trace' must be TRUE, FALSE or a whole number"),
    list(ctl = list(trace = 2.5), msg = "control 'trace' must be TRUE, FALSE or a whole number"),
    list(ctl = list(scale = 1), msg = "control 'scale' must be TRUE or FALSE"),
    list(ctl = list(parscale = c(1, -1)),
         msg = "control 'parscale' must be NA or a vector of positive finite numbers"),
    list(ctl = list(parscale = c(1, Inf)),
         msg = "control 'parscale' must be NA or a vector of positive finite numbers"),
    list(ctl = list(parscale = "1"),
         msg = "control 'parscale' must be NA or a vector of positive finite numbers")
  )
  for (cs in cases) {
    expect_error(do.call(zefmin_control, cs$ctl), cs$msg, fixed = TRUE,
                 info = cs$msg)
  }
})
