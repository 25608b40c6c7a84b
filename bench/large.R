## Large problems: the scalable families of problems.R (a convex QP with n
## linear inequalities, least distance to a product of circles with n/2
## nonlinear equalities, a bound-only chained objective) at n = 100 ... 2000,
## solved by zefmin and its peers side by side in one run. Each solve runs
## alone in a forked child process, so that its wall time is not shared and
## its peak memory (the rise of the child's peak resident size VmHWM during
## the solve) is its own. Per solve: solved (the benchmark's rule),
## end code, evaluations, steps, time, peak memory; per family and solver
## the growth exponent of the time in n (slope of log time against log n
## over the sizes solved). A solver that runs out of time at one size, or
## whose time at the last size grown as n^3 would exceed the limit, is not
## tried at the larger sizes of that family.
##
## Usage, from the repository root with Rudirod installed:
##   Rscript bench/large.R                 sizes 100, 200, 500, 1000, 2000
##   Rscript bench/large.R --quick         sizes 100, 200, 500
##   Rscript bench/large.R --sizes=100,1000 --solvers=zefmin,ipopt
##     --families=qp,bounds --time-limit=600 --out=DIR
## Results: DIR/large-<time>/{large.csv, summary.txt} (DIR: bench/results).

bench_dir <- local({
  a <- commandArgs(trailingOnly = FALSE)
  f <- sub("^--file=", "", grep("^--file=", a, value = TRUE))
  if (length(f)) dirname(normalizePath(f)) else "bench"
})
source(file.path(bench_dir, "args.R"))
quick <- any(bench_args == "--quick") ||
  Sys.getenv("BENCH_QUICK", "") %in% c("1", "true", "TRUE", "yes")
split_opt <- function(key, default) strsplit(opt_value(key, default), ",")[[1]]
sizes <- as.integer(split_opt("sizes", if (quick) "100,200,500" else "100,200,500,1000,2000"))
families <- split_opt("families", "qp,spheres,bounds")
time_limit <- as.numeric(opt_value("time-limit", if (quick) "120" else "600"))
out_root <- opt_value("out", file.path(bench_dir, "results"))

for (f in c("problems.R", "solvers.R")) source(file.path(bench_dir, f))
solvers <- split_opt("solvers", "zefmin,slsqp,ipopt,auglag")
solvers <- solvers[vapply(solvers, function(s) !is.null(solver_table[[s]]) &&
                            solver_available(s), TRUE)]
if (!length(solvers)) stop("no solver available")

## the resident and the peak resident size of this process, in kB
proc_kb <- function(key) {
  st <- tryCatch(readLines("/proc/self/status"), error = function(e) character(0))
  v <- grep(sprintf("^%s:", key), st, value = TRUE)
  if (length(v)) as.numeric(gsub("[^0-9]", "", v)) else NA_real_
}

## one solve in a forked child: the solve's row. The child resets its peak
## resident size to its present one (/proc/self/clear_refs) and reports the
## peak's rise during the solve.
solve_alone <- function(s, p) {
  job <- parallel::mcparallel({
    invisible(gc())
    tryCatch(writeLines("5", "/proc/self/clear_refs"), error = function(e) NULL,
             warning = function(w) NULL)
    rss0 <- proc_kb("VmRSS")
    calls <- c(fn = 0L, gr = 0L)
    count <- function(key, g) if (!is.null(g)) function(x) {
      calls[[key]] <<- calls[[key]] + 1L
      g(x)
    }
    f <- list(fn = count("fn", p$fn), gr = count("gr", p$gr), con = p$con,
              con.jac = p$con.jac)
    setTimeLimit(elapsed = time_limit, transient = TRUE)
    t0 <- proc.time()[["elapsed"]]
    r <- tryCatch(solver_table[[s]]$run(p, start_point(p), f),
                  error = function(e) conditionMessage(e))
    t <- proc.time()[["elapsed"]] - t0
    setTimeLimit(elapsed = Inf)
    list(r = r, time = t, calls = calls, rise = proc_kb("VmHWM") - rss0)
  }, silent = TRUE)
  # the limit is kept from outside: a solver in compiled code may not look
  # at R's time limit
  o <- parallel::mccollect(job, wait = FALSE, timeout = time_limit + 5)
  if (is.null(o)) {
    tools::pskill(job$pid, tools::SIGKILL)
    parallel::mccollect(job, wait = TRUE)
    o <- list(error = "reached the time limit")
  } else {
    o <- o[[1L]]
  }
  row <- data.frame(family = p$family, n = p$n, solver = s, solved = FALSE,
                    code = NA_character_, evals = NA_integer_, steps = NA_integer_,
                    time = NA_real_, peak_mb = NA_real_, error = "",
                    stringsAsFactors = FALSE)
  if (!is.list(o) || !is.null(o$error)) {
    row$error <- if (is.list(o)) o$error else "the child process failed"
    if (grepl("time limit", row$error)) row$time <- time_limit
    return(row)
  }
  row$time <- o$time
  row$peak_mb <- o$rise / 1024
  row$evals <- sum(o$calls)
  if (is.character(o$r)) {
    row$error <- gsub("[\r\n,]+", " ", o$r)
    return(row)
  }
  row$solved <- judge(p, o$r$par)$solved
  row$code <- as.character(o$r$code)
  if (!is.null(o$r$steps)) row$steps <- as.integer(o$r$steps)
  row
}

