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

test_that("a user function that lowers options(expressions) leaves nothing held", {
  # In a session of its own: at the depth of a test, no handler of the error
  # could run under so low a limit.
  dir <- tempfile("msfaults")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE))
  script <- c(
    "suppressMessages(library(Rudirod))",
    sprintf("setwd(%s)", deparse(dir)),
    "calls <- 0",
    "fn <- function(x) {",
    "  calls <<- calls + 1",
    "  if (calls > 6) options(expressions = 25)",
    "  sum((x - 1)^2)",
    "}",
    # a few frames below the top level, as zefmin() is called from a
    # user's function
    "deep <- function(d) if (d == 0) zefmin(c(3, 3), fn, name = 'held') else deep(d - 1)",
    "err <- tryCatch(deep(20), error = function(e) conditionMessage(e))",
    "options(expressions = 5000)",
    "cat('error:', err, '\\n')",
    "fds <- '/proc/self/fd'",
    "if (dir.exists(fds)) cat('open:', sum(grepl('held', Sys.readlink(list.files(fds, full.names = TRUE)))), '\\n')",
    "cat('release:', tryCatch({ .Call(Rudirod:::teardown); 'released' }, error = conditionMessage), '\\n')",
    "r <- zefmin(c(3, 3), function(x) sum((x - 1)^2), name = 'held')",
    "cat('again:', r$success, '\\n')")
  file <- file.path(dir, "run.R")
  writeLines(script, file)
  out <- system2(file.path(R.home("bin"), "Rscript"), file, stdout = TRUE,
                 stderr = TRUE,
                 env = paste0("R_LIBS=", paste(.libPaths(), collapse = ":")))
  expect_match(out, "error: evaluation nested too deeply", all = FALSE)
  expect_match(out, paste("release:", nothing_to_release), all = FALSE,
               fixed = TRUE)
  if (dir.exists("/proc/self/fd")) expect_match(out, "open: 0 $", all = FALSE)
  expect_match(out, "again: TRUE", all = FALSE)
})
