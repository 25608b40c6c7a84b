# zefmin_multistart(): the start design, the starts in futures, the result.

skip_if_not_installed("future")

# Two local minima in x1, near -1.04 (the lower one) and near 0.96, and one
# in x2 at 0.5.
two_minima <- function(x) (x[1]^2 - 1)^2 + 0.3 * x[1] + (x[2] - 0.5)^2
two_minima_gr <- function(x) c(4 * x[1] * (x[1]^2 - 1) + 0.3, 2 * (x[2] - 0.5))

multistart <- function(...) {
  zefmin_multistart(c(1, 0), two_minima, two_minima_gr, lower = -2,
                    upper = 2, ...)
}

# A result without what differs from run to run: the times.
timeless <- function(r) {
  r$solver$runtime <- NULL
  r$starts$time <- NULL
  r
}

with_plan <- function(strategy, code, ...) {
  old <- future::plan(strategy, ...)
  on.exit(future::plan(old))
  force(code)
}

test_that("the design starts at par, fills finite bounds and spreads one scale around par elsewhere", {
  par <- c(0.5, 3, -20, -3, 7)
  lower <- c(0, 1, -Inf, 0, NA)
  upper <- c(1, Inf, Inf, Inf, NA)
  # The range [a, b] of each variable; par[4] lies outside its bounds and
  # is moved to 0 first.
  cases <- list(
    list(parscale = NULL, a = c(0, 1, -40, 0, 0), b = c(1, 6, 0, 3, 14)),
    list(parscale = c(1, 2, 0.5, 4, 10), a = c(0, 1, -20.5, 0, -3),
         b = c(1, 5, -19.5, 4, 17)))
  for (cs in cases) {
    set.seed(1)
    d <- Rudirod:::.multistart_design(par, 11, lower, upper, cs$parscale)
    expect_equal(dim(d), c(11L, 5L))
    expect_equal(d[1, ], par)
    # A Latin hypercube: each tenth of every range holds exactly one start.
    u <- sweep(sweep(d[-1, ], 2, cs$a), 2, cs$b - cs$a, `/`)
    for (j in 1:5) expect_equal(sort(floor(10 * u[, j])), 0:9, info = j)
  }
  expect_equal(Rudirod:::.multistart_design(par, 1, lower, upper),
               matrix(par, 1))
  # control$parscale reaches the design, and is checked as zefmin() checks it
  quad <- function(x) sum((x - 1)^2)
  r <- zefmin_multistart(par, quad, lower = lower, upper = upper, nstart = 11,
                         control = list(parscale = cases[[2]]$parscale),
                         seed = 2)
  expect_true(all(r$points$start[-1, 3] >= -20.5 &
                    r$points$start[-1, 3] <= -19.5))
  expect_error(zefmin_multistart(par, quad, nstart = 3,
                                 control = list(parscale = c(1, -1))),
               "control 'parscale' must be NA or a vector of positive")
  expect_error(zefmin_multistart(par, quad, nstart = 3,
                                 control = list(parscale = c(1, 2))),
               "control 'parscale' must have length 1 or 5")
})

test_that("par is the first start and the one a single zefmin() makes; two minima, the lower is found", {
  single <- zefmin(c(1, 0), two_minima, two_minima_gr, lower = -2, upper = 2)
  expect_gt(single$par[[1]], 0)
  r <- multistart(nstart = 8, seed = 3)
  expect_s3_class(r, c("zefmin_multistart", "zefmin"))
  expect_equal(r$points$start[1, ], c(1, 0))
  expect_identical(r$starts$value[1], single$value)
  expect_true(r$success)
  expect_equal(r$par, c(-1.0356, 0.5), tolerance = 1e-4)
  expect_identical(r$value, min(r$starts$value))
  expect_identical(r$value, r$starts$value[r$start])
  # The two minima, the lower first, with every start in one of them.
  expect_equal(r$solutions$x1, c(-1.0356, 0.9601), tolerance = 1e-4)
  expect_equal(sum(r$solutions$starts), 8L)
  expect_setequal(r$starts$solution, 1:2)
  expect_output(print(r), "8 starts, 8 successful, 0 with an error; 2 distinct")

  # Maximising (fnscale = -1): the best is the highest value.
  m <- zefmin_multistart(c(1, 0), function(x) -two_minima(x), lower = -2,
                         upper = 2, nstart = 8, seed = 3,
                         control = list(fnscale = -1))
  expect_equal(m$par, r$par, tolerance = 1e-4)
  expect_equal(m$solutions$value, -r$solutions$value, tolerance = 1e-8)
})

