# Argument handling of the compiled entry point, before the solver starts.

f2 <- quadratic_eval(c(1, 2))

test_that("bound vectors of different lengths are reported with both lengths", {
  expect_error(direct_call(c(0, 0), f2, lower = rep(0, 5), upper = rep(1, 4),
                           nlin = 1L, nonlin = 2L, lincoef = c(1, 1)),
               "call_zefmin: length of bounds differ (5 != 4)", fixed = TRUE)
})

test_that("bounds must cover the variables and all constraints", {
  expect_error(direct_call(c(0, 0), f2, lower = rep(0, 2), upper = rep(1, 2),
                           nlin = 1L, lincoef = c(1, 1)),
               "length of bounds (2) must equal n + nlin + nonlin (3)",
               fixed = TRUE)
})

test_that("a lower bound above its upper bound is an error", {
  expect_error(direct_call(c(0, 0), f2, lower = c(1, -1), upper = c(0, 1)),
               "call_zefmin: lower bound 1 (1) is greater than its upper bound (0)",
               fixed = TRUE)
})

test_that("the host objects are checked in order: bounds, Renv, accfun", {
  expect_error(direct_call(c(0, 0), f2, lower = 0, upper = c(1, 1),
                           env = 1, accfun = 1), "length of bounds differ")
  expect_error(direct_call(c(0, 0), f2, env = 1, accfun = 1),
               "^Renv must be an environment$")
  expect_error(direct_call(c(0, 0), f2, accfun = 1),
               "^accfun must be a function$")
})

test_that("dimensions that cannot make a problem are errors", {
  cases <- list(
    list(par = numeric(0), nlin = 0L, nonlin = 0L, msg = "'par' must have"),
    list(par = 0, nlin = -1L, nonlin = 0L, msg = "'nlin' must be"),
    list(par = 0, nlin = NA, nonlin = 0L, msg = "'nlin' must be"),
    list(par = 0, nlin = 0L, nonlin = -2L, msg = "'nonlin' must be"),
    list(par = 0, nlin = 0L, nonlin = NA_integer_, msg = "'nonlin' must be"),
    list(par = "a", nlin = 0L, nonlin = 0L, msg = "'par' must be a numeric")
  )
  for (cs in cases) {
    expect_error(direct_call(cs$par, f2, lower = -1, upper = 1,
                             nlin = cs$nlin, nonlin = cs$nonlin),
                 cs$msg, fixed = TRUE, info = cs$msg)
  }
})

test_that("control values that would size the work arrays wrongly are errors", {
  cases <- list(
    list(ctl = full_control(iterma = 0L), msg = "control 'iterma'"),
    list(ctl = full_control(iterma = NA_integer_), msg = "control 'iterma'"),
    list(ctl = full_control(nstep = -1L), msg = "control 'nstep'"),
    list(ctl = full_control(nstep = NA_integer_), msg = "control 'nstep'")
  )
  for (cs in cases) {
    expect_error(direct_call(c(0, 0), f2, control = cs$ctl), cs$msg,
                 fixed = TRUE)
  }
  expect_error(direct_call(c(0, 0), f2, control = "iterma"),
               "'control' must be a list", fixed = TRUE)
})

test_that("linear coefficients must cover n * nlin values", {
  expect_error(direct_call(c(0, 0), f2, lower = rep(-1, 4), upper = rep(1, 4),
                           nlin = 2L, lincoef = c(1, 1, 1)),
               "'lincoef' must hold at least n * nlin (4) values",
               fixed = TRUE)
})

test_that("an external pointer to nothing is an error, not a crash", {
  expect_error(direct_call(c(0, 0), new("externalptr")),
               "external pointer", fixed = TRUE)
})

test_that("control keys match by exact name and the first occurrence wins", {
  base <- full_control()
  base$iterma <- NULL
  # A key that does not match leaves iterma missing (NA): rejected.
  for (key in c("iter", "ITERMA", "iterma ")) {
    ctl <- c(stats::setNames(list(10L), key), base)
    expect_error(direct_call(c(0, 0), f2, control = ctl), "control 'iterma'",
                 info = key)
  }
  # The first occurrence decides; with a usable first value the call gets as
  # far as the environment check.
  expect_error(direct_call(c(0, 0), f2, env = 1,
                           control = c(list(iterma = 0L, iterma = 10L), base)),
               "control 'iterma'")
  expect_error(direct_call(c(0, 0), f2, env = 1,
                           control = c(list(iterma = 10L, iterma = 0L), base)),
               "Renv must be an environment")
})
