## The gate: does a build of zefmin still solve what it solved before?
##
## Every problem of the collection (the classical problems of problems.R, the
## problems in natural units of units.R, the scalable families of problems.R
## at sizes 10, 50, 100, the large families of families.R and the problems
## of external.R) is solved by
## zefmin with its defaults, once with the analytic derivatives and once
## with values only, from the benchmark's start point (projected onto the
## bounds). A solve is "solved" by the benchmark's rule (judge() in
## solvers.R). Each solve runs in a fresh child process of its own core, so
## the results do not depend on the order or on the number of cores.
##
## Usage, from the repository root with Rudirod installed:
##   Rscript bench/gate.R                  check against bench/baseline.csv:
##                                         fails when a problem the baseline
##                                         marks solved is not solved now
##   Rscript bench/gate.R --update         write bench/baseline.csv anew (a
##                                         baseline changes only in a commit
##                                         that says why)
##   Rscript bench/gate.R --variants=default,noscale,lib:/path/to/lib
##                                         run several variants in one run and
##                                         compare each with the first:
##                                         "noscale" is control scale = FALSE,
##                                         "lib:PATH" the Rudirod installed in
##                                         library PATH (another build)
## Options: --filter=REGEX (problems), --cores=N (default: all), --out=FILE
## (the results as CSV), --time-limit=S (seconds per solve, default 300),
## --counts=FILE (the check's counts for the test command: lines "passed N"
## and "failed N"), --no-trust (leave out the trust families, below),
## --trust-count=N (instances of each QP family there, default 200).
## The comparison lists what was lost and gained and every evaluation count
## (fn + gr calls, differences included) that grew more than twice. The
## check also lists the solves that are solved but whose verdict is not the
## success the baseline has (zefmin's own verdict must agree). The last line
## is "N passed, N failed": each problem and mode the baseline marks solved
## passes when it is solved now (with a success where the baseline has one)
## and fails otherwise; a problem the baseline does not have yet passes
## unless it ends with a success at a point that is not solved (a false
## success).
## The check also runs the trust families (bench/trust_run.R, with the first
## variant): random convex QPs from ordinary and from partly tiny starts,
## problems without a minimum and problems without a feasible point. Each of
## their false successes (a success at a point that is not a solution)
## counts as a failure, every other instance as passed.

bench_dir <- local({
  a <- commandArgs(trailingOnly = FALSE)
  f <- sub("^--file=", "", grep("^--file=", a, value = TRUE))
  if (length(f)) dirname(normalizePath(f)) else "bench"
})
source(file.path(bench_dir, "args.R"))

for (f in c("problems.R", "units.R", "families.R", "external.R", "solvers.R"))
  source(file.path(bench_dir, f))

## the problems of the gate, named
gate_problems <- function() {
  P <- c(problem_set(), units_problems(), scalable_problems(c(10, 50, 100)),
         large_families(), external_problems())
  P[!duplicated(names(P))]
}

## one solve of problem `p` by zefmin with control `ctl`; counted calls
gate_solve <- function(p, analytic, ctl, time_limit) {
  calls <- c(fn = 0L, gr = 0L, con = 0L, con.jac = 0L)
  count <- function(name, g) {
    if (is.null(g)) return(NULL)
    function(x) {
      calls[[name]] <<- calls[[name]] + 1L
      g(x)
    }
  }
  f <- list(fn = count("fn", p$fn), gr = count("gr", p$gr),
            con = count("con", p$con), con.jac = count("con.jac", p$con.jac))
  args <- zefmin_args(p, start_point(p), f, analytic,
                      utils::modifyList(list(silent = TRUE), ctl))
  t0 <- proc.time()[["elapsed"]]
  r <- zefmin_within(args, time_limit)
  time <- proc.time()[["elapsed"]] - t0
  row <- data.frame(problem = p$name, mode = if (analytic) "analytic" else "values",
                    solved = FALSE, code = NA_integer_, success = NA,
                    evals = calls[["fn"]] + calls[["gr"]], fn = calls[["fn"]],
                    gr = calls[["gr"]], con = calls[["con"]],
                    jac = calls[["con.jac"]], time = round(time, 3),
                    error = "", stringsAsFactors = FALSE)
  if (is.character(r)) {
    row$error <- gsub("[\r\n]+", " ", r)
    return(row)
  }
  row$solved <- judge(p, r$par)$solved
  row$code <- r$convergence
  row$success <- isTRUE(r$success)
  row
}

