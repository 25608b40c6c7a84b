## What the history table of a result costs.
##
## Usage (from the repository root, with Rudirod installed):
##   Rscript bench/history.R [--reps=21]
##
## Solves every classical problem of the benchmark with analytic derivatives,
## alternately with control history = TRUE and FALSE, reps times each, and
## prints per problem the median time per solve of both, and over the
## problems the median difference and the size of the history data frame.
## The solver keeps the table anyway; history = TRUE only copies it into the
## result. Times are wall times on a possibly shared machine: compare the
## medians, not single runs.

args <- commandArgs(trailingOnly = TRUE)
bench_dir <- local({
  a <- commandArgs(trailingOnly = FALSE)
  f <- sub("^--file=", "", grep("^--file=", a, value = TRUE))
  if (length(f)) dirname(normalizePath(f)) else "bench"
})
reps <- grep("^--reps=", args, value = TRUE)
reps <- if (length(reps)) as.integer(sub("^--reps=", "", reps)) else 21L
source(file.path(bench_dir, "problems.R"))
source(file.path(bench_dir, "solvers.R"))

solve <- function(p, history) {
  a <- list(par = start_point(p), fn = p$fn, gr = p$gr, lower = p$lower,
            upper = p$upper, control = list(silent = TRUE, history = history))
  if (!is.null(p$A)) {
    a$A <- p$A; a$lin.lower <- p$lin.lower; a$lin.upper <- p$lin.upper
  }
  if (!is.null(p$con)) {
    a$con <- p$con; a$con.jac <- p$con.jac
    a$con.lower <- p$con.lower; a$con.upper <- p$con.upper
  }
  suppressWarnings(do.call(Rudirod::zefmin, a))
}
clock <- function() as.numeric(Sys.time())

old <- setwd(tempdir())
rows <- list()
for (p in problem_set()) {
  r <- solve(p, TRUE)
  for (h in c(TRUE, FALSE)) solve(p, h)           # warm-up
  t <- matrix(NA_real_, reps, 2L)
  for (i in seq_len(reps)) for (h in 1:2) {
    t0 <- clock()
    solve(p, h == 1L)
    t[i, h] <- clock() - t0
  }
  rows[[length(rows) + 1L]] <- data.frame(
    problem = p$name, steps = r$steps,
    with_ms = 1000 * stats::median(t[, 1]), without_ms = 1000 * stats::median(t[, 2]),
    history_kb = as.numeric(utils::object.size(r$history)) / 1024)
}
setwd(old)
d <- do.call(rbind, rows)
d$diff_ms <- d$with_ms - d$without_ms
print(transform(d, with_ms = round(with_ms, 3), without_ms = round(without_ms, 3),
                diff_ms = round(diff_ms, 3), history_kb = round(history_kb, 1)),
      row.names = FALSE)
cat(sprintf(paste("\n%d problems, %d runs each way: median time per solve %.3f ms",
                  "with the history, %.3f ms without; median difference %.3f ms",
                  "(%.1f%%); history %.1f kB at the median (%d steps), %.1f kB",
                  "at most (%d steps)\n"),
            nrow(d), reps, stats::median(d$with_ms), stats::median(d$without_ms),
            stats::median(d$diff_ms),
            100 * stats::median(d$diff_ms / d$without_ms),
            stats::median(d$history_kb), as.integer(stats::median(d$steps)),
            max(d$history_kb), max(d$steps)))