test_that("starts given by the user follow par", {
  s <- rbind(c(-1.5, 1), c(0.2, -1))
  r <- multistart(starts = s)
  expect_equal(unname(r$points$start), rbind(c(1, 0), s))
  expect_identical(nrow(r$starts), 3L)
  # One variable: a vector is one start per value.
  one <- zefmin_multistart(1, function(x) (x^2 - 1)^2 + 0.3 * x,
                           starts = c(-1.5, 0.5), lower = -2, upper = 2)
  expect_equal(unname(one$points$start), cbind(c(1, -1.5, 0.5)))
  expect_error(multistart(starts = s, nstart = 5),
               "'nstart' \\(5\\) must be the number of rows of 'starts' plus one")
})

test_that("the same seed gives the same run; the user's random numbers are left alone", {
  set.seed(11)
  before <- .Random.seed
  a <- multistart(nstart = 5, seed = 42)
  expect_identical(.Random.seed, before)
  b <- multistart(nstart = 5, seed = 42)
  expect_identical(timeless(a), timeless(b))
  expect_false(identical(a$points, multistart(nstart = 5, seed = 43)$points))

  # No seed: one is drawn from the user's stream and kept in the result.
  set.seed(11)
  c1 <- multistart(nstart = 5)
  set.seed(11)
  c2 <- multistart(nstart = 5)
  expect_identical(c1$points, c2$points)
  expect_identical(multistart(nstart = 5, seed = c1$seed)$points, c1$points)

  # A session without a random-number state keeps none, and its kind of
  # generator.
  RNGkind("Mersenne-Twister", "Inversion", "Rejection")
  kind <- RNGkind()
  rm(".Random.seed", envir = globalenv())
  multistart(nstart = 3, seed = 1)
  expect_false(exists(".Random.seed", envir = globalenv(), inherits = FALSE))
  expect_identical(RNGkind(), kind)
  set.seed(NULL)
})

test_that("a start whose fn errors is recorded and the others survive; warnings come once", {
  fn <- function(x) {
    warning("fn was called")
    if (x[2] > 1.5) stop("fn fails above x2 = 1.5")
    two_minima(x)
  }
  s <- rbind(c(-1, 1.8), c(-1.5, 0), c(0.5, 1.9))
  warned <- character(0)
  r <- withCallingHandlers(
    zefmin_multistart(c(-0.5, 0), fn, two_minima_gr, starts = s, lower = -2,
                      upper = 2),
    warning = function(w) {
      warned <<- c(warned, conditionMessage(w))
      invokeRestart("muffleWarning")
    })
  expect_identical(warned, "fn was called")
  bad <- c(2L, 4L)
  expect_match(r$starts$error[bad], "fn fails above x2 = 1.5")
  expect_true(all(is.na(r$starts$value[bad])))
  expect_false(any(r$starts$success[bad]))
  expect_true(all(is.na(r$starts$error[-bad])))
  expect_true(all(r$starts$success[-bad]))
  expect_equal(r$par, c(-1.0356, 0.5), tolerance = 1e-4)
  expect_output(print(r), "4 starts, 2 successful, 2 with an error")
})

test_that("when every start fails, the error says why and carries the table", {
  err <- tryCatch(
    zefmin_multistart(c(1, 2), function(x) stop("cannot evaluate"),
                      nstart = 3, seed = 1),
    error = function(e) e)
  expect_s3_class(err, "zefmin_multistart_error")
  expect_match(conditionMessage(err), "no start .* gave a result; start 1: cannot evaluate")
  expect_identical(nrow(err$starts), 3L)
})

test_that("of the starts that end in one local solution the least violating is the best", {
  # Two successes at the same point: the second one's lower objective comes
  # from using the feasibility tolerance only.
  one <- zefmin(c(1, 0), function(x) x[1] + x[2], con = function(x) sum(x^2),
                con.lower = 1, con.upper = 1)
  expect_true(one$success)
  runs <- lapply(c(0, 5e-7), function(v) {
    x <- one
    x$value <- x$value - v
    x$constraints$nonlinear <- 1 - v
    list(result = x, time = 0)
  })
  best <- Rudirod:::.multistart_result(runs, rbind(c(1, 0), c(0, 1)), 1L,
                                       fnscale = 1, floor = c(1, 1),
                                       cluster.tol = 1e-4)
  expect_identical(best$start, 1L)
  expect_identical(best$solutions$starts, 2L)
  expect_identical(best$starts$solution, c(1L, 1L))
})

