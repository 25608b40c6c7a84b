## Benchmark of zefmin against nloptr (SLSQP, AUGLAG) and Rsolnp (solnp).
##
## Usage (from the repository root):
##   make bench                          # or: Rscript bench/run.R
##   Rscript bench/run.R --quick         # fewer repetitions (also BENCH_QUICK=1)
##   Rscript bench/run.R --set=units     # the problems as users write them
## Options:
##   --set=NAME           classical (default): the classical and scalable
##                        problems of problems.R; units: the collection of
##                        units.R (no scalable problems, no memory check, no
##                        overhead runs; solvers zefmin, zefmin_num, the
##                        scaling variants once zefmin has them, slsqp,
##                        slsqp_fd; 20 s per solve, quick 10 s)
##   --quick              median of 3 runs for solves under 0.1 s (full: of 5
##                        under 1 s), 15 s per solve (full: 60 s), shorter
##                        memory series
##   --filter=REGEX       only problems whose name matches REGEX
##   --solvers=a,b,...    only these solvers (zefmin, zefmin_num, slsqp, slsqp_fd,
##                        auglag, solnp, and zefmin_noscale, zefmin_num_noscale
##                        once zefmin has the control key `scale`)
##   --sizes=10,25,...    sizes of the scalable problems (default 10,25,50,100,200)
##   --no-scalable        leave out the scalable problems
##   --memory-solves=N    length of the memory series (0: no memory check)
##   --out=DIR            where the results go (default bench/results)
##   --no-install         do not try to install missing peers
## Environment: BENCH_QUICK=1 (as --quick); BENCH_ZEFMIN_CONTROL, an R
## expression giving extra control entries for zefmin, e.g. "list(iterma = 500)".
##
## Results: DIR/run-<time>/{solves.csv, scaling.csv, overhead.csv, memory.csv,
## summary.txt} (the units set: DIR/units-<time>/{solves.csv, summary.txt,
## table.md}); DIR/latest (DIR/latest-units) points to the newest run.

options(width = 200)
bench_dir <- local({
  a <- commandArgs(trailingOnly = FALSE)
  f <- sub("^--file=", "", grep("^--file=", a, value = TRUE))
  if (length(f)) dirname(normalizePath(f)) else "bench"
})
source(file.path(bench_dir, "args.R"))

quick <- opt_flag("quick") || Sys.getenv("BENCH_QUICK", "") %in% c("1", "true", "TRUE", "yes")
set <- opt_value("set", "classical")
if (!set %in% c("classical", "units")) stop("--set must be classical or units")
units <- set == "units"
cfg <- list(
  quick = quick,
  set = set,
  reps = if (quick) 3L else 5L,          # timed runs of a fast solve
  rep_below = if (quick) 0.1 else 1.0,   # seconds: a solve faster than this is repeated
  time_limit = if (units) (if (quick) 10 else 20) else if (quick) 15 else 60,
  memory_solves = as.integer(opt_value("memory-solves",
                                       if (units) 0 else if (quick) 300 else 2000)),
  overhead = !units,
  sizes = as.integer(strsplit(opt_value("sizes", "10,25,50,100,200"), ",")[[1]]),
  scalable = !units && !opt_flag("no-scalable"),
  filter = opt_value("filter", ""),
  out = opt_value("out", file.path(bench_dir, "results"))
)

source(file.path(bench_dir, "problems.R"))
source(file.path(bench_dir, "units.R"))

## ---------------------------------------------------------------------------
## Peers: install the Debian packages when they are missing and we are root
## ---------------------------------------------------------------------------
have_pkg <- function(p) requireNamespace(p, quietly = TRUE)
ensure_peers <- function() {
  missing <- c(nloptr = "r-cran-nloptr", Rsolnp = "r-cran-rsolnp")
  missing <- missing[!vapply(names(missing), have_pkg, TRUE)]
  if (suppressWarnings(system2("pkg-config", c("--exists", "ipopt"))) != 0) missing <- c(missing, ipopt = "coinor-libipopt-dev", `pkg-config` = "pkg-config")
  if (!length(missing) || opt_flag("no-install")) return(invisible())
  is_root <- identical(unname(Sys.info()[["effective_user"]]), "root")
  if (!is_root || !nzchar(Sys.which("apt-get"))) {
    message("missing peers (", paste(names(missing), collapse = ", "),
            "); not root or no apt-get, so their solvers are left out")
    return(invisible())
  }
  message("installing ", paste(missing, collapse = " "))
  system2("apt-get", "update", stdout = FALSE)
  system2("apt-get", c("install", "-y", "--no-install-recommends", missing))
  invisible()
}
ensure_peers()
source(file.path(bench_dir, "solvers.R"))   # after the peers: it looks for zefmin's keys

