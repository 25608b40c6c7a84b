## How often does zefmin report a success where it has not solved? Solves
## every problem of the trust families (trust.R) with zefmin and counts,
## per family, the solved ends and the false successes.
##
## Usage, from the repository root with Rudirod installed:
##   Rscript bench/trust_run.R [--count=200] [--seed=1] [--cores=N]
##     [--filter=REGEX] [--variants=default,noscale,lib:/path/to/lib]
##     [--time-limit=S] [--out=FILE.csv] [--counts=FILE] [--list-max=N]
## --count: instances of each QP family (the unbounded and infeasible
## families have min(count, 30)); --filter: the problems whose name matches;
## --variants: "default" is zefmin with its defaults from the Rudirod in
## .libPaths(), "noscale" control scale = FALSE, "lib:PATH" the Rudirod
## installed in library PATH (run in a child Rscript with R_LIBS=PATH);
## --time-limit: seconds per solve (default 60); --out: every end as CSV;
## --counts: "passed N" and "failed N" for the first variant (failed: the
## false successes, passed: the other instances); --list-max: at most N
## false successes listed per family (default all).
##
## Each solve runs in a forked child (control silent = TRUE, the start
## projected onto the bounds, gr and con.jac left out for the instances
## marked values_only). An end is judged from its par with the problem's
## own functions:
##   violation  the largest violation of a bound, row or constraint, each
##              divided by max(1, |its bound|); feasible when <= 1e-6
##   QPs        solved when feasible and |f - f*| <= 1e-6 max(1, |f* - f0|,
##              |f(x0) - f*|): relative to the size of the objective's
##              variable part (the constant f0 does not loosen it) or to how
##              far the objective fell or rose from the start, whichever is
##              larger, never below 1e-6 absolute
##   unbounded, infeasible
##              there is nothing to solve: an end is "solved" when it
##              reports no success, and every success is a false success
## A false success is a success (res$success TRUE) that is not solved.

bench_dir <- local({
  a <- commandArgs(trailingOnly = FALSE)
  f <- sub("^--file=", "", grep("^--file=", a, value = TRUE))
  if (length(f)) dirname(normalizePath(f)) else "bench"
})
source(file.path(bench_dir, "args.R"))
options(width = 120)
for (f in c("problems.R", "families.R", "trust.R", "solvers.R"))
  source(file.path(bench_dir, f))

## largest violation at x, each relative to max(1, |bound|)
trust_violation <- function(p, x) {
  rel <- function(lo, v, up) {
    c((lo - v) / pmax(1, abs(lo)), (v - up) / pmax(1, abs(up)))
  }
  v <- c(0, rel(p$lower, x, p$upper))
  if (!is.null(p$A)) v <- c(v, rel(p$lin.lower, drop(p$A %*% x), p$lin.upper))
  if (!is.null(p$con)) v <- c(v, rel(p$con.lower, p$con(x), p$con.upper))
  max(v[!is.na(v)])
}

## the objective's scale of a QP's solved rule, with start value fstart
trust_fscale <- function(p, fstart) max(1, abs(p$fstar - p$f0), abs(fstart - p$fstar))

## one solve of p with control ctl: a row of results
trust_solve <- function(p, ctl, time_limit) {
  evals <- 0L
  counted <- function(g) function(x) { evals <<- evals + 1L; g(x) }
  x0 <- pmin(pmax(p$x0, p$lower), p$upper)
  f <- list(fn = counted(p$fn), gr = counted(p$gr), con = p$con,
            con.jac = p$con.jac)
  args <- zefmin_args(p, x0, f, !p$values_only,
                      utils::modifyList(list(silent = TRUE), ctl))
  t0 <- proc.time()[["elapsed"]]
  r <- zefmin_within(args, time_limit)
  row <- data.frame(problem = p$name, family = p$family, n = p$n, units = p$units,
                    values_only = p$values_only, code = NA_integer_, success = FALSE,
                    f = NA_real_, fstar = p$fstar, f0 = p$f0,
                    fstart = tryCatch(p$fn(x0), error = function(e) NA_real_),
                    ferr = NA_real_, viol = NA_real_,
                    solved = FALSE, false_success = FALSE, evals = 0L,
                    time = round(proc.time()[["elapsed"]] - t0, 3), error = "",
                    stringsAsFactors = FALSE)
  row$evals <- evals
  if (is.character(r)) {
    row$error <- gsub("[\r\n]+", " ", r)
    return(row)
  }
  x <- r$par
  row$code <- r$convergence
  row$success <- isTRUE(r$success)
  row$f <- tryCatch(p$fn(x), error = function(e) NA_real_)
  row$viol <- tryCatch(trust_violation(p, x), error = function(e) NA_real_)
  qp <- startsWith(p$family, "qp_")
  if (qp) {
    # the error of f relative to the rule's scale; solved when <= 1e-6
    row$ferr <- abs(row$f - p$fstar) / trust_fscale(p, row$fstart)
    row$solved <- is.finite(row$ferr) && is.finite(row$viol) &&
      row$viol <= 1e-6 && row$ferr <= 1e-6
  } else {
    row$solved <- !row$success
  }
  row$false_success <- row$success && !(qp && row$solved)
  row
}