stamp <- format(Sys.time(), "%Y%m%d-%H%M%S")
run_dir <- file.path(out_root, paste0("large-", stamp))
dir.create(run_dir, recursive = TRUE, showWarnings = FALSE)
cat(sprintf("large problems %s: families %s, n = %s, solvers %s, %g s per solve\n",
            stamp, paste(families, collapse = ", "), paste(sizes, collapse = ", "),
            paste(solvers, collapse = ", "), time_limit))
gen <- list(qp = scalable_qp, spheres = scalable_spheres, bounds = scalable_bounds)
rows <- list()
for (fam in families) {
  out_of_time <- character(0)
  last <- list()
  for (n in sizes) {
    p <- gen[[fam]](n)
    p$family <- fam
    for (s in solvers) {
      if (s %in% out_of_time) next
      # a solver whose last size, grown as n^3, would run out of time is
      # not started
      if (!is.null(last[[s]]) && last[[s]]$time * (n / last[[s]]$n)^3 > time_limit) {
        rows[[length(rows) + 1L]] <- data.frame(
          family = fam, n = n, solver = s, solved = FALSE, code = NA_character_,
          evals = NA_integer_, steps = NA_integer_, time = NA_real_, peak_mb = NA_real_,
          error = "skipped: would run out of time", stringsAsFactors = FALSE)
        cat(sprintf("%-8s n=%5d %-8s skipped: would run out of time\n", fam, n, s))
        out_of_time <- c(out_of_time, s)
        next
      }
      row <- solve_alone(s, p)
      rows[[length(rows) + 1L]] <- row
      cat(sprintf("%-8s n=%5d %-8s %-5s %8.2f s %8.1f MB  evals %7s  steps %6s %s\n",
                  fam, n, s, row$solved, row$time, row$peak_mb, row$evals,
                  row$steps, row$error))
      if (grepl("time limit", row$error)) out_of_time <- c(out_of_time, s)
      last[[s]] <- list(n = n, time = row$time)
    }
  }
}
d <- do.call(rbind, rows)
utils::write.csv(d, file.path(run_dir, "large.csv"), row.names = FALSE)

## the summary: time (s) and peak memory (MB) by n, growth exponent
lines <- character(0)
line <- function(...) lines <<- c(lines, sprintf(...))
line("large problems %s (time in s, peak memory in MB; x not solved, - not run)", stamp)
for (fam in families) for (s in solvers) {
  r <- d[d$family == fam & d$solver == s, ]
  cell <- vapply(sizes, function(n) {
    x <- r[r$n == n, ]
    if (!nrow(x)) return("-")
    if (is.na(x$time)) return("skipped")
    if (grepl("time limit", x$error)) return("timeout")
    sprintf("%s%.2f/%.0f", if (x$solved) "" else "x", x$time, x$peak_mb)
  }, "")
  ok <- r$solved & r$time > 0
  expo <- if (sum(ok) >= 2) unname(stats::coef(stats::lm(log(r$time[ok]) ~ log(r$n[ok])))[2]) else NA
  line("%-8s %-8s %s   exponent %s", fam, s,
       paste(sprintf("n=%d %s", sizes, cell), collapse = "  "),
       if (is.na(expo)) "-" else sprintf("%.2f", expo))
}
writeLines(lines, file.path(run_dir, "summary.txt"))
cat(lines, sep = "\n")
latest <- file.path(out_root, "latest-large")
unlink(latest)
invisible(file.symlink(basename(run_dir), latest))