solvers <- if (units) {
  intersect(c("zefmin", "zefmin_num", "zefmin_noscale", "zefmin_num_noscale",
              "zefmin_scale", "zefmin_num_scale", "slsqp", "slsqp_fd", "ipopt"), names(solver_table))
} else {
  c("zefmin", "zefmin_num", "slsqp", "auglag", "solnp", "ipopt")
}
sel <- opt_value("solvers")
if (!is.null(sel)) solvers <- intersect(names(solver_table), strsplit(sel, ",")[[1]])
unavailable <- solvers[!vapply(solvers, solver_available, TRUE)]
if (length(unavailable)) {
  message("left out (package not installed): ", paste(unavailable, collapse = ", "))
  solvers <- setdiff(solvers, unavailable)
}
if (!length(solvers)) stop("no solver available")
zefmin_solvers <- grep("^zefmin", solvers, value = TRUE)
peers <- setdiff(solvers, zefmin_solvers)

## ---------------------------------------------------------------------------
## Problems
## ---------------------------------------------------------------------------
classical <- problem_set()
scalable <- if (cfg$scalable) scalable_problems(cfg$sizes) else list()
for (nm in names(classical)) classical[[nm]]$family <- ""
all_problems <- if (units) units_problems() else c(classical, scalable)
for (nm in names(all_problems)) if (is.null(all_problems[[nm]]$family))
  all_problems[[nm]]$family <- ""
if (nzchar(cfg$filter))
  all_problems <- all_problems[grepl(cfg$filter, names(all_problems))]

## ---------------------------------------------------------------------------
## One solve: counted (and optionally timed) user functions
## ---------------------------------------------------------------------------
clock <- function() as.numeric(Sys.time())

## wrap the user functions of p to count their calls; `record` also keeps
## each call (which function, and its point as a column of one matrix, which
## the garbage collector does not have to walk), so that the user's own time
## can be measured apart from the solver's (overhead_row)
wrap_user <- function(p, record = FALSE) {
  cnt <- new.env()
  cnt$nf <- 0L; cnt$ng <- 0L; cnt$nc <- 0L; cnt$nj <- 0L
  # the recording, in this frame (an assignment through an environment's
  # element would copy the matrix on every call)
  ncalls <- 0L
  key <- integer(if (record) 1024L else 0L)
  X <- matrix(0, p$n, if (record) 1024L else 0L)
  keys <- c("nf", "ng", "nc", "nj")
  wrap <- function(f, name) {
    if (is.null(f)) return(NULL)
    force(f)
    if (record) {
      id <- match(name, keys)
      function(x) {
        cnt[[name]] <- cnt[[name]] + 1L
        k <- ncalls + 1L
        if (k > length(key)) {
          length(key) <<- 2L * length(key)
          X <<- cbind(X, matrix(0, nrow(X), ncol(X)))
        }
        key[k] <<- id
        X[, k] <<- x
        ncalls <<- k
        f(x)
      }
    } else {
      function(x) {
        cnt[[name]] <- cnt[[name]] + 1L
        f(x)
      }
    }
  }
  list(cnt = cnt,
       recorded = function() list(key = key[seq_len(ncalls)],
                                  X = X[, seq_len(ncalls), drop = FALSE]),
       f = list(fn = wrap(p$fn, "nf"), gr = wrap(p$gr, "ng"),
                con = wrap(p$con, "nc"), con.jac = wrap(p$con.jac, "nj")))
}

## run solver s on p once with the functions `f` (p's own when NULL: no
## wrapper between the solver and them); returns the result (or the error)
## and the time
run_with <- function(s, p, f) {
  x0 <- start_point(p)
  err <- NA_character_
  setTimeLimit(elapsed = cfg$time_limit, transient = TRUE)
  t0 <- clock()
  r <- tryCatch(solver_table[[s]]$run(p, x0, f),
                error = function(e) { err <<- conditionMessage(e); NULL })
  t <- clock() - t0
  setTimeLimit(elapsed = Inf)
  list(r = r, err = err, time = t,
       timeout = !is.na(err) && grepl("time limit", err))
}

