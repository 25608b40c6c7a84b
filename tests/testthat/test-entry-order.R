# The entry points called in any order: from inside a running solve, after a
# solve that was never released, with limits beyond what the work arrays can
# hold, and with an interrupt; each ends in a clear error or a normal result,
# and the next solve works.

running_message <- "a solve is running"

# min (x1 - 1)^2 + (x2 - 2)^2 subject to x1^2 + x2^2 <= 2, 0 <= x <= 3: a
# problem whose solve calls fn, gr, con and the callback many times.
disk <- list(
  fn = function(x) (x[1] - 1)^2 + (x[2] - 2)^2,
  gr = function(x) c(2 * (x[1] - 1), 2 * (x[2] - 2)),
  con = function(x) x[1]^2 + x[2]^2,
  jac = function(x) matrix(2 * x, 1)
)

solve_disk <- function(fn = disk$fn, gr = disk$gr, con = disk$con,
                       callback = NULL) {
  zefmin(c(0.5, 0.5), fn, gr, lower = 0, upper = 3, con = con,
         con.jac = disk$jac, con.upper = 2, callback = callback)
}

# What the solver's state says once nothing is left allocated.
expect_nothing_left <- function() {
  expect_error(.Call(Rudirod:::teardown), "pointer is null", fixed = TRUE)
}

clean <- solve_disk()

test_that("calls into the solver from inside a running solve are refused", {
  intruders <- list(
    teardown = function() .Call(Rudirod:::teardown),
    release = function() Rudirod:::.release_work(),
    solve = function() direct_call(c(0, 0), quadratic_eval(c(1, 1)))
  )
  for (where in c("fn", "gr", "con", "callback")) {
    for (what in names(intruders)) {
      calls <- 0
      seen <- NULL
      # The third call of the user function tries the intrusion; the error
      # is caught there, so the running solve goes on.
      wrap <- function(f) {
        function(...) {
          calls <<- calls + 1
          if (calls == 3) seen <<- tryCatch(intruders[[what]](),
                                           error = conditionMessage)
          f(...)
        }
      }
      args <- list()
      if (where == "callback") {
        args$callback <- wrap(function(info) TRUE)
      } else {
        args[[where]] <- wrap(disk[[where]])
      }
      res <- do.call(solve_disk, args)
      info <- paste(what, "in", where)
      expect_match(seen, running_message, fixed = TRUE, info = info)
      expect_identical(res$par, clean$par, info = info)
      expect_identical(res$message, clean$message, info = info)
      expect_nothing_left()
    }
  }
  expect_identical(solve_disk()$par, clean$par)
})

test_that("a solve that ends in an error lets the next one start", {
  fails <- function(v) stop("evaluation broke down")
  expect_error(direct_call(c(0, 0), fails), "evaluation broke down")
  # also when the solver's own warning is turned into an error
  old <- options(warn = 2)
  expect_error(direct_call(0.5, quadratic_eval(2), lower = 0, upper = 1,
                           control = full_control(delmin = 0.5)),
               "control 'delmin'")
  options(old)
  res <- direct_call(c(0, 0), quadratic_eval(c(1, 1)))
  expect_equal(res$par, c(1, 1), tolerance = 1e-8)
})

test_that("an interrupt ends the solve, and the next solve works", {
  skip_on_os("windows")
  calls <- 0
  fn <- function(x) {
    calls <<- calls + 1
    if (calls == 5) tools::pskill(Sys.getpid(), tools::SIGINT)
    disk$fn(x)
  }
  got <- tryCatch(solve_disk(fn = fn), interrupt = function(e) "interrupt")
  expect_identical(got, "interrupt")
  # at the latest at the head of the next step: within the trials (nstep =
  # 20) of the step that was running
  expect_lt(calls, 5 + 20)
  expect_nothing_left()
  expect_identical(solve_disk()$par, clean$par)
})

test_that("the evaluation function must be an R function", {
  # (a null external pointer: test-call-arguments.R)
  cases <- list(
    list(fn = getNativeSymbolInfo("optite_message", "Rudirod")$address,
         msg = "external pointers are not accepted"),
    list(fn = 42, msg = "'evalfun' must be a function")
  )
  for (cs in cases) {
    expect_error(direct_call(c(0, 0), cs$fn), cs$msg, fixed = TRUE,
                 info = cs$msg)
  }
  expect_equal(direct_call(c(0, 0), quadratic_eval(c(1, 1)))$par, c(1, 1),
               tolerance = 1e-8)
})

test_that("a solve after one that was never released starts afresh", {
  call_once <- function(centre)
    .Call(Rudirod:::call_zefmin, c(0, 0), 0L, 0L, TRUE, "", 0L, rep(-Inf, 2),
          rep(Inf, 2), numeric(0), full_control(), function(info) TRUE,
          quadratic_eval(centre), globalenv())
  call_once(c(1, 1))
  res <- call_once(c(3, 4))
  expect_equal(res$par, c(3, 4), tolerance = 1e-8)
  # one release for both solves, then nothing is left
  expect_null(.Call(Rudirod:::teardown))
  expect_nothing_left()
})

