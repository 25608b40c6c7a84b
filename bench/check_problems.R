## Checks the benchmark's problem definitions (bench/problems.R):
##  - fields, dimensions and bound vectors are consistent;
##  - analytic gradients and Jacobians agree with central differences at
##    the start point, a perturbed point and the known solution;
##  - the objective at the known solution equals the stated f* and the
##    known solution is feasible (to the accuracy of its printed digits);
##  - with --peers (the default when nloptr and Rsolnp are installed): the
##    peers are run from the start point; a feasible point with an
##    objective clearly below f* means f* is wrong and fails the check,
##    and the number of problems each peer solves is printed.
##
## Usage: Rscript bench/check_problems.R [--no-peers]
## Exits with status 1 when any check fails.

local({
  args <- commandArgs(trailingOnly = FALSE)
  file <- sub("^--file=", "", grep("^--file=", args, value = TRUE))
  here <- if (length(file)) dirname(normalizePath(file)) else "bench"
  source(file.path(here, "problems.R"))
  source(file.path(here, "solvers.R"))
  assign("bench_dir", here, envir = globalenv())
})

fd_grad <- function(fn, x) {
  vapply(seq_along(x), function(i) {
    h <- 1e-6 * max(1, abs(x[i]))
    e <- replace(numeric(length(x)), i, h)
    (fn(x + e) - fn(x - e)) / (2 * h)
  }, 0)
}
fd_jac <- function(con, x) {
  m <- length(con(x))
  J <- matrix(0, m, length(x))
  for (i in seq_along(x)) {
    h <- 1e-6 * max(1, abs(x[i]))
    e <- replace(numeric(length(x)), i, h)
    J[, i] <- (con(x + e) - con(x - e)) / (2 * h)
  }
  J
}
rel_err <- function(a, b) max(abs(a - b)) / max(1, max(abs(b)))

check_problem <- function(p) {
  bad <- character(0)
  fail <- function(...) bad <<- c(bad, sprintf(...))
  need <- c("name", "n", "x0", "fn", "gr", "lower", "upper", "A", "lin.lower",
            "lin.upper", "con", "con.jac", "con.lower", "con.upper", "fstar", "kind")
  miss <- setdiff(need, names(p))
  if (length(miss)) return(sprintf("missing fields: %s", paste(miss, collapse = ", ")))
  kinds <- c("bounds", "linear-eq", "linear-ineq", "nonlinear-eq", "nonlinear-ineq",
             "mixed", "degenerate")
  if (!p$kind %in% kinds) fail("unknown kind %s", p$kind)
  n <- p$n
  if (length(p$x0) != n || length(p$lower) != n || length(p$upper) != n)
    fail("length of x0 or bounds differs from n")
  if (any(p$lower > p$upper)) fail("lower bound above upper bound")
  if (!is.null(p$A)) {
    if (ncol(p$A) != n) fail("A has %d columns, n = %d", ncol(p$A), n)
    if (length(p$lin.lower) != nrow(p$A) || length(p$lin.upper) != nrow(p$A))
      fail("linear bounds do not match the rows of A")
    if (any(p$lin.lower > p$lin.upper)) fail("linear lower bound above upper bound")
  }
  if (!is.null(p$con)) {
    m <- length(p$con(p$x0))
    if (length(p$con.lower) != m || length(p$con.upper) != m)
      fail("constraint bounds do not match con's %d values", m)
    if (any(p$con.lower > p$con.upper)) fail("constraint lower bound above upper bound")
    if (is.null(p$con.jac)) fail("con without con.jac")
  }
  x0 <- start_point(p)
  i <- seq_len(n)
  pts <- list(start = x0,
              perturbed = pmin(pmax(x0 * (1 + 0.05 * sin(i)) + 0.01 * cos(i), p$lower), p$upper))
  if (!is.null(p$xstar)) pts$solution <- p$xstar
  for (nm in names(pts)) {
    x <- pts[[nm]]
    g <- p$gr(x)
    if (length(g) != n) { fail("gr returns %d values", length(g)); next }
    e <- rel_err(g, fd_grad(p$fn, x))
    if (!is.finite(e) || e > 1e-5) fail("gradient at %s point off by %.2e", nm, e)
    if (!is.null(p$con)) {
      J <- p$con.jac(x)
      if (!is.matrix(J) || nrow(J) != length(p$con.lower) || ncol(J) != n) {
        fail("con.jac at %s point is not %d x %d", nm, length(p$con.lower), n)
        next
      }
      e <- rel_err(J, fd_jac(p$con, x))
      if (!is.finite(e) || e > 1e-5) fail("Jacobian at %s point off by %.2e", nm, e)
    }
  }
  if (!is.null(p$xstar)) {
    fs <- p$fn(p$xstar)
    if (abs(fs - p$fstar) > 1e-5 * max(1, abs(p$fstar)))
      fail("f(xstar) = %.10g but fstar = %.10g", fs, p$fstar)
    v <- max_violation(p, p$xstar)
    if (v > 1e-5) fail("xstar violates the constraints by %.2e", v)
  }
  bad
}

peers <- !("--no-peers" %in% commandArgs(trailingOnly = TRUE)) &&
  all(vapply(c("nloptr", "Rsolnp"), requireNamespace, TRUE, quietly = TRUE))

P <- c(problem_set(), scalable_problems(c(10, 25, 50)))
n_bad <- 0L
peer_names <- c("slsqp", "auglag", "solnp")
tally <- setNames(integer(length(peer_names)), peer_names)
none <- character(0)
for (p in P) {
  bad <- check_problem(p)
  if (peers && length(bad) == 0) {
    x0 <- start_point(p)
    f <- list(fn = p$fn, gr = p$gr, con = p$con, con.jac = p$con.jac)
    got <- character(0)
    best <- Inf
    for (s in peer_names) {
      r <- tryCatch(solver_table[[s]]$run(p, x0, f), error = function(e) NULL)
      if (is.null(r)) next
      j <- judge(p, r$par)
      if (j$solved) { tally[s] <- tally[s] + 1L; got <- c(got, s) }
      if (is.finite(j$f) && is.finite(j$viol) && j$viol <= 1e-7) best <- min(best, j$f)
    }
    if (best < p$fstar - 1e-6 * max(1, abs(p$fstar)))
      bad <- c(bad, sprintf("a peer found a feasible point with f = %.10g < fstar = %.10g",
                            best, p$fstar))
    if (!length(got)) none <- c(none, p$name)
    cat(sprintf("%-12s %-15s %s\n", p$name, p$kind,
                if (length(got)) paste("solved by", paste(got, collapse = ", "))
                else "solved by no peer"))
  }
  if (length(bad)) {
    n_bad <- n_bad + 1L
    cat(sprintf("FAIL %s: %s\n", p$name, paste(bad, collapse = "; ")))
  }
}
if (peers) {
  cat(sprintf("\npeers solved (of %d): %s\n", length(P),
              paste(sprintf("%s %d", names(tally), tally), collapse = ", ")))
  if (length(none)) cat("solved by no peer:", paste(none, collapse = ", "), "\n")
}
cat(sprintf("%d passed, %d failed\n", length(P) - n_bad, n_bad))
if (n_bad > 0) quit(status = 1)