## run solver s on p once with counted user functions
run_once <- function(s, p, record = FALSE) {
  w <- wrap_user(p, record)
  o <- run_with(s, p, w$f)
  o$cnt <- as.list(w$cnt)
  if (record) o$recorded <- w$recorded()
  o
}

problem_group <- function(p) if (is.null(p$group)) "" else p$group

## a row of solves.csv for a solve that was not attempted
skipped_row <- function(s, p, why) {
  data.frame(
    problem = p$name, family = p$family, kind = p$kind, group = problem_group(p),
    values_only = isTRUE(p$values.only), n = p$n,
    nlin = n_lin(p), ncon = n_con(p), solver = s, gradients = solver_table[[s]]$grad,
    solved = FALSE, f = NA_real_, fstar = p$fstar, ferr = NA_real_, viol = NA_real_,
    code = NA_character_, message = NA_character_,
    nf = NA_integer_, ng = NA_integer_, nc = NA_integer_, nj = NA_integer_,
    evals = NA_integer_, steps = NA_integer_, time = NA_real_, reps = 0L, error = why,
    timeout = FALSE, stringsAsFactors = FALSE)
}

solve_row <- function(s, p) {
  first <- run_once(s, p)
  times <- first$time
  if (is.null(first$r) || first$time >= cfg$rep_below) {
    reps <- 1L
  } else {
    reps <- cfg$reps
    while (length(times) < reps) times <- c(times, run_once(s, p)$time)
  }
  r <- first$r
  j <- if (is.null(r)) list(f = NA_real_, viol = NA_real_, solved = FALSE) else judge(p, r$par)
  data.frame(
    problem = p$name, family = p$family, kind = p$kind, group = problem_group(p),
    values_only = isTRUE(p$values.only), n = p$n,
    nlin = n_lin(p), ncon = n_con(p), solver = s, gradients = solver_table[[s]]$grad,
    solved = j$solved, f = j$f, fstar = p$fstar,
    ferr = if (is.finite(j$f)) abs(j$f - p$fstar) / f_tolerance(p, 1) else NA_real_,
    viol = j$viol,
    code = if (is.null(r)) NA_character_ else as.character(r$code),
    message = if (is.null(r)) NA_character_ else gsub("[\r\n,]+", " ", trimws(as.character(r$message))),
    nf = first$cnt$nf, ng = first$cnt$ng, nc = first$cnt$nc, nj = first$cnt$nj,
    evals = first$cnt$nf + first$cnt$ng,
    steps = if (is.null(r$steps)) NA_integer_ else as.integer(r$steps),
    time = stats::median(times), reps = length(times),
    error = gsub("[\r\n,]+", " ", first$err), timeout = first$timeout,
    stringsAsFactors = FALSE)
}

## a solver's time outside the user's functions: the solve timed with the
## user's functions as they are (no wrapper between the solver and them),
## and the user's functions timed alone on the same calls, replayed from a
## recording run (a timing wrapper around each call would cost more than a
## small problem's functions and charge it to the solver). Both are the
## median of the same number of timed runs.
overhead_row <- function(s, p) {
  rec <- run_once(s, p, record = TRUE)
  key <- rec$recorded$key
  X <- rec$recorded$X
  ncalls <- length(key)
  bare <- list(fn = p$fn, gr = p$gr, con = p$con, con.jac = p$con.jac)
  fns <- bare[c("fn", "gr", "con", "con.jac")]
  # the loop's own work (taking each call's function and point) is not the
  # user's
  replay <- function() {
    t0 <- clock()
    for (k in seq_len(ncalls)) fns[[key[k]]](X[, k])
    t1 <- clock()
    for (k in seq_len(ncalls)) { fns[[key[k]]]; X[, k] }
    max(0, (t1 - t0) - (clock() - t1))
  }
  first <- run_with(s, p, bare)
  total <- first$time
  user <- replay()
  if (!is.null(first$r) && first$time < cfg$rep_below) {
    while (length(total) < cfg$reps) {
      total <- c(total, run_with(s, p, bare)$time)
      user <- c(user, replay())
    }
  }
  total <- stats::median(total)
  user <- stats::median(user)
  data.frame(problem = p$name, family = p$family, n = p$n, solver = s,
             total = total, user = user, outside = total - user,
             share = if (total > 0) (total - user) / total else NA_real_,
             calls = ncalls, ok = !is.null(first$r) && is.na(rec$err),
             stringsAsFactors = FALSE)
}