test_that("limits of the work arrays are refused up front, naming the key", {
  f2 <- quadratic_eval(c(1, 2))
  cases <- list(
    list(ctl = full_control(iterma = 1e8),
         msg = "control 'iterma' = 100000000 needs 27.2 GB for the history table; the work arrays of a solve may take at most 8 GB"),
    list(ctl = full_control(iterma = .Machine$integer.max),
         msg = "control 'iterma' = 2147483647 needs"),
    list(ctl = full_control(iterma = 1e9), msg = "allows 'iterma' up to")
  )
  for (cs in cases) {
    expect_error(direct_call(c(0, 0), f2, control = cs$ctl), cs$msg,
                 fixed = TRUE, info = cs$msg)
  }
  # the two n x n matrices qr and a alone take 14.4 GB at n = 30000 (the
  # dual QP's matrices are counted when it starts)
  n <- 30000
  expect_error(direct_call(rep(0, n), f2),
               "the work arrays of this problem (n = 30000, 0 linear and 0 nonlinear constraints) would take 14.4 GB; a solve may take at most 8 GB",
               fixed = TRUE)
  expect_equal(direct_call(c(0, 0), f2)$par, c(1, 2), tolerance = 1e-8)
})

test_that("limits that a run cannot use are lowered with a warning", {
  # nstep beyond the trials a step-size selection can make changes nothing
  ref <- direct_call(c(-1.2, 1), function(v) {
    x <- v[-(1:2)]
    if (v[1] == 0) rosenbrock(x) else rosenbrock_gr(x)
  }, control = full_control(nstep = 1077L))
  expect_warning(
    big <- direct_call(c(-1.2, 1), function(v) {
      x <- v[-(1:2)]
      if (v[1] == 0) rosenbrock(x) else rosenbrock_gr(x)
    }, control = full_control(nstep = 3e8)),
    "control 'nstep' = 300000000 is more than the 1077 trials", fixed = TRUE)
  expect_identical(big$par, ref$par)
  expect_identical(big$step.nr, ref$step.nr)
  # a delmin that could make both sides of a range active is capped
  expect_warning(
    res <- direct_call(0.5, quadratic_eval(2), lower = 0, upper = 1,
                       control = full_control(delmin = 0.5)),
    "control 'delmin' = 0.5 is larger than del0/10 = 0.025", fixed = TRUE)
  expect_equal(res$par, 1, tolerance = 1e-8)
  expect_identical(res$message,
                   direct_call(0.5, quadratic_eval(2), lower = 0, upper = 1,
                               control = full_control(delmin = 0.025))$message)
})

test_that("a long name is cut at a character boundary", {
  cases <- list(
    list(name = strrep("a", 45), bytes = 40),
    list(name = paste0("a", strrep("\u00e9", 25)), bytes = 39),
    list(name = paste0("ab", strrep("\u20ac", 14)), bytes = 38),
    list(name = paste0(strrep("a", 38), "\U0001f600"), bytes = 38)
  )
  for (cs in cases) {
    in_temp_dir({
      direct_call(0.5, quadratic_eval(0.2), nofiles = FALSE, name = cs$name)
      pro <- list.files(pattern = "[.]pro$")
      banner_name <- readLines(pro, n = 3, encoding = "UTF-8")[3]
    })
    expect_true(validUTF8(banner_name), info = cs$name)
    expect_identical(nchar(banner_name, "bytes"), as.integer(cs$bytes),
                     info = cs$name)
    expect_true(startsWith(cs$name, banner_name), info = cs$name)
  }
})

test_that("a work array the heap refuses ends in a clear error, and the next solve works", {
  skip_on_os(c("windows", "mac", "solaris"))
  skip_if(nzchar(Sys.getenv("RUDIROD_SANITIZER")),
          "the sanitizer's allocator does not run under an address-space limit")
  script <- tempfile(fileext = ".R")
  on.exit(unlink(script))
  writeLines(c(
    "library(Rudirod)",
    "cat('started', '\\n')",
    "n <- 10000",
    "r <- tryCatch(zefmin(rep(0.5, n), function(x) sum(x^2), function(x) 2 * x,",
    "                     lower = 0, upper = 1), error = conditionMessage)",
    "cat(r, '\\n')",
    "cat(tryCatch(.Call(Rudirod:::teardown), error = conditionMessage), '\\n')",
    "cat(zefmin(c(3, 3), function(x) sum((x - 1)^2))$message, '\\n')"
  ), script)
  lib <- paste(.libPaths(), collapse = ":")
  out <- system2("bash", c("-c", shQuote(sprintf(
    "ulimit -v 1500000; R_LIBS=%s %s --vanilla --no-echo -f %s",
    shQuote(lib), shQuote(file.path(R.home("bin"), "R")), shQuote(script)))),
    stdout = TRUE, stderr = TRUE)
  out <- paste(out, collapse = "\n")
  skip_if_not(grepl("started", out, fixed = TRUE),
              "R does not start within the address-space limit")
  # the machine's memory, not an internal error of the solver
  expect_match(out, "the machine's memory refused 800[0-9]+ bytes \\(800\\.2 MB\\) for a work array of 10001 x 10001 doubles; the work arrays of this problem take [0-9.]+ MB in all, below the ceiling of 8 GB")
  expect_no_match(out, "Internal Error: the machine", fixed = TRUE)
  expect_match(out, "pointer is null", fixed = TRUE)
  expect_match(out, "KT-conditions satisfied", fixed = TRUE)
})
