## Benchmark of zefmin_multistart():
##
## 1. Speed-up against workers: the same 64-start run of a curve fit whose
##    objective is CPU-bound and costs about a millisecond per call, on
##    plan(sequential) and on plan(multisession) with 2, 4 and 8 workers (as
##    many of these as the machine has cores). The workers are started and
##    have loaded Rudirod before the clock runs; each time is the median of
##    `reps` runs. Target: speed-up >= 0.7 x workers.
## 2. The classical problems (problems.R): the share of those that the single
##    standard start misses and the multistart (20 starts from the same
##    standard start) solves, judged as the main benchmark judges.
##
## Usage, from the repository root with Rudirod installed (and R_LIBS set so
## that the worker processes find it):
##   Rscript bench/multistart.R [--quick] [--workers=2,4,8] [--starts=64]
##                              [--reps=3] [--no-speedup] [--no-classical]
##                              [--out=DIR]
## --quick: one run per setting. Writes multistart-speedup.csv and
## multistart-classical.csv to DIR (default bench/results).

suppressPackageStartupMessages({
  library(Rudirod)
  library(future)
})

bench_args <- commandArgs(trailingOnly = TRUE)
bench_dir <- local({
  a <- commandArgs(trailingOnly = FALSE)
  f <- sub("^--file=", "", grep("^--file=", a, value = TRUE))
  if (length(f)) dirname(normalizePath(f[1])) else "bench"
})
opt_value <- function(key, default = NULL) {
  hit <- grep(sprintf("^--%s=", key), bench_args, value = TRUE)
  if (length(hit)) sub(sprintf("^--%s=", key), "", hit[1]) else default
}
opt_flag <- function(key) any(bench_args == sprintf("--%s", key))
quick <- opt_flag("quick")
reps <- as.integer(opt_value("reps", if (quick) "1" else "3"))
nstart <- as.integer(opt_value("starts", "64"))
cores <- future::availableCores()
workers <- as.integer(strsplit(opt_value("workers", "2,4,8"), ",")[[1]])
workers <- workers[workers <= cores]
out_dir <- opt_value("out", file.path(bench_dir, "results"))
dir.create(out_dir, showWarnings = FALSE, recursive = TRUE)

cat(sprintf("zefmin_multistart benchmark: %s, R %s, future %s, %d cores\n",
            format(Sys.time(), "%Y-%m-%d %H:%M"), getRversion(),
            packageVersion("future"), cores))
cat("load before:", sub(".*load average: ", "", system("uptime", intern = TRUE)),
    "\n")

## --------------------------------------------------------------------------
## 1. Speed-up
## --------------------------------------------------------------------------

## A damped oscillation fitted to 36000 points: amplitude and rate of the
## decay, amplitude and frequency of the oscillation. The frequency makes
## many local minima; every call of fn or gr is vectorised arithmetic over
## all points (no sleep), about 1 ms for fn on the project's machine.
fit_problem <- function(npoints = 36000L) {
  t <- seq(0, 10, length.out = npoints)
  y <- 2 * exp(-0.3 * t) + 1.5 * sin(1.7 * t) + 0.1 * cos(13 * t)
  fn <- function(x) {
    r <- x[1] * exp(-x[2] * t) + x[3] * sin(x[4] * t) - y
    sum(r^2) / npoints
  }
  gr <- function(x) {
    e <- exp(-x[2] * t)
    s <- sin(x[4] * t)
    r <- x[1] * e + x[3] * s - y
    2 / npoints * c(sum(r * e), -x[1] * sum(r * t * e), sum(r * s),
                    x[3] * sum(r * t * cos(x[4] * t)))
  }
  list(par = c(1, 1, 1, 1), fn = fn, gr = gr, lower = c(0, 0, -3, 0.1),
       upper = c(5, 2, 3, 5))
}

run_fit <- function(p) {
  zefmin_multistart(p$par, p$fn, p$gr, nstart = nstart, lower = p$lower,
                    upper = p$upper, seed = 1L, control = list(silent = TRUE))
}

median_time <- function(p) {
  times <- numeric(reps)
  for (i in seq_len(reps))
    times[i] <- system.time(r <- run_fit(p))[["elapsed"]]
  list(time = median(times), result = r)
}