## every solve of `problems` with control ctl, each in a child process
trust_run <- function(problems, ctl, cores, time_limit) {
  # the largest first, so that the cores stay busy
  ord <- order(-vapply(problems, function(p) p$n * (1 + n_lin(p)), 0))
  rows <- parallel::mclapply(problems[ord], trust_solve, ctl = ctl,
                             time_limit = time_limit, mc.cores = cores,
                             mc.preschedule = FALSE)
  bad <- vapply(rows, function(r) !is.data.frame(r), TRUE)
  if (any(bad)) stop("a child process failed: ", paste(unlist(rows[bad]), collapse = "; "))
  d <- do.call(rbind, rows)
  d[order(match(d$family, trust_family_names), d$problem), ]
}

## a variant's results: this process's Rudirod for "default" and "noscale",
## a child Rscript with R_LIBS for "lib:PATH"
trust_variant <- function(v, problems, opts) {
  if (startsWith(v, "lib:")) {
    out <- tempfile(fileext = ".csv")
    args <- c(file.path(bench_dir, "trust_run.R"), "--variants=default",
              sprintf("--out=%s", out), sprintf("--count=%d", opts$count),
              sprintf("--seed=%d", opts$seed), sprintf("--cores=%d", opts$cores),
              sprintf("--time-limit=%g", opts$time_limit), "--no-report",
              if (nzchar(opts$filter)) sprintf("--filter=%s", opts$filter))
    status <- system2(file.path(R.home("bin"), "Rscript"), args,
                      env = sprintf("R_LIBS=%s", sub("^lib:", "", v)), stdout = FALSE)
    if (status != 0 || !file.exists(out)) stop("variant ", v, " failed")
    d <- utils::read.csv(out, stringsAsFactors = FALSE)
    d$error[is.na(d$error)] <- ""
    return(d)
  }
  ctl <- switch(v, default = list(), noscale = list(scale = FALSE),
                stop("unknown variant ", v))
  trust_run(problems, ctl, opts$cores, opts$time_limit)
}

## the codes of the false successes as "code:count ..."
code_counts <- function(codes) {
  if (!length(codes)) return("")
  t <- table(codes)
  paste(sprintf("%s:%d", names(t), as.integer(t)), collapse = " ")
}

## the table of a variant's results per family, and its false successes
trust_report <- function(d, v, list_max) {
  fams <- intersect(trust_family_names, d$family)
  tab <- do.call(rbind, lapply(fams, function(fam) {
    e <- d[d$family == fam, ]
    data.frame(family = fam, instances = nrow(e), solved = sum(e$solved),
               false_successes = sum(e$false_success), successes = sum(e$success),
               errors = sum(nzchar(e$error)),
               false_codes = code_counts(e$code[e$false_success]),
               stringsAsFactors = FALSE)
  }))
  cat(sprintf("\n== trust families, %s\n", v))
  print(tab, row.names = FALSE)
  qp <- d[startsWith(d$family, "qp_"), ]
  unsolved <- qp[!qp$solved & !qp$success, ]
  cat(sprintf("QPs not solved, without a success (not failures): %d (codes %s)\n",
              nrow(unsolved), code_counts(unsolved$code)))
  fs <- d[d$false_success, ]
  cat(sprintf("false successes (%d):\n", nrow(fs)))
  shown <- unlist(lapply(split(seq_len(nrow(fs)), fs$family),
                         function(i) i[seq_len(min(length(i), list_max))]))
  if (length(shown)) {
    print(fs[sort(shown), c("problem", "values_only", "code", "f", "fstar", "viol")],
          row.names = FALSE, digits = 8)
  }
  if (nrow(fs) > length(shown))
    cat(sprintf("... and %d more (at most %g listed per family)\n",
                nrow(fs) - length(shown), list_max))
  invisible(tab)
}

opts <- list(count = as.integer(opt_value("count", "200")),
             seed = as.integer(opt_value("seed", "1")),
             cores = as.integer(opt_value("cores", parallel::detectCores())),
             time_limit = as.numeric(opt_value("time-limit", "60")),
             filter = opt_value("filter", ""))
list_max <- as.numeric(opt_value("list-max", "Inf"))
variants <- strsplit(opt_value("variants", "default"), ",")[[1]]
problems <- trust_families(opts$count, opts$seed)
if (nzchar(opts$filter)) problems <- problems[grepl(opts$filter, names(problems))]

t0 <- proc.time()[["elapsed"]]
results <- lapply(variants, trust_variant, problems = problems, opts = opts)
names(results) <- variants
out <- opt_value("out")
if (!is.null(out)) {
  all <- do.call(rbind, Map(function(d, v) cbind(variant = v, d), results, variants))
  utils::write.csv(if (opt_flag("no-report")) results[[1]] else all, out,
                   row.names = FALSE)
}
if (opt_flag("no-report")) quit(status = 0)

cat(sprintf("trust families: %d problems (count %d, seed %d), variants %s (%.0f s)\n",
            length(problems), opts$count, opts$seed, paste(variants, collapse = ", "),
            proc.time()[["elapsed"]] - t0))
for (v in variants) trust_report(results[[v]], v, list_max)
first <- results[[1]]
failed <- sum(first$false_success)
cat(sprintf("trust: %d passed, %d failed (false successes of %s)\n",
            nrow(first) - failed, failed, variants[1]))
if (!is.null(opt_value("counts")))
  writeLines(c(sprintf("passed %d", nrow(first) - failed), sprintf("failed %d", failed)),
             opt_value("counts"))
quit(status = if (failed > 0L) 1L else 0L)
