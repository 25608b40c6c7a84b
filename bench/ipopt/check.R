## Checks of the Ipopt bridge (bench/ipopt/ipopt_bridge.c and solve_ipopt in
## bench/solvers.R): failures inside the user's functions, the time limit,
## the counted calls, and the resident size over a long series of solves.
##
##   Rscript bench/ipopt/check.R [--solves=300]
##
## Ends with "N passed, N failed" and exits with status 1 on a failure.

here <- local({
  a <- commandArgs(trailingOnly = FALSE)
  f <- sub("^--file=", "", grep("^--file=", a, value = TRUE))
  if (length(f)) dirname(dirname(normalizePath(f))) else "bench"
})
bench_dir <- here
source(file.path(here, "problems.R"))
source(file.path(here, "solvers.R"))
arg <- grep("^--solves=", commandArgs(trailingOnly = TRUE), value = TRUE)
nsolves <- if (length(arg)) as.integer(sub("^--solves=", "", arg[1])) else 300L

passed <- 0L
failed <- 0L
check <- function(name, ok, detail = "") {
  ok <- isTRUE(ok)
  if (ok) passed <<- passed + 1L else failed <<- failed + 1L
  cat(sprintf("%-4s %s%s\n", if (ok) "ok" else "FAIL", name,
              if (!ok && nzchar(detail)) paste0(": ", detail) else ""))
}

if (!isTRUE(ipopt_bridge())) {
  cat("the bridge is not available:", attr(ipopt_bridge(), "why"), "\n")
  cat("0 passed, 1 failed\n")
  quit(status = 1)
}

P <- problem_set()
hs071 <- P$hs071

## the problem's functions behind counters that also keep every point asked
counted <- function(p, fn = p$fn, gr = p$gr) {
  cnt <- new.env()
  cnt$n <- c(fn = 0L, gr = 0L, con = 0L, con.jac = 0L)
  cnt$x <- list(fn = list(), gr = list(), con = list(), con.jac = list())
  w <- function(f, key) if (!is.null(f)) function(x) {
    cnt$n[key] <- cnt$n[key] + 1L
    cnt$x[[key]][[length(cnt$x[[key]]) + 1L]] <- x
    f(x)
  }
  list(cnt = cnt, f = list(fn = w(fn, "fn"), gr = w(gr, "gr"), con = w(p$con, "con"),
                           con.jac = w(p$con.jac, "con.jac")))
}
solve_p <- function(p, f) tryCatch(solve_ipopt(p, start_point(p), f),
                                 error = function(e) e)

## -- plain solves: the optimum, and no user function called again at the
## point of its previous call (Ipopt asks for some points twice: without the
## cache hs038 takes 203 fn calls instead of 140, hs046 218 con calls
## instead of 211, and every solve one more gr call)
for (nm in c("hs071", "hs038", "hs046")) {
  p <- P[[nm]]
  w <- counted(p)
  r <- solve_p(p, w$f)
  check(sprintf("%s solved", nm), !inherits(r, "error") && judge(p, r$par)$solved)
  for (key in names(w$cnt$x)) {
    xs <- w$cnt$x[[key]]
    if (!length(xs)) next
    dup <- length(xs) > 1 && any(vapply(seq_along(xs)[-1],
                                        function(i) identical(xs[[i]], xs[[i - 1L]]), TRUE))
    check(sprintf("%s: %s never again at the point of its previous call (%d calls)", nm,
                  key, length(xs)), !dup)
  }
}

## -- failures inside the user's functions: each case a replaced fn or gr
## and what the solve must give (`solved`: still reaches the optimum)
## hs071 starts at (1, 5, 5, 1) and ends at (1, 4.74, 3.82, 1.38); its
## second iterate has x1 = 1.14, so a failure beyond x1 = 1.1 makes Ipopt cut
## that step.  `hit` counts the failing calls, so that a case that never
## fails shows
hits <- 0L
hit <- function(v) { hits <<- hits + 1L; v }
cases <- list(
  list(name = "fn errors away from the path", solved = TRUE,
       fn = function(x) if (x[1] > 1.1) hit(stop("outside the model")) else hs071$fn(x)),
  list(name = "fn is NaN in a region a long step enters", solved = TRUE,
       fn = function(x) if (x[1] > 1.1) hit(NaN) else hs071$fn(x)),
  list(name = "fn is Inf in a region a long step enters", solved = TRUE,
       fn = function(x) if (x[1] > 1.1) hit(Inf) else hs071$fn(x)),
  list(name = "fn errors at the start", solved = FALSE,
       fn = function(x) hit(stop("never defined"))),
  list(name = "gr of the wrong length", solved = FALSE,
       gr = function(x) hit(hs071$gr(x)[-1])),
  list(name = "gr returns text", solved = FALSE,
       gr = function(x) hit("not a number")),
  list(name = "fn signals an interrupt", solved = FALSE, raises = "interrupted",
       fn = function(x) {
         hit(signalCondition(structure(class = c("interrupt", "condition"), list())))
         hs071$fn(x)
       })
)
for (cs in cases) {
  hits <- 0L
  w <- counted(hs071, fn = if (is.null(cs$fn)) hs071$fn else cs$fn,
               gr = if (is.null(cs$gr)) hs071$gr else cs$gr)
  r <- solve_p(hs071, w$f)
  if (!is.null(cs$raises)) {
    check(cs$name, inherits(r, "error") && grepl(cs$raises, conditionMessage(r)),
          if (inherits(r, "error")) conditionMessage(r) else r$message)
    next
  }
  if (inherits(r, "error")) {
    check(cs$name, FALSE, conditionMessage(r))
    next
  }
  check(sprintf("%s: %s, %d failing calls", cs$name, r$message, hits),
        hits > 0 && judge(hs071, r$par)$solved == cs$solved && (cs$solved || r$code != 0))
}
## an error that only the bridge's own guard sees (no R-level catch):
## the .Call returns a failed status instead of jumping out of Ipopt
st <- ipopt_bridge_state
r <- tryCatch(.Call(st$solve, c(1, 5, 5, 1), rep(1, 4), rep(5, 4), 25, 1e19,
                    function(x) stop("raw error"), hs071$gr,
                    function(x) hs071$con(x)[1], function(x) hs071$con.jac(x)[1, ],
                    function() TRUE, peer_opts$ipopt), error = function(e) e)