if (!opt_flag("no-speedup")) {
  p <- fit_problem()
  x <- p$par + 1e-9
  fn_ms <- 1000 * system.time(for (i in 1:200) p$fn(x + i * 1e-12))[["elapsed"]] / 200
  gr_ms <- 1000 * system.time(for (i in 1:200) p$gr(x + i * 1e-12))[["elapsed"]] / 200

  plan(sequential)
  seq_run <- median_time(p)
  r0 <- seq_run$result
  s <- r0$starts
  cat(sprintf(paste("\n== Speed-up: %d starts, fn %.2f ms, gr %.2f ms per call;",
                    "per start median %d fn, %d gr calls; %d successful,",
                    "%d distinct local solutions, best value %.6g\n"),
              nstart, fn_ms, gr_ms, as.integer(median(s$n.fn)),
              as.integer(median(s$n.gr)), sum(s$success), nrow(r0$solutions),
              r0$value))

  rows <- list(data.frame(plan = "sequential", sockets = "", workers = 1L,
                          time_s = seq_run$time, speedup = 1, efficiency = 1,
                          same_result = TRUE))
  ## Each worker count twice: with the sockets as the backend makes them,
  ## and with R's socket option "no-delay" (TCP_NODELAY) set before the
  ## workers start. Without it the main process's small messages to a
  ## worker can each wait for the worker's delayed acknowledgement (tens of
  ## milliseconds), and a future takes several such round trips.
  for (w in workers) for (sockets in c("default", "no-delay")) {
    old <- options(socketOptions = if (sockets == "no-delay") "no-delay")
    plan(multisession, workers = w)
    options(old)
    ## start-up outside the clock: every worker started and Rudirod loaded
    invisible(future.apply::future_lapply(seq_len(w), function(i) {
      loadNamespace("Rudirod")
      Sys.getpid()
    }, future.chunk.size = 1L))
    par_run <- median_time(p)
    plan(sequential)
    same <- identical(par_run$result$starts[, -which(names(s) == "time")],
                      s[, -which(names(s) == "time")])
    sp <- seq_run$time / par_run$time
    rows[[length(rows) + 1L]] <- data.frame(
      plan = "multisession", sockets = sockets, workers = w,
      time_s = par_run$time, speedup = sp, efficiency = sp / w,
      same_result = same)
  }
  speed <- do.call(rbind, rows)
  speed$target_met <- speed$efficiency >= 0.7
  print(speed, digits = 3, row.names = FALSE)
  write.csv(speed, file.path(out_dir, "multistart-speedup.csv"),
            row.names = FALSE)
  cat("load after:", sub(".*load average: ", "",
                         system("uptime", intern = TRUE)), "\n")
}

## --------------------------------------------------------------------------
## 2. Classical problems: what the multistart finds that one start misses
## --------------------------------------------------------------------------

if (!opt_flag("no-classical")) {
  source(file.path(bench_dir, "problems.R"))
  source(file.path(bench_dir, "solvers.R"))
  plan(sequential)
  ms_starts <- 20L
  P <- problem_set()
  problem_args <- function(p) {
    a <- list(par = start_point(p), fn = p$fn, gr = p$gr, lower = p$lower,
              upper = p$upper, control = bench_zefmin_control())
    if (!is.null(p$A))
      a <- c(a, list(A = p$A, lin.lower = p$lin.lower, lin.upper = p$lin.upper))
    if (!is.null(p$con))
      a <- c(a, list(con = p$con, con.jac = p$con.jac, con.lower = p$con.lower,
                     con.upper = p$con.upper))
    a
  }
  t0 <- proc.time()[["elapsed"]]
  rows <- lapply(P, function(p) {
    a <- problem_args(p)
    single <- tryCatch(do.call(zefmin, a), error = function(e) NULL)
    multi <- tryCatch(suppressWarnings(do.call(
      zefmin_multistart, c(a, list(nstart = ms_starts, seed = 1L)))),
      error = function(e) NULL)
    js <- if (is.null(single)) list(solved = FALSE) else judge(p, single$par)
    jm <- if (is.null(multi)) list(solved = FALSE, f = NA_real_)
          else judge(p, multi$par)
    data.frame(problem = p$name, single_solved = js$solved,
               multistart_solved = jm$solved, multistart_f = jm$f,
               fstar = p$fstar,
               successful_starts = if (is.null(multi)) NA else
                 sum(multi$starts$success),
               solutions = if (is.null(multi)) NA else nrow(multi$solutions))
  })
  cl <- do.call(rbind, rows)
  secs <- proc.time()[["elapsed"]] - t0
  missed <- !cl$single_solved
  found <- missed & cl$multistart_solved
  lost <- cl$single_solved & !cl$multistart_solved
  cat(sprintf(paste("\n== Classical problems (%d), %d starts each (%.0f s):",
                    "the single standard start solves %d; of the %d it",
                    "misses the multistart solves %d (%.0f%%)%s\n"),
              nrow(cl), ms_starts, secs, sum(cl$single_solved), sum(missed),
              sum(found), if (any(missed)) 100 * sum(found) / sum(missed) else 0,
              if (any(lost)) sprintf("; it loses %d the single start solves: %s",
                                     sum(lost), paste(cl$problem[lost],
                                                      collapse = ", "))
              else "; it loses none"))
  if (any(missed)) print(cl[missed, ], row.names = FALSE, digits = 6)
  write.csv(cl, file.path(out_dir, "multistart-classical.csv"),
            row.names = FALSE)
}
