# Releasing the solver's work space after a solve.

# Runs the release and returns "released" or the error message.
teardown_outcome <- function() {
  tryCatch({
    .Call(Rudirod:::teardown)
    "released"
  }, error = conditionMessage)
}

nothing_to_release <-
  "Rudirod Internal Error: d2_free: memory error: pointer is null"

test_that("a release after a direct call frees, a second one fails", {
  .Call(Rudirod:::call_zefmin, c(0, 0), 0L, 0L, TRUE, "", 0L, rep(-Inf, 2),
        rep(Inf, 2), numeric(0), full_control(), function(info) TRUE,
        quadratic_eval(c(1, 1)), globalenv())
  expect_identical(teardown_outcome(), "released")
  expect_identical(teardown_outcome(), nothing_to_release)
})

test_that("zefmin() releases after an error in a user function, keeping its error", {
  calls <- 0
  fn <- function(x) {
    calls <<- calls + 1
    if (calls > 2) stop("objective broke down")
    sum((x - 1)^2)
  }
  expect_error(zefmin(c(5, 5), fn, function(x) 2 * (x - 1)),
               "objective broke down")
  # The work space is gone already.
  expect_identical(teardown_outcome(), nothing_to_release)
})

test_that("zefmin() releases after the solver's own error at the start", {
  expect_error(zefmin(c(-1, -1), function(x) if (any(x < 0)) NaN else sum(x)),
               "'fn' returned a value that is not finite at the start point")
  expect_identical(teardown_outcome(), nothing_to_release)
})