## ---------------------------------------------------------------------------
## Run everything
## ---------------------------------------------------------------------------
stamp <- format(Sys.time(), "%Y%m%d-%H%M%S")
run_dir <- file.path(cfg$out, paste0(if (units) "units-" else "run-", stamp))
dir.create(run_dir, recursive = TRUE, showWarnings = FALSE)
old_wd <- setwd(tempdir())   # anything a solver might write lands here

cat(sprintf("zefmin benchmark %s  (%s mode: %d timed run(s) for solves under %.1f s)\n",
            stamp, if (cfg$quick) "quick" else "full", cfg$reps, cfg$rep_below))
if (units) {
  cat(sprintf("solvers: %s;  problems: %d of the units collection\n",
              paste(solvers, collapse = ", "), length(all_problems)))
  if (is.null(zefmin_scale_default()))
    cat("NOTE: zefmin has no control key 'scale' yet: 'zefmin' is today's zefmin with its",
        "defaults (no scaling)\n")
} else {
  cat(sprintf("solvers: %s;  problems: %d classical, %d scalable\n",
              paste(solvers, collapse = ", "),
              sum(names(all_problems) %in% names(classical)),
              sum(names(all_problems) %in% names(scalable))))
}
if (!length(zefmin_solvers))
  cat("NOTE: Rudirod is not installed: zefmin is left out of this run\n")
t_start <- clock()

## one untimed solve per solver first, so that loading and compiling the
## packages' R code is not charged to the first problem
warm <- classical$hs071
if (!is.null(warm)) for (s in solvers) invisible(run_once(s, warm))

rows <- list()
orows <- list()
timed_out <- character(0)      # "family/solver" that hit the time limit
for (p in all_problems) {
  for (s in solvers) {
    key <- paste(p$family, s, sep = "/")
    if (nzchar(p$family) && key %in% timed_out) {
      rows[[length(rows) + 1L]] <- skipped_row(s, p, "skipped: timed out at a smaller n")
      next
    }
    row <- solve_row(s, p)
    rows[[length(rows) + 1L]] <- row
    if (row$timeout && nzchar(p$family)) timed_out <- c(timed_out, key)
    # zefmin's and, beside it, SLSQP's (the peer with the least work
    # around its compiled core)
    if (cfg$overhead && s %in% c(zefmin_solvers, "slsqp") && is.na(row$error))
      orows[[length(orows) + 1L]] <- overhead_row(s, p)
  }
  cat(".")
}
cat("\n")
res <- do.call(rbind, rows)
ovh <- if (length(orows)) do.call(rbind, orows) else NULL

## ---------------------------------------------------------------------------
## Memory: resident size before and after a long series of zefmin solves
## ---------------------------------------------------------------------------
vm_rss_kb <- function() {
  l <- grep("^VmRSS:", readLines("/proc/self/status"), value = TRUE)
  if (!length(l)) return(NA_real_)
  as.numeric(gsub("[^0-9]", "", l))
}
r_heap_mb <- function() sum(gc()[, 2])

memory_check <- function(s, nsolve) {
  pool <- Filter(Negate(is.null),
                 list(classical$hs071, classical$hs043, classical$hs113,
                      classical$hs038, scalable_qp(25), scalable_spheres(25)))
  one <- function(i) {
    p <- pool[[(i - 1L) %% length(pool) + 1L]]
    f <- list(fn = p$fn, gr = p$gr, con = p$con, con.jac = p$con.jac)
    tryCatch(solver_table[[s]]$run(p, start_point(p), f), error = function(e) NULL)
  }
  for (i in seq_len(min(50L, nsolve))) one(i)    # warm-up: caches, byte code
  heap0 <- r_heap_mb(); rss0 <- vm_rss_kb()
  marks <- unique(round(nsolve * c(0.25, 0.5, 0.75, 1)))
  out <- data.frame(solver = s, solves = 0L, rss_kb = rss0, r_heap_mb = heap0)
  for (i in seq_len(nsolve)) {
    one(i)
    if (i %in% marks) {
      h <- r_heap_mb()
      out <- rbind(out, data.frame(solver = s, solves = i, rss_kb = vm_rss_kb(), r_heap_mb = h))
    }
  }
  out
}
mem <- NULL
if (cfg$memory_solves > 0) {
  ms <- if (length(zefmin_solvers)) zefmin_solvers[1] else NULL
  if (!is.null(ms)) {
    mem <- memory_check(ms, cfg$memory_solves)
  } else {
    cat("memory check skipped: zefmin not available\n")
  }
}
t_total <- clock() - t_start
setwd(old_wd)