test_that("with no success the best is the least violation, then the least objective", {
  # One step is too few: no start succeeds; the constraint x1^2 + x2^2 = 1
  # is violated by different amounts, and the start of least violation is
  # not the one of least objective.
  r <- zefmin_multistart(c(2, 2), rosenbrock, rosenbrock_gr, nstart = 10,
                         lower = -3, upper = 3,
                         con = function(x) sum(x^2), con.lower = 1,
                         con.upper = 1, control = list(iterma = 1), seed = 4)
  s <- r$starts
  expect_false(any(s$success))
  expect_false(r$success)
  expect_false(which.min(s$violation) == which.min(s$value))
  expect_identical(r$start, which.min(s$violation))
  expect_identical(Rudirod:::.violation(r), min(s$violation))

  # Violations of ends the verdict takes for feasible count as none: two
  # failed runs, the one of lower objective a rounding error off its bound.
  one <- zefmin(c(2, 2), rosenbrock, rosenbrock_gr, A = rbind(c(1, 1)),
                lin.lower = 1, lin.upper = 1, control = list(iterma = 1))
  expect_false(one$success)
  runs <- lapply(c(5, 1), function(v) {
    x <- one
    x$value <- v
    x$constraints$linear <- 1 + (v == 1) * 1e-12
    x$kkt[["violation"]] <- (v == 1) * 1e-12 / 4
    list(result = x, time = 0)
  })
  best <- Rudirod:::.multistart_result(runs, rbind(c(2, 2), c(2, 2)), 1L,
                                       fnscale = 1, floor = c(1, 1),
                                       cluster.tol = 1e-4)
  expect_identical(best$start, 2L)
})

test_that("progress is reported once per start through progressr, and nothing without a handler", {
  skip_if_not_installed("progressr")
  old <- options(progressr.enable = TRUE)
  on.exit(options(old))
  updates <- 0
  count <- progressr::make_progression_handler("count", reporter = list(
    update = function(config, state, progression, ...) updates <<- updates + 1))
  progressr::with_progress(multistart(nstart = 4, seed = 1), handlers = count)
  expect_identical(updates, 4)
  expect_silent(multistart(nstart = 4, seed = 1))
})

test_that("arguments are checked before any start runs", {
  cases <- list(
    list(list(nstart = 0), "'nstart' must be a whole number of at least 1"),
    list(list(nstart = 2.5), "'nstart' must be a whole number"),
    list(list(seed = "a"), "'seed' must be NULL or a whole number"),
    list(list(cluster.tol = -1), "'cluster.tol' must be a non-negative number"),
    list(list(chunk.size = 0), "'chunk.size' must be NULL or a whole number"),
    list(list(starts = matrix(1, 2, 3)), "'starts' must be a numeric matrix with 2 columns"),
    list(list(starts = c(1, 2, 3)), "'starts' must be a numeric matrix with 2 columns"),
    list(list(starts = rbind(c(1, NA))), "'starts' must hold finite values only"),
    list(list(control = list(iterma = 0)), "control 'iterma' must be"),
    list(list(lower = 3), "'lower' is greater than 'upper' at position 1"))
  for (cs in cases) {
    args <- utils::modifyList(list(c(1, 0), two_minima, lower = -2, upper = 2),
                              cs[[1]])
    expect_error(do.call(zefmin_multistart, args), cs[[2]], info = cs[[2]])
  }
})