check("an R error in a bare callback comes back as an Ipopt status",
      !inherits(r, "error") && r$status != 0,
      if (inherits(r, "error")) conditionMessage(r) else "")

## -- the time limit stops the solve and is raised again, as the runner expects
## (R checks the limit every thousand or so evaluations: the slow fn loops)
busy <- function(s) { t0 <- proc.time()[["elapsed"]]; while (proc.time()[["elapsed"]] - t0 < s) NULL }
slow <- counted(hs071, fn = function(x) { busy(0.02); hs071$fn(x) })
## (a transient limit holds for one top-level call: set it inside one)
r <- local({
  setTimeLimit(elapsed = 0.1, transient = TRUE)
  on.exit(setTimeLimit(elapsed = Inf))
  tryCatch(solve_ipopt(hs071, start_point(hs071), slow$f), error = function(e) e)
})
check("a time limit ends the solve with the time-limit error",
      inherits(r, "error") && grepl("time limit", conditionMessage(r)),
      if (inherits(r, "error")) conditionMessage(r) else r$message)
check("no user call after the time limit",
      slow$cnt$n[["fn"]] <= 6, sprintf("%d fn calls", slow$cnt$n[["fn"]]))
w <- counted(hs071)
r <- solve_p(hs071, w$f)
check("a solve after the time limit still works",
      !inherits(r, "error") && judge(hs071, r$par)$solved)

## -- resident size over a long series of solves: bounds, linear rows,
## nonlinear constraints, a failing function, and the scalable problems
vm_rss_kb <- function() {
  l <- grep("^VmRSS:", readLines("/proc/self/status"), value = TRUE)
  as.numeric(gsub("[^0-9]", "", l))
}
bad <- hs071
bad$fn <- function(x) if (x[1] > 1.1) stop("outside") else hs071$fn(x)
pool <- list(P$hs071, P$hs038, P$hs021, P$hs113, bad, scalable_qp(25), scalable_spheres(25))
one <- function(i) {
  p <- pool[[(i - 1L) %% length(pool) + 1L]]
  solve_p(p, list(fn = p$fn, gr = p$gr, con = p$con, con.jac = p$con.jac))
}
## warm-up, then the resident size after each tenth of the series.  At some
## point of a long series the size steps up once by about 9 MB (glibc's
## pools, at a varying solve; flat before and after over 2000 solves, and
## valgrind finds nothing lost), so a leak is judged by the median growth
## over the ten stretches, which a single step does not move: a leak grows
## every stretch (leaving out FreeIpoptProblem: 400 kB per solve)
for (i in 1:50) one(i)
invisible(gc())
marks <- unique(round(seq(0, nsolves, length.out = 11)))
rss <- vm_rss_kb()
t0 <- proc.time()[["elapsed"]]
ok <- 0L
for (i in seq_len(nsolves)) {
  r <- one(i)
  if (!inherits(r, "error")) ok <- ok + 1L
  if (i %in% marks) { invisible(gc()); rss <- c(rss, vm_rss_kb()) }
}
per_solve <- diff(rss) / diff(marks)
cat(sprintf("%d solves in %.1f s: VmRSS %.0f kB -> %.0f kB (%+.0f kB); per solve by tenths: %s kB\n",
            nsolves, proc.time()[["elapsed"]] - t0, rss[1], rss[length(rss)],
            rss[length(rss)] - rss[1], paste(sprintf("%.1f", per_solve), collapse = " ")))
check(sprintf("%d solves without an error", nsolves), ok == nsolves,
      sprintf("%d of %d", ok, nsolves))
check("resident size: median growth below 1 kB per solve",
      stats::median(per_solve) < 1, sprintf("%.1f kB", stats::median(per_solve)))

cat(sprintf("%d passed, %d failed\n", passed, failed))
if (failed > 0) quit(status = 1)
