# Control 'errors.as.nan': an error of a user function at a trial point is a
# failed evaluation (the step is shortened); by default it stops zefmin(),
# and at the start point it always does.

# (x1 - 2)^2 + x2^2 from (0, 1): the first trial step passes x1 = 3, where
# fn fails; min x1 + x2 on the unit disc from (0.5, 0.2): the trial steps
# pass x1 = -0.75, where con fails
failing_problems <- list(
  fn = list(par = c(0, 1), at = c(2, 0), message = "fn out of range",
            args = list(fn = function(x) {
              if (x[1] > 3) stop("fn out of range")
              (x[1] - 2)^2 + x[2]^2
            })),
  con = list(par = c(0.5, 0.2), at = -sqrt(c(0.5, 0.5)),
             message = "con out of range",
             args = list(fn = function(x) x[1] + x[2],
                         con = function(x) {
                           if (x[1] < -0.75) stop("con out of range")
                           x[1]^2 + x[2]^2
                         },
                         con.upper = 1)))

test_that("an error at a trial point is a failed evaluation with errors.as.nan", {
  for (nm in names(failing_problems)) {
    p <- failing_problems[[nm]]
    run <- function(control)
      do.call(zefmin, c(list(par = p$par), p$args, list(control = control)))
    # the default stops with the function's own error
    expect_error(run(list()), p$message, fixed = TRUE, info = nm)
    w <- NULL
    res <- withCallingHandlers(
      run(list(errors.as.nan = TRUE)),
      zefmin_caught_errors = function(c) {
        w <<- c
        invokeRestart("muffleWarning")
      })
    expect_true(res$success, info = nm)
    expect_equal(unname(res$par), p$at, tolerance = 1e-6, info = nm)
    expect_gt(res$solver$errors$count, 0L)
    expect_identical(res$solver$errors$message, p$message)
    expect_match(conditionMessage(w), p$message, fixed = TRUE, info = nm)
  }
})

test_that("an error at the start point stops even with errors.as.nan", {
  fn <- function(x) stop("no value here")
  expect_error(zefmin(c(1, 2), fn, control = list(errors.as.nan = TRUE)),
               "no value here", fixed = TRUE)
})

test_that("an interrupt at a trial point still stops the run", {
  interrupt <- structure(class = c("interrupt", "condition"),
                         list(message = "interrupted", call = NULL))
  fn <- function(x) {
    if (x[1] > 3) stop(interrupt)
    (x[1] - 2)^2 + x[2]^2
  }
  ended <- tryCatch(zefmin(c(0, 1), fn, control = list(errors.as.nan = TRUE)),
                    interrupt = function(c) "interrupted")
  expect_identical(ended, "interrupted")
})

test_that("a run without errors caught has no solver$errors", {
  res <- zefmin(c(0, 1), function(x) sum((x - 1)^2),
                control = list(errors.as.nan = TRUE))
  expect_null(res$solver$errors)
})
