## What the derivatives that are given save when others are missing.
##
## Usage (from the repository root, with Rudirod installed):
##   Rscript bench/derivatives.R [--sizes=10,25,50]
##
## Solves every problem of the benchmark that has nonlinear constraints (the
## classical ones and spheres_n at the given sizes) with four sets of
## derivatives: both gr and con.jac ("both"), gr alone ("gr"), con.jac alone
## ("jac") and none ("none", every derivative differenced). zefmin uses the
## ones given and differences only the others. Counts the calls of fn, gr,
## con and con.jac (wrapped user functions), judges the solution as the
## benchmark does, and prints per set the problems solved and the calls
## summed over the problems that every set solved.

args <- commandArgs(trailingOnly = TRUE)
bench_dir <- local({
  a <- commandArgs(trailingOnly = FALSE)
  f <- sub("^--file=", "", grep("^--file=", a, value = TRUE))
  if (length(f)) dirname(normalizePath(f)) else "bench"
})
sizes <- grep("^--sizes=", args, value = TRUE)
sizes <- if (length(sizes)) as.integer(strsplit(sub("^--sizes=", "", sizes), ",")[[1]]) else c(10L, 25L, 50L)
source(file.path(bench_dir, "problems.R"))
source(file.path(bench_dir, "solvers.R"))

problems <- c(problem_set(), scalable_problems(sizes))
problems <- Filter(function(p) !is.null(p$con), problems)
sets <- list(both = c(gr = TRUE, jac = TRUE), gr = c(gr = TRUE, jac = FALSE),
             jac = c(gr = FALSE, jac = TRUE), none = c(gr = FALSE, jac = FALSE))

old <- setwd(tempdir())
rows <- list()
for (p in problems) for (s in names(sets)) {
  cnt <- c(fn = 0, gr = 0, con = 0, jac = 0)
  counted <- function(f, key) {
    force(f)
    function(x) {
      cnt[[key]] <<- cnt[[key]] + 1
      f(x)
    }
  }
  x0 <- start_point(p)
  a <- list(par = x0, fn = counted(p$fn, "fn"), lower = p$lower, upper = p$upper,
            con = counted(p$con, "con"), con.lower = p$con.lower,
            con.upper = p$con.upper, control = list(silent = TRUE))
  if (sets[[s]][["gr"]]) a$gr <- counted(p$gr, "gr")
  if (sets[[s]][["jac"]]) a$con.jac <- counted(p$con.jac, "jac")
  if (!is.null(p$A)) {
    a$A <- p$A; a$lin.lower <- p$lin.lower; a$lin.upper <- p$lin.upper
  }
  t0 <- Sys.time()
  r <- tryCatch(do.call(Rudirod::zefmin, a), error = function(e) NULL)
  t <- as.numeric(Sys.time() - t0, units = "secs")
  j <- if (is.null(r)) list(solved = FALSE) else judge(p, r$par)
  rows[[length(rows) + 1L]] <- data.frame(
    problem = p$name, n = p$n, set = s, solved = j$solved,
    success = if (is.null(r)) NA else isTRUE(r$success),
    fn = cnt[["fn"]], gr = cnt[["gr"]], con = cnt[["con"]], jac = cnt[["jac"]],
    time = t, stringsAsFactors = FALSE)
}
setwd(old)
d <- do.call(rbind, rows)

all_solved <- names(which(tapply(d$solved, d$problem, all)))
cat(sprintf("%d problems with nonlinear constraints (%d classical, spheres_n at n = %s)\n",
            length(problems), sum(d$set == "both" & !grepl("_", d$problem)),
            paste(sizes, collapse = ", ")))
cat("\n== Solved, and calls summed over the problems every set solved ==\n")
tab <- do.call(rbind, lapply(names(sets), function(s) {
  x <- d[d$set == s, ]
  y <- x[x$problem %in% all_solved, ]
  data.frame(set = s, solved = sprintf("%d/%d", sum(x$solved), nrow(x)),
             success_agrees = sum(x$success == x$solved, na.rm = TRUE),
             fn = sum(y$fn), gr = sum(y$gr), con = sum(y$con), jac = sum(y$jac),
             "fn+con" = sum(y$fn + y$con), time_s = round(sum(y$time), 2),
             check.names = FALSE)
}))
print(tab, row.names = FALSE)
cat(sprintf("(over %d problems; time is wall time on a shared machine)\n",
            length(all_solved)))
ratio <- function(a, b, col) {
  x <- d[d$set == a & d$problem %in% all_solved, ]
  y <- d[d$set == b & d$problem %in% all_solved, ]
  stats::median(x[[col]] / pmax(y[[col]], 1))
}
cat("\n== Median ratios per problem against 'none' ==\n")
cat(sprintf("gr given:      fn calls %.3f, con calls %.3f\n",
            ratio("gr", "none", "fn"), ratio("gr", "none", "con")))
cat(sprintf("con.jac given: fn calls %.3f, con calls %.3f\n",
            ratio("jac", "none", "fn"), ratio("jac", "none", "con")))