## ---------------------------------------------------------------------------
## Summaries
## ---------------------------------------------------------------------------
med <- function(x) if (length(x)) stats::median(x) else NA_real_
fmt_ratio <- function(x) ifelse(is.na(x), "   -", sprintf("%6.2f", x))

per_solver <- do.call(rbind, lapply(solvers, function(s) {
  r <- res[res$solver == s, ]
  cl <- r$family == ""
  d <- data.frame(solver = s, gradients = solver_table[[s]]$grad, stringsAsFactors = FALSE)
  if (!units) {
    d$classical <- sprintf("%d/%d", sum(r$solved[cl]), sum(cl))
    d$scalable <- sprintf("%d/%d", sum(r$solved[!cl]), sum(!cl))
  }
  cbind(d, data.frame(solved = sum(r$solved), of = nrow(r),
                      errors = sum(!is.na(r$error) & !r$timeout & r$reps > 0),
                      timeouts = sum(r$timeout), skipped = sum(r$reps == 0),
                      median_evals = med(r$evals[r$solved]),
                      median_steps = med(r$steps[r$solved]),
                      # calls of fn per step (nloptr: per evaluation it asked for)
                      fn_per_step = med((r$nf / r$steps)[r$solved & r$steps > 0]),
                      median_time_ms = 1000 * med(r$time[r$solved])))
}))

## the units set: each problem solved the way its user would call the
## solver, with differences where the problem is values-only
as_called_pairs <- list(zefmin = c("zefmin", "zefmin_num"),
                        zefmin_noscale = c("zefmin_noscale", "zefmin_num_noscale"),
                        zefmin_scale = c("zefmin_scale", "zefmin_num_scale"),
                        slsqp = c("slsqp", "slsqp_fd"))
as_called <- NULL
if (units) for (nm in names(as_called_pairs)) {
  pair <- as_called_pairs[[nm]]
  if (!all(pair %in% solvers)) next
  for (pn in unique(res$problem)) {
    r <- res[res$problem == pn, ]
    x <- r[r$solver == pair[if (r$values_only[1]) 2 else 1], ]
    as_called <- rbind(as_called, data.frame(call = nm, problem = pn, solver = x$solver,
                                             solved = x$solved, evals = x$evals,
                                             stringsAsFactors = FALSE))
  }
}

kinds <- unique(if (units) res$group else res$kind)
by_kind <- sapply(solvers, function(s) sapply(kinds, function(k) {
  r <- res[res$solver == s & (if (units) res$group else res$kind) == k, ]
  sprintf("%d/%d", sum(r$solved), nrow(r))
}))
by_kind <- matrix(by_kind, nrow = length(kinds), dimnames = list(kinds, solvers))

ratios <- NULL
for (z in zefmin_solvers) for (q in peers) {
  a <- res[res$solver == z, ]
  b <- res[res$solver == q, ]
  m <- merge(a, b, by = "problem", suffixes = c(".z", ".p"))
  m <- m[m$solved.z & m$solved.p, ]
  ratios <- rbind(ratios, data.frame(
    zefmin = z, peer = q, both_solved = nrow(m),
    evals = med(m$evals.z / pmax(m$evals.p, 1)),
    fn_evals = med(m$nf.z / pmax(m$nf.p, 1)),
    time = med(m$time.z / m$time.p), stringsAsFactors = FALSE))
}