## all solves of `problems` for control `ctl`, each in a child process
gate_run <- function(problems, ctl, cores, time_limit) {
  jobs <- expand.grid(i = seq_along(problems), analytic = c(TRUE, FALSE))
  # the longest first, so that the cores stay busy
  size <- vapply(problems, function(p) p$n * (1 + n_con(p)), 0)
  jobs <- jobs[order(-size[jobs$i], jobs$analytic), ]
  rows <- parallel::mclapply(seq_len(nrow(jobs)), function(k) {
    gate_solve(problems[[jobs$i[k]]], jobs$analytic[k], ctl, time_limit)
  }, mc.cores = cores, mc.preschedule = FALSE)
  bad <- vapply(rows, function(r) !is.data.frame(r), TRUE)
  if (any(bad)) stop("a child process failed: ", paste(unlist(rows[bad]), collapse = "; "))
  d <- do.call(rbind, rows)
  d[order(d$problem, d$mode), ]
}

## the rows of `cur` compared with `ref`: lost and gained problems, counts
## that grew more than twice. Returns the number lost.
gate_compare <- function(ref, cur, ref_name, cur_name) {
  m <- merge(ref, cur, by = c("problem", "mode"), suffixes = c(".ref", ".cur"))
  lost <- m[m$solved.ref & !m$solved.cur, ]
  gained <- m[!m$solved.ref & m$solved.cur, ]
  grew <- m[m$solved.ref & m$solved.cur & m$evals.cur > 2 * m$evals.ref, ]
  show <- function(d, what) {
    cat(sprintf("%s (%d):\n", what, nrow(d)))
    if (nrow(d))
      print(d[, c("problem", "mode", "code.ref", "code.cur", "evals.ref", "evals.cur")],
            row.names = FALSE)
  }
  cat(sprintf("\n== %s against %s: solved %d and %d of %d\n", cur_name, ref_name,
              sum(m$solved.cur), sum(m$solved.ref), nrow(m)))
  show(lost, sprintf("solved by %s, not by %s", ref_name, cur_name))
  show(gained, sprintf("solved by %s, not by %s", cur_name, ref_name))
  show(grew, "evaluations grown more than twice")
  missing <- setdiff(paste(ref$problem, ref$mode), paste(cur$problem, cur$mode))
  if (length(missing)) cat("not run now:", paste(missing, collapse = ", "), "\n")
  nrow(lost)
}

## a variant's results: this process's Rudirod for "default" and "noscale",
## a child Rscript with R_LIBS for "lib:PATH"
run_variant <- function(v, problems, cores, time_limit, filter) {
  if (startsWith(v, "lib:")) {
    out <- tempfile(fileext = ".csv")
    lib <- sub("^lib:", "", v)
    args <- c(file.path(bench_dir, "gate.R"), "--variants=default",
              sprintf("--out=%s", out), sprintf("--cores=%d", cores),
              sprintf("--time-limit=%g", time_limit), "--no-compare",
              if (nzchar(filter)) sprintf("--filter=%s", filter))
    status <- system2(file.path(R.home("bin"), "Rscript"), args,
                      env = sprintf("R_LIBS=%s", lib), stdout = FALSE)
    if (status != 0 || !file.exists(out)) stop("variant ", v, " failed")
    return(utils::read.csv(out, stringsAsFactors = FALSE))
  }
  ctl <- switch(v, default = list(), noscale = list(scale = FALSE),
                stop("unknown variant ", v))
  gate_run(problems, ctl, cores, time_limit)
}

## the trust families solved by `variant` in a child Rscript, which prints
## its report; its counts c(passed, failed), a failure when it left none
gate_trust <- function(variant, cores) {
  counts <- tempfile()
  args <- c(file.path(bench_dir, "trust_run.R"), sprintf("--variants=%s", variant),
            sprintf("--cores=%d", cores),
            sprintf("--count=%s", opt_value("trust-count", "200")),
            "--list-max=5", sprintf("--counts=%s", counts))
  flush(stdout())
  system2(file.path(R.home("bin"), "Rscript"), args)
  kv <- if (file.exists(counts)) utils::read.table(counts, col.names = c("key", "value"))
  got <- c(passed = kv$value[kv$key == "passed"][1], failed = kv$value[kv$key == "failed"][1])
  if (is.null(kv) || anyNA(got)) {
    cat("the trust families left no result\n")
    return(c(passed = 0L, failed = 1L))
  }
  got
}