test_that("results are the same on plan(sequential) and plan(multisession, workers = 2)", {
  # The objective uses a function of the global environment (which the
  # future framework must ship to the workers), named like an argument of
  # zefmin() that is not given, and random numbers (each start's own
  # stream, whichever process and chunk run it). The noise is far below
  # the solver's accuracy but shows in the values.
  assign("con", function(x) 0.3 * x[1], envir = globalenv())
  on.exit(rm("con", envir = globalenv()))
  fn <- function(x) {
    ((x[1]^2 - 1)^2 + con(x) + (x[2] - 0.5)^2) * (1 + 1e-12 * stats::runif(1))
  }
  environment(fn) <- globalenv()
  run <- function(...) {
    timeless(zefmin_multistart(c(1, 0), fn, nstart = 6, lower = -2,
                               upper = 2, seed = 9, ...))
  }
  one <- with_plan(future::sequential, run())
  expect_identical(run(chunk.size = 1), one)
  two <- with_plan(future::multisession, run(), workers = 2)
  expect_identical(two, one)
  expect_equal(nrow(one$solutions), 2L)
})

# Runs `script` in a child Rscript that loads this build of Rudirod and a
# multisession plan of two workers, ended after `limit` seconds: a fault
# that makes zefmin_multistart() wait forever fails the test instead of
# hanging it. Returns the child's output lines, with "TIMEOUT" last when it
# was ended.
in_child <- function(script, limit = 120) {
  skip_on_os("windows")
  skip_if(!nzchar(Sys.which("timeout")), "no timeout command")
  file <- tempfile("msfaults", fileext = ".R")
  on.exit(unlink(file))
  fixture <- deparse(two_minima, control = NULL)
  fixture[1L] <- paste("two_minima <-", fixture[1L])
  writeLines(c("suppressMessages(library(Rudirod))",
               "future::plan(future::multisession, workers = 2)",
               "main <- Sys.getpid()", fixture, script), file)
  out <- suppressWarnings(system2(
    "timeout", c(limit, file.path(R.home("bin"), "Rscript"), file),
    stdout = TRUE, stderr = TRUE,
    env = paste0("R_LIBS=", paste(.libPaths(), collapse = ":"))))
  if (identical(attr(out, "status"), 124L)) out <- c(out, "TIMEOUT")
  out
}

test_that("whatever ends a start inside a worker becomes that start's error, and nothing waits forever", {
  # At start 4 (x2 = 1.9) fn ends the solve in a way that is no error:
  # each case's reason is what the start's error says.
  cases <- c(
    sigint = "tools::pskill(Sys.getpid(), tools::SIGINT); Sys.sleep(1)",
    interrupt = "signalCondition(structure(class = c('interrupt', 'condition'), list()))",
    stop.condition = "stop(structure(class = c('odd', 'condition'), list(message = 'odd', call = NULL)))",
    abort = "invokeRestart('abort')")
  script <- sprintf(c(
    "fn <- function(x) {",
    "  if (x[2] == 1.9 && Sys.getpid() != main) { %s }",
    "  two_minima(x)",
    "}",
    "r <- zefmin_multistart(c(-0.5, 0), fn, starts = rbind(c(-1.5, 0), c(-0.2, 1), c(0, 1.9)),",
    "                       lower = -2, upper = 2, chunk.size = 1)",
    "cat('successes:', which(r$starts$success), '\\n')",
    "cat('error:', r$starts$error[4], '\\n')"), "%s")
  for (nm in names(cases)) {
    code <- script
    code[2] <- sprintf(code[2], cases[[nm]])
    out <- in_child(code, limit = 60)
    expect_false("TIMEOUT" %in% out, info = nm)
    expect_match(out, "successes: 1 2 3 $", all = FALSE, info = nm)
    expect_match(out, if (nm %in% c("sigint", "interrupt"))
      "error: the solve was interrupted" else "error: the solve ended without a result",
      all = FALSE, info = nm)
  }
})

test_that("in the calling process an interrupt ends the whole call", {
  # plan(sequential): the interrupt is the user's, not one start's
  fn <- function(x) {
    if (x[2] == 1.9)
      signalCondition(structure(class = c("interrupt", "condition"), list()))
    two_minima(x)
  }
  out <- with_plan(future::sequential, tryCatch(
    zefmin_multistart(c(-0.5, 0), fn, starts = rbind(c(0, 1.9)), lower = -2,
                      upper = 2),
    interrupt = function(e) "interrupted"))
  expect_identical(out, "interrupted")
})

