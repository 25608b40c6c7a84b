## Verifies the stated optima of a collection (the units collection of
## bench/units.R by default, the classical one of bench/problems.R with
## --set=classical) with
## several solvers from several starts: nloptr's SLSQP and AUGLAG (as in
## the benchmark), COBYLA (problems without equalities: nloptr's COBYLA
## takes none), ISRES (a stochastic global search, from the start point
## only) where every variable has finite bounds, Rsolnp, and optim's
## L-BFGS-B for the bound-only problems.  Each runs from the problem's start
## point and from four other points (drawn in the box where it is finite,
## around the start point elsewhere; fixed seed), each run stopped after
## 5 s.  Per problem it prints the best feasible objective found (each
## violation divided by its natural size at most 1e-6) against f*, the
## solvers that reach f* within the solved rule, and the best point.
##
## A problem fails when some solver finds a feasible point clearly below
## f* or when no solver reaches f* (nor, for a problem that carries one,
## its exact minimiser `exact()`).  For portfolio_minvar it also solves
## the Kuhn-Tucker system on the active set of the best point exactly and
## checks the signs of the multipliers: the stated f* is that solution.
##
## Usage: Rscript bench/verify_optima.R [--set=units|classical] [--filter=REGEX]
## (the units set takes about 3 minutes)
## Exits with status 1 when any problem fails.

local({
  args <- commandArgs(trailingOnly = FALSE)
  file <- sub("^--file=", "", grep("^--file=", args, value = TRUE))
  here <- if (length(file)) dirname(normalizePath(file)) else "bench"
  for (f in c("problems.R", "units.R", "solvers.R")) source(file.path(here, f))
})
filter <- sub("^--filter=", "", grep("^--filter=", commandArgs(TRUE), value = TRUE))
set <- sub("^--set=", "", grep("^--set=", commandArgs(TRUE), value = TRUE))
if (!length(set)) set <- "units"
if (!set %in% c("units", "classical")) stop("--set must be units or classical")

nl_opts <- function(algorithm, maxeval)
  list(algorithm = algorithm, xtol_rel = 1e-10, ftol_rel = 1e-15, maxeval = maxeval)
verifiers <- list(
  slsqp = function(p, x0, f) solver_table$slsqp$run(p, x0, f),
  auglag = function(p, x0, f) solver_table$auglag$run(p, x0, f),
  solnp = function(p, x0, f) solver_table$solnp$run(p, x0, f),
  cobyla = function(p, x0, f)
    solve_nloptr(p, x0, f, nl_opts("NLOPT_LN_COBYLA", 20000)),
  isres = function(p, x0, f) {
    if (!all(is.finite(c(p$lower, p$upper)))) return(NULL)
    solve_nloptr(p, x0, f, c(nl_opts("NLOPT_GN_ISRES", 40000), population = 20 * (p$n + 1)))
  },
  lbfgsb = function(p, x0, f) {
    if (!is.null(p$A) || !is.null(p$con)) return(NULL)
    r <- stats::optim(x0, f$fn, f$gr, method = "L-BFGS-B", lower = p$lower,
                      upper = p$upper, control = list(maxit = 10000, factr = 1, pgtol = 0))
    list(par = r$par, code = r$convergence, message = r$message)
  }
)

starts <- function(p, k = 4) {
  set.seed(20240601)
  x0 <- start_point(p)
  box <- is.finite(p$lower) & is.finite(p$upper)
  c(list(x0), lapply(seq_len(k), function(j) {
    size <- if (is.null(p$xref)) rep(1, p$n) else p$xref
    x <- x0 + abs(x0) * stats::rnorm(p$n, sd = 0.5) + size * stats::rnorm(p$n)
    x[box] <- stats::runif(sum(box), p$lower[box], p$upper[box])
    pmin(pmax(x, p$lower), p$upper)
  }))
}