scal <- res[res$family != "", ]
scaling <- NULL
exponents <- NULL
if (nrow(scal)) {
  for (fam in unique(scal$family)) for (s in solvers) {
    r <- scal[scal$family == fam & scal$solver == s, ]
    r <- r[order(r$n), ]
    scaling <- rbind(scaling, data.frame(family = fam, solver = s, n = r$n,
                                         solved = r$solved, time = r$time,
                                         evals = r$evals, error = r$error,
                                         stringsAsFactors = FALSE))
    ok <- r$solved & r$time > 0
    slope <- if (sum(ok) >= 2) unname(coef(lm(log(r$time[ok]) ~ log(r$n[ok])))[2]) else NA_real_
    exponents <- rbind(exponents, data.frame(family = fam, solver = s,
                                             exponent = slope, points = sum(ok),
                                             stringsAsFactors = FALSE))
  }
}

## ---------------------------------------------------------------------------
## Output: CSV files and the printed summary
## ---------------------------------------------------------------------------
utils::write.csv(res, file.path(run_dir, "solves.csv"), row.names = FALSE)
if (!is.null(scaling)) utils::write.csv(scaling, file.path(run_dir, "scaling.csv"), row.names = FALSE)
if (!is.null(ovh)) utils::write.csv(ovh, file.path(run_dir, "overhead.csv"), row.names = FALSE)
if (!is.null(mem)) utils::write.csv(mem, file.path(run_dir, "memory.csv"), row.names = FALSE)

