# The calls of the user's functions: res$calls counts every one of them, and
# no function is asked twice for the same point in a solve (the start
# check's answers serve the solver's first requests, the differences reuse
# the value at their point, the result and the verdict reuse the answers at
# the returned point, and a further run of the same zefmin() call those of
# the runs before it).

# The user's functions wrapped to record the points each is called at.
recording <- function(funs) {
  seen <- list(fn = list(), gr = list(), con = list(), con.jac = list())
  wrap <- lapply(names(funs), function(nm) {
    f <- funs[[nm]]
    if (is.null(f)) return(NULL)
    function(x, ...) {
      seen[[nm]][[length(seen[[nm]]) + 1L]] <<- unname(x)
      f(x, ...)
    }
  })
  names(wrap) <- names(funs)
  list(funs = wrap,
       calls = function() vapply(seen, length, 1L),
       repeats = function() vapply(seen, function(s) sum(duplicated(s)), 1L))
}

# HS71: four bounded variables, an inequality and an equality constraint.
hs71 <- list(
  fn = function(x) x[1] * x[4] * (x[1] + x[2] + x[3]) + x[3],
  gr = function(x) c(x[4] * (2 * x[1] + x[2] + x[3]), x[1] * x[4],
                     x[1] * x[4] + 1, x[1] * (x[1] + x[2] + x[3])),
  con = function(x) c(prod(x), sum(x^2)),
  con.jac = function(x) rbind(c(x[2] * x[3] * x[4], x[1] * x[3] * x[4],
                                x[1] * x[2] * x[4], x[1] * x[2] * x[3]),
                              2 * x))

solve_hs71 <- function(rec, scale) {
  f <- rec$funs
  zefmin(c(1, 5, 5, 1), f$fn, f$gr, lower = 1, upper = 5, con = f$con,
         con.jac = f$con.jac, con.lower = c(25, 40), con.upper = c(Inf, 40),
         control = list(silent = TRUE, scale = scale))
}

test_that("each mode calls the user's functions once per point and counts every call", {
  modes <- list(analytic = c("gr", "con.jac"), values = character(0),
                gradient = "gr", jacobian = "con.jac")
  for (mode in names(modes)) for (scale in c(TRUE, FALSE)) {
    funs <- hs71
    funs[setdiff(c("gr", "con.jac"), modes[[mode]])] <- list(NULL)
    rec <- recording(funs[c("fn", "gr", "con", "con.jac")])
    r <- solve_hs71(rec, scale)
    info <- paste(mode, "scale", scale)
    expect_true(r$success, info = info)
    expect_identical(rec$repeats(), c(fn = 0L, gr = 0L, con = 0L, con.jac = 0L),
                     info = info)
    expect_identical(r$calls, rec$calls(), info = info)
    # the counts leave out the calls of the differences, as optim()'s do
    expect_lte(r$counts[["function"]], r$calls[["fn"]])
    if (!("gr" %in% modes[[mode]]))
      expect_gt(r$calls[["fn"]], r$counts[["function"]])
  }
})

# HS58's constraints on Rosenbrock's function: from (0.1, -0.5) zefmin()
# solves it again with the scales of the first run's end, from
# (0.05, -0.3) again from par without scaling.
hs58 <- list(
  fn = function(x) 100 * (x[2] - x[1]^2)^2 + (1 - x[1])^2,
  gr = function(x) c(-400 * x[1] * (x[2] - x[1]^2) - 2 * (1 - x[1]),
                     200 * (x[2] - x[1]^2)),
  con = function(x) c(x[2]^2 - x[1], x[1]^2 - x[2], x[1]^2 + x[2]^2 - 1),
  con.jac = function(x) rbind(c(-1, 2 * x[2]), c(2 * x[1], -1), 2 * x))