cores <- as.integer(opt_value("cores", parallel::detectCores()))
time_limit <- as.numeric(opt_value("time-limit", "300"))
filter <- opt_value("filter", "")
problems <- gate_problems()
if (nzchar(filter)) problems <- problems[grepl(filter, names(problems))]
baseline_file <- file.path(bench_dir, "baseline.csv")
variants <- strsplit(opt_value("variants", "default"), ",")[[1]]

t0 <- proc.time()[["elapsed"]]
results <- lapply(variants, run_variant, problems = problems, cores = cores,
                  time_limit = time_limit, filter = filter)
names(results) <- variants
cat(sprintf("gate: %d problems, 2 modes, variants %s, Rudirod %s (%.0f s)\n",
            length(problems), paste(variants, collapse = ", "),
            as.character(utils::packageVersion("Rudirod")),
            proc.time()[["elapsed"]] - t0))
out <- opt_value("out")
if (!is.null(out)) {
  all <- do.call(rbind, Map(function(d, v) cbind(variant = v, d), results, variants))
  utils::write.csv(if (length(variants) == 1L) results[[1]] else all, out,
                   row.names = FALSE)
}
if (opt_flag("no-compare")) quit(status = 0)

cur <- results[[1]]
for (v in variants) {
  d <- results[[v]]
  cat(sprintf("%s: solved %d of %d (analytic %d, values only %d)\n", v, sum(d$solved),
              nrow(d), sum(d$solved & d$mode == "analytic"),
              sum(d$solved & d$mode == "values")))
}
if (opt_flag("update")) {
  keep <- cur[, c("problem", "mode", "solved", "success", "code", "evals")]
  utils::write.csv(keep, baseline_file, row.names = FALSE)
  cat(sprintf("wrote %s\n", baseline_file))
  quit(status = 0)
}
lost <- 0L
for (v in variants[-1L]) gate_compare(results[[v]], cur, v, variants[1L])
if (length(variants) == 1L || !opt_flag("no-baseline")) {
  base <- utils::read.csv(baseline_file, stringsAsFactors = FALSE)
  if (nzchar(filter)) base <- base[grepl(filter, base$problem), ]
  lost <- gate_compare(base, cur, "the baseline", variants[1L])
  judged <- base$solved & (is.null(base$success) | base$success %in% TRUE)
  m <- merge(base[judged, c("problem", "mode")], cur, by = c("problem", "mode"))
  unjudged <- m[m$solved & !(m$success %in% TRUE), ]
  cat(sprintf("solved without the success of the baseline (%d):\n", nrow(unjudged)))
  if (nrow(unjudged)) print(unjudged[, c("problem", "mode", "code", "evals")],
                            row.names = FALSE)
  lost <- lost + nrow(unjudged)
  passed <- sum(base$solved) - lost
  # problems the baseline does not have yet: shown, and a success of theirs
  # at a point the reference does not call solved is a failure (the
  # baseline's unsolved problems end at other, local Kuhn-Tucker points)
  fresh <- cur[!(paste(cur$problem, cur$mode) %in% paste(base$problem, base$mode)), ]
  cat(sprintf("not in the baseline (%d, solved %d):\n", nrow(fresh), sum(fresh$solved)))
  if (nrow(fresh)) print(fresh[, c("problem", "mode", "code", "success", "solved", "evals")],
                         row.names = FALSE)
  false <- fresh[fresh$success %in% TRUE & !fresh$solved, ]
  cat(sprintf("their successes at points that are not solutions (%d):\n", nrow(false)))
  if (nrow(false)) print(false[, c("problem", "mode", "code", "evals")], row.names = FALSE)
  lost <- lost + nrow(false)
  passed <- passed + nrow(fresh) - nrow(false)
  if (!opt_flag("no-trust")) {
    trust <- gate_trust(variants[1L], cores)
    passed <- passed + trust[["passed"]]
    lost <- lost + trust[["failed"]]
  }
  cat(sprintf("%d passed, %d failed\n", passed, lost))
  if (!is.null(opt_value("counts")))
    writeLines(c(sprintf("passed %d", passed),
                 sprintf("failed %d", lost)), opt_value("counts"))
}
quit(status = if (lost > 0L) 1L else 0L)