test_that("a worker that dies costs its start only, says so, and the next call on the plan gets every start", {
  out <- in_child(c(
    "fn <- function(x) {",
    "  if (x[2] == 1.9 && Sys.getpid() != main) tools::pskill(Sys.getpid(), tools::SIGKILL)",
    "  two_minima(x)",
    "}",
    # the worker dies at the first start it runs: the starts that were sent
    # to it afterwards run on the new workers
    "s <- rbind(c(0, 1.9), c(-1.5, 0), c(-0.2, 1), c(1, 1), c(0.5, -1), c(-1, 0.5))",
    "r <- withCallingHandlers(",
    "  zefmin_multistart(c(-0.5, 0), fn, starts = s, lower = -2, upper = 2, chunk.size = 1),",
    "  warning = function(w) { cat('warning:', conditionMessage(w), '\\n'); invokeRestart('muffleWarning') })",
    "cat('first:', which(r$starts$success), '|', r$starts$error[2], '\\n')",
    "for (chunk in list(NULL, 1)) {",
    "  r <- zefmin_multistart(c(-0.5, 0), two_minima, nstart = 20, lower = -2, upper = 2,",
    "                         seed = 1, chunk.size = chunk)",
    "  cat('next:', sum(r$starts$success), '\\n')",
    "}",
    # a worker killed between calls: the call finds it dead and runs its
    # starts on new workers
    "pids <- unlist(future::value(lapply(1:2, function(i) future::future(Sys.getpid()))))",
    "tools::pskill(pids[1], tools::SIGKILL); Sys.sleep(0.5)",
    "r <- withCallingHandlers(",
    "  zefmin_multistart(c(-0.5, 0), two_minima, nstart = 20, lower = -2, upper = 2, seed = 1),",
    "  warning = function(w) { cat('warning:', conditionMessage(w), '\\n'); invokeRestart('muffleWarning') })",
    "cat('after kill:', sum(r$starts$success), '\\n')"))
  expect_false("TIMEOUT" %in% out)
  warned <- grep("^warning:", out, value = TRUE)
  expect_length(warned, 2L)
  expect_match(warned[1], "1 of 7 starts got no result .*started anew")
  expect_match(warned[2], "had died; the plan's workers were started anew; [0-9]+ starts that had not reached a worker ran on the new ones")
  expect_match(out, "first: 1 3 4 5 6 7 | the future of this start failed", all = FALSE,
               fixed = TRUE)
  expect_identical(grep("^next:", out, value = TRUE), rep("next: 20 ", 2))
  expect_match(out, "after kill: 20 $", all = FALSE)
})

test_that("a worker that cannot be started anew is said so", {
  skip_on_os("windows")
  cl <- parallel::makePSOCKcluster(1L)
  on.exit(parallel::stopCluster(cl))
  main <- Sys.getpid()
  fn <- function(x) {
    if (x[2] == 1.9 && Sys.getpid() != main) tools::pskill(Sys.getpid(), tools::SIGKILL)
    two_minima(x)
  }
  expect_warning(
    r <- with_plan(future::cluster, workers = cl,
                   zefmin_multistart(c(-0.5, 0), fn, starts = rbind(c(0, 1.9)),
                                     lower = -2, upper = 2, chunk.size = 1)),
    "1 of 2 starts got no result .*could not be started anew: set the plan again")
  expect_identical(r$starts$success, c(TRUE, FALSE))
})

test_that("without the future framework the package loads, zefmin() works and zefmin_multistart() says what it needs", {
  skip_on_os("windows")
  script <- paste(
    "if (requireNamespace('future', quietly = TRUE)) cat('future found\\n')",
    "library(Rudirod)",
    "r <- zefmin(c(1, 1), function(x) sum((x - 2)^2))",
    "cat('zefmin:', r$success, '\\n')",
    "tryCatch(zefmin_multistart(c(1, 1), function(x) sum(x^2)),",
    "         error = function(e) cat(conditionMessage(e), '\\n'))", sep = "\n")
  # Only the library that holds Rudirod, none of the site libraries.
  out <- system2(file.path(R.home("bin"), "Rscript"), c("-e", shQuote(script)),
                 stdout = TRUE, stderr = TRUE,
                 env = c(paste0("R_LIBS=", dirname(find.package("Rudirod"))),
                         "R_LIBS_SITE=/nonexistent", "R_LIBS_USER=/nonexistent"))
  skip_if(any(grepl("future found", out)), "future is in R's own library")
  expect_match(out, "zefmin: TRUE", all = FALSE)
  expect_match(out, "zefmin_multistart() needs the package 'future'",
               fixed = TRUE, all = FALSE)
})