report <- function() {
  line <- function(...) cat(sprintf(...), "\n", sep = "")
  line("")
  line("== Per problem: solved (+/x), evaluations of fn+gr, time [ms] ==")
  line("(error: the solver stopped with an error; timeout: the time limit of %.0f s; skip:", cfg$time_limit)
  line(" not run after a timeout at a smaller size)")
  w <- max(12L, nchar(unique(res$problem)))
  hdr <- sprintf("%-*s %-14s %4s", w, "problem", "kind", "n")
  for (s in solvers) hdr <- paste0(hdr, sprintf(" | %-19s", s))
  line("%s", hdr)
  for (pn in unique(res$problem)) {
    r <- res[res$problem == pn, ]
    l <- sprintf("%-*s %-14s %4d", w, pn, r$kind[1], r$n[1])
    for (s in solvers) {
      x <- r[r$solver == s, ]
      cell <- if (isTRUE(x$timeout)) "timeout" else if (x$reps == 0) "skip" else
        if (!is.na(x$error)) "error" else
        sprintf("%s %6d %9.1f", if (x$solved) "+" else "x", x$evals, 1000 * x$time)
      l <- paste0(l, sprintf(" | %-19s", cell))
    }
    line("%s", l)
  }
  line("")
  if (units) {
    line("== Solved per solver (|f - f*| <= 1e-6 max(fref,|f*|), each violation / its natural size <= 1e-6) ==")
  } else {
    line("== Solved per solver (|f - f*| <= 1e-6 max(1,|f*|), violation <= 1e-6) ==")
  }
  print(per_solver, row.names = FALSE, digits = 4)
  line("")
  line("== Solved by %s ==", if (units) "group" else "kind")
  print(noquote(by_kind))
  if (!is.null(as_called)) {
    line("")
    line("== As users call them: differences for the values-only problems (%s) ==",
         paste(unique(res$problem[res$values_only]), collapse = ", "))
    for (nm in unique(as_called$call)) {
      a <- as_called[as_called$call == nm, ]
      line("%-15s solved %2d/%d, median evaluations over the solved %s", nm, sum(a$solved),
           nrow(a), format(med(a$evals[a$solved])))
    }
    z <- setdiff(unique(as_called$call), "slsqp")
    if ("slsqp" %in% as_called$call) for (nm in z) {
      a <- merge(as_called[as_called$call == nm, ], as_called[as_called$call == "slsqp", ],
                 by = "problem", suffixes = c(".z", ".s"))
      lost <- a$problem[a$solved.s & !a$solved.z]
      won <- a$problem[!a$solved.s & a$solved.z]
      line("solved by slsqp, not by %s: %s", nm, if (length(lost)) paste(lost, collapse = ", ") else "none")
      line("solved by %s, not by slsqp: %s", nm, if (length(won)) paste(won, collapse = ", ") else "none")
    }
  }
  if (!is.null(ratios)) {
    line("")
    line("== zefmin / peer: median ratios over the problems both solved ==")
    line("(evals = calls of fn + gr; below 1 means zefmin needs fewer / is faster)")
    print(transform(ratios, evals = round(evals, 3), fn_evals = round(fn_evals, 3),
                    time = round(time, 3)), row.names = FALSE)
  }
  if (!is.null(scaling)) {
    line("")
    line("== Scalable problems: time per solve [ms] by n (x: not solved) ==")
    ns <- sort(unique(scaling$n))
    line("%-8s %-11s %s   exponent", "family", "solver",
         paste(sprintf("%10s", paste0("n=", ns)), collapse = ""))
    for (fam in unique(scaling$family)) for (s in solvers) {
      r <- scaling[scaling$family == fam & scaling$solver == s, ]
      cells <- vapply(ns, function(n) {
        x <- r[r$n == n, ]
        if (!nrow(x)) return(sprintf("%10s", ""))
        if (!is.na(x$error)) return(sprintf("%10s",
          if (grepl("^skipped", x$error)) "skip" else if (grepl("time limit", x$error)) "timeout" else "error"))
        sprintf("%10s", paste0(sprintf("%.1f", 1000 * x$time), if (x$solved) "" else "x"))
      }, "")
      e <- exponents[exponents$family == fam & exponents$solver == s, ]
      line("%-8s %-11s %s   %s", fam, s, paste(cells, collapse = ""),
           if (is.na(e$exponent)) "-" else sprintf("%.2f", e$exponent))
    }
    line("(exponent: slope of log time against log n over the solved sizes)")
  }
  if (!is.null(ovh)) {
    line("")
    line("== time outside the user's functions (zefmin, and SLSQP beside it) ==")
    for (s in unique(ovh$solver)) {
      o <- ovh[ovh$solver == s & ovh$ok, ]
      cl <- o$family == ""
      line("%-11s classical: %5.1f%% of %.2f s total (median per problem %5.1f%%)",
           s, 100 * sum(o$outside[cl]) / sum(o$total[cl]), sum(o$total[cl]),
           100 * med(o$share[cl]))
      if (any(!cl)) {
        for (n in sort(unique(o$n[!cl])))
          line("%-11s scalable n=%-4d %5.1f%% of %.3f s", s, n,
               100 * sum(o$outside[!cl & o$n == n]) / sum(o$total[!cl & o$n == n]),
               sum(o$total[!cl & o$n == n]))
      }
    }
  }
  if (!is.null(mem)) {
    line("")
    line("== Memory: %d solves with %s (after 50 warm-up solves) ==",
         max(mem$solves), mem$solver[1])
    print(mem, row.names = FALSE)
    d <- mem$rss_kb[nrow(mem)] - mem$rss_kb[1]
    line("VmRSS change: %+.0f kB (%+.2f kB per solve); R heap change: %+.1f MB",
         d, d / max(mem$solves), mem$r_heap_mb[nrow(mem)] - mem$r_heap_mb[1])
  }
  line("")
  line("total run time %.1f s; results in %s", t_total, normalizePath(run_dir))
}
## the units set: the per-problem table in Markdown, for bench/README.md
if (units) {
  cell <- function(x) {
    if (isTRUE(x$timeout)) return("timeout")
    if (!is.na(x$error)) return("error")
    sprintf("%s %d", if (x$solved) "+" else "x", x$evals)
  }
  md <- c(sprintf("| problem | group | n | %s |", paste(solvers, collapse = " | ")),
          sprintf("|---|---|---|%s", strrep("---|", length(solvers))))
  for (pn in unique(res$problem)) {
    r <- res[res$problem == pn, ]
    md <- c(md, sprintf("| %s%s | %s | %d | %s |", pn, if (r$values_only[1]) " (v)" else "",
                        r$group[1], r$n[1],
                        paste(vapply(solvers, function(s) cell(r[r$solver == s, ]), ""),
                              collapse = " | ")))
  }
  md <- c(md, sprintf("| solved | | | %s |", paste(sprintf("%d/%d", per_solver$solved,
                                                           per_solver$of), collapse = " | ")))
  writeLines(md, file.path(run_dir, "table.md"))
}

out <- utils::capture.output(report())
writeLines(out, file.path(run_dir, "summary.txt"))
writeLines(out)
latest <- file.path(cfg$out, if (units) "latest-units" else "latest")
if (file.exists(latest) || nzchar(Sys.readlink(latest))) unlink(latest)
invisible(file.symlink(basename(run_dir), latest))