test_that("a repeated solve gives its start no point that an earlier run answered for", {
  cases <- list(
    list(par = c(0.1, -0.5), repeated = "rescaled", analytic = c(TRUE, FALSE)),
    list(par = c(0.05, -0.3), repeated = "unscaled", analytic = TRUE))
  for (case in cases) for (analytic in case$analytic) {
    funs <- hs58
    if (!analytic) funs[c("gr", "con.jac")] <- list(NULL)
    rec <- recording(funs)
    f <- rec$funs
    r <- zefmin(case$par, f$fn, f$gr, lower = c(-2, -Inf), upper = c(0.5, Inf),
                con = f$con, con.jac = f$con.jac, con.lower = 0,
                control = list(silent = TRUE))
    info <- paste(case$repeated, "analytic", analytic)
    expect_true(r$success, info = info)
    expect_true(r$scaling[[case$repeated]], info = info)
    expect_identical(rec$repeats(), c(fn = 0L, gr = 0L, con = 0L, con.jac = 0L),
                     info = info)
    expect_identical(r$calls, rec$calls(), info = info)
  }
})

test_that("the calls add up over both runs of a repeated solve", {
  # Powell's badly scaled function, which zefmin() solves a second time with
  # the scales of the first run's end
  f <- function(x) (1e4 * x[1] * x[2] - 1)^2 + (exp(-x[1]) + exp(-x[2]) - 1.0001)^2
  for (analytic in c(TRUE, FALSE)) {
    g <- if (analytic) function(x) {
      a <- 1e4 * x[1] * x[2] - 1
      b <- exp(-x[1]) + exp(-x[2]) - 1.0001
      c(2 * a * 1e4 * x[2] - 2 * b * exp(-x[1]), 2 * a * 1e4 * x[1] - 2 * b * exp(-x[2]))
    }
    rec <- recording(list(fn = f, gr = g))
    r <- zefmin(c(0, 1), rec$funs$fn, rec$funs$gr, control = list(silent = TRUE))
    expect_true(r$scaling$rescaled)
    expect_identical(r$calls, rec$calls(), info = paste("analytic", analytic))
  }
})

test_that("points a run comes back to are answered from the caches", {
  # HS19 with values only: the iterate moves along x1 with x2 on its bound,
  # so that the differences along x1 at the new iterate come before those
  # along x2 and then again for a newly active constraint. Powell's badly
  # scaled function without scaling: the step-size selection tries the
  # points of a failed step once more after the metric's restart.
  hs19 <- list(fn = function(x) (x[1] - 10)^3 + (x[2] - 20)^3,
               con = function(x) c((x[1] - 5)^2 + (x[2] - 5)^2 - 100,
                                   -(x[2] - 5)^2 - (x[1] - 6)^2 + 82.81))
  powell <- list(
    fn = function(x) (1e4 * x[1] * x[2] - 1)^2 + (exp(-x[1]) + exp(-x[2]) - 1.0001)^2,
    gr = function(x) {
      a <- 1e4 * x[1] * x[2] - 1
      b <- exp(-x[1]) + exp(-x[2]) - 1.0001
      c(2 * a * 1e4 * x[2] - 2 * b * exp(-x[1]), 2 * a * 1e4 * x[1] - 2 * b * exp(-x[2]))
    })
  cases <- list(
    hs19 = list(funs = hs19, solve = function(f) zefmin(
      c(20.1, 5.84), f$fn, lower = c(13, 0), upper = 100, con = f$con,
      con.lower = 0, control = list(silent = TRUE, scale = FALSE))),
    powell = list(funs = powell, solve = function(f) zefmin(
      c(0, 1), f$fn, f$gr, control = list(silent = TRUE, scale = FALSE))))
  for (nm in names(cases)) {
    rec <- recording(cases[[nm]]$funs)
    r <- cases[[nm]]$solve(rec$funs)
    expect_identical(sum(rec$repeats()), 0L, info = nm)
    expect_identical(r$calls[names(rec$calls())], rec$calls(), info = nm)
  }
})

test_that("print() and summary() show the calls beside the counts", {
  r <- zefmin(c(0, 0), function(x) sum((x - 1)^2), control = list(silent = TRUE))
  for (out in list(capture.output(print(r)), capture.output(summary(r)))) {
    line <- grep("of the user.s functions", out, value = TRUE)
    expect_length(line, 1L)
    expect_match(line, sprintf("fn %d", r$calls[["fn"]]), fixed = TRUE)
  }
})