## portfolio_minvar: the exact minimiser on the active set of `w`
exact_minvar <- function(p, w) {
  S <- portfolio_data()$S
  cap <- p$upper
  target <- p$lin.lower[2]
  lo <- abs(w) < 1e-7
  up <- abs(w - cap) < 1e-7
  fixed <- lo | up
  wb <- ifelse(up, cap, 0)
  A <- p$A
  act <- c(TRUE, abs(sum(A[2, ] * w) - target) < 1e-9)
  Af <- A[act, !fixed, drop = FALSE]
  b <- c(1, target)[act] - drop(A[act, fixed, drop = FALSE] %*% wb[fixed])
  k <- sum(!fixed)
  K <- rbind(cbind(2 * S[!fixed, !fixed], t(Af)), cbind(Af, matrix(0, nrow(Af), nrow(Af))))
  rhs <- c(-2 * drop(S[!fixed, fixed, drop = FALSE] %*% wb[fixed]), b)
  sol <- solve(K, rhs)
  ws <- wb
  ws[!fixed] <- sol[seq_len(k)]
  lam <- -sol[-seq_len(k)]                 # gradient = sum lam_i a_i + bound multipliers
  g <- drop(2 * S %*% ws)
  rbound <- g - drop(crossprod(A[act, , drop = FALSE], lam))
  ok <- all(ws >= -1e-12 & ws <= cap + 1e-12) && (!act[2] || lam[2] >= 0) &&
    all(rbound[lo] >= -1e-12) && all(rbound[up] <= 1e-12) &&
    sum(A[2, ] * ws) >= target * (1 - 1e-12)
  list(w = ws, f = sum(ws * (S %*% ws)), kkt = ok)
}

P <- if (set == "units") units_problems() else problem_set()
if (length(filter) && nzchar(filter)) P <- P[grepl(filter, names(P))]
n_bad <- 0L
for (p in P) {
  f <- list(fn = p$fn, gr = p$gr, con = p$con, con.jac = p$con.jac)
  tol <- f_tolerance(p)
  best <- Inf; bestx <- NULL; reached <- character(0)
  for (s in names(verifiers)) {
    xs <- if (s == "isres") starts(p)[1] else starts(p)
    for (x0 in xs) {
      setTimeLimit(elapsed = 5, transient = TRUE)
      r <- tryCatch(suppressWarnings(verifiers[[s]](p, x0, f)), error = function(e) NULL)
      setTimeLimit(elapsed = Inf)
      if (is.null(r)) next
      fx <- tryCatch(p$fn(r$par), error = function(e) NA_real_)
      v <- tryCatch(max_violation(p, r$par, relative = TRUE), error = function(e) NA_real_)
      if (!is.finite(fx) || !is.finite(v) || v > 1e-6) next
      if (abs(fx - p$fstar) <= tol) reached <- union(reached, s)
      if (fx < best) { best <- fx; bestx <- r$par }
    }
  }
  bad <- character(0)
  if (best < p$fstar - tol) bad <- c(bad, "a feasible point below f*")
  # a problem that no solver reaches may carry its exact minimiser
  if (!length(reached) && is.function(p$exact)) {
    xe <- p$exact()
    if (abs(p$fn(xe) - p$fstar) <= tol && max_violation(p, xe, relative = TRUE) <= 1e-9)
      reached <- "the exact minimiser"
  }
  if (!length(reached)) bad <- c(bad, "no solver reaches f*")
  cat(sprintf("%-20s f* %.12g  best %.12g  reached by %s%s\n", p$name, p$fstar, best,
              if (length(reached)) paste(reached, collapse = ", ") else "none",
              if (length(bad)) paste0("  FAIL: ", paste(bad, collapse = "; ")) else ""))
  if (!is.null(bestx)) cat(sprintf("  best x: %s\n", paste(sprintf("%.10g", bestx), collapse = ", ")))
  if (p$name == "portfolio_minvar" && !is.null(bestx)) {
    e <- exact_minvar(p, bestx)
    cat(sprintf("  exact on the active set: f %.12g, Kuhn-Tucker signs %s\n  w: %s\n", e$f,
                if (e$kkt) "hold" else "FAIL", paste(sprintf("%.10g", e$w), collapse = ", ")))
    if (!e$kkt || abs(e$f - p$fstar) > 1e-9 * p$fstar) bad <- c(bad, "exact solution differs")
  }
  if (length(bad)) n_bad <- n_bad + 1L
}
cat(sprintf("%d passed, %d failed\n", length(P) - n_bad, n_bad))
if (n_bad > 0) quit(status = 1)
