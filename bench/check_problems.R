## Checks the benchmark's problem definitions (bench/problems.R, the
## collection of problems in natural units, bench/units.R, and that of
## bench/external.R):
##  - fields, dimensions and bound vectors are consistent;
##  - analytic gradients and Jacobians agree with central differences at
##    the start point, a perturbed point and the known solution (for the
##    units collection with steps and perturbations of the variables'
##    natural sizes, and row by row relative to the row's size, so that a
##    wrong entry in a row of size 1e-8 shows beside one of size 1e8);
##  - the objective at the known solution equals the stated f* and the
##    known solution is feasible (to the accuracy of its printed digits;
##    relative to the natural sizes where the problem has them);
##  - with --peers (the default when nloptr and Rsolnp are installed): the
##    peers are run from the start point; a feasible point with an
##    objective clearly below f* means f* is wrong and fails the check,
##    and the number of problems each peer solves is printed (not for
##    problems of more than 200 variables, where solnp takes minutes).
##
## Usage: Rscript bench/check_problems.R [--no-peers] [--filter=REGEX]
##          [--counts=FILE]
## Exits with status 1 when any check fails. --counts writes the counts for
## the test command to FILE: lines "passed N" and "failed N".

local({
  args <- commandArgs(trailingOnly = FALSE)
  file <- sub("^--file=", "", grep("^--file=", args, value = TRUE))
  here <- if (length(file)) dirname(normalizePath(file)) else "bench"
  source(file.path(here, "problems.R"))
  source(file.path(here, "units.R"))
  source(file.path(here, "families.R"))
  source(file.path(here, "external.R"))
  source(file.path(here, "solvers.R"))
  assign("bench_dir", here, envir = globalenv())
})

## central differences of g (values of length m) at x as an m x n matrix;
## the step is 1e-6 times max(|x_i|, size_i)
fd_jac <- function(g, x, size = rep(1, length(x))) {
  m <- length(g(x))
  J <- matrix(0, m, length(x))
  for (i in seq_along(x)) {
    h <- 1e-6 * max(size[i], abs(x[i]))
    e <- replace(numeric(length(x)), i, h)
    J[, i] <- (g(x + e) - g(x - e)) / (2 * h)
  }
  J
}
## largest error of a against the differences b, row by row relative to
## max(floor, the row's largest entry)
rel_err <- function(a, b, floor = 1) {
  a <- matrix(a, ncol = ncol(b))
  floor <- rep_len(floor, nrow(b))
  max(vapply(seq_len(nrow(b)), function(r)
    max(abs(a[r, ] - b[r, ])) / max(floor[r], max(abs(b[r, ]))), 0))
}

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
  ## the units collection: sizes of the variables for the steps, and the
  ## derivatives judged relative to their size at the start point
  natural <- !is.null(p$group)
  if (natural) {
    groups <- c("design", "scales", "magnitudes", "powers", "log", "portfolio", "far-start")
    if (!p$group %in% groups) fail("unknown group %s", p$group)
    if (!is.logical(p$values.only) || length(p$values.only) != 1) fail("values.only is not TRUE/FALSE")
    refs <- list(fref = c(p$fref, 1), xref = c(p$xref, n), lin.ref = c(p$lin.ref, n_lin(p)),
                 con.ref = c(p$con.ref, n_con(p)))
    for (nm in names(refs)) {
      r <- p[[nm]]
      if (length(r) != tail(refs[[nm]], 1) || any(!is.finite(r) | r <= 0))
        fail("%s is not %d positive sizes", nm, tail(refs[[nm]], 1))
    }
    if (length(bad)) return(bad)
  }
  size <- if (natural) p$xref else rep(1, n)
  x0 <- start_point(p)
  i <- seq_len(n)
  pts <- list(start = x0,
              perturbed = pmin(pmax(x0 * (1 + 0.05 * sin(i)) + 0.01 * cos(i) * size, p$lower),
                               p$upper))
  if (!is.null(p$xstar)) pts$solution <- p$xstar
  gfloor <- 1
  jfloor <- 1
  if (natural) {
    gfloor <- 1e-3 * max(abs(fd_jac(p$fn, x0, size)))
    if (!is.null(p$con)) jfloor <- 1e-3 * apply(abs(fd_jac(p$con, x0, size)), 1, max)
  }
  for (nm in names(pts)) {
    x <- pts[[nm]]
    g <- p$gr(x)
    if (length(g) != n) { fail("gr returns %d values", length(g)); next }
    e <- rel_err(g, fd_jac(p$fn, x, size), gfloor)
    if (!is.finite(e) || e > 1e-5) fail("gradient at %s point off by %.2e", nm, e)
    if (!is.null(p$con)) {
      J <- p$con.jac(x)
      if (!is.matrix(J) || nrow(J) != length(p$con.lower) || ncol(J) != n) {
        fail("con.jac at %s point is not %d x %d", nm, length(p$con.lower), n)
        next
      }
      e <- rel_err(J, fd_jac(p$con, x, size), jfloor)
      if (!is.finite(e) || e > 1e-5) fail("Jacobian at %s point off by %.2e", nm, e)
    }
  }
  if (!is.null(p$xstar)) {
    fs <- p$fn(p$xstar)
    if (abs(fs - p$fstar) > f_tolerance(p, 1e-5))
      fail("f(xstar) = %.10g but fstar = %.10g", fs, p$fstar)
    v <- max_violation(p, p$xstar, relative = TRUE)
    if (v > 1e-5) fail("xstar violates the constraints by %.2e", v)
  }
  bad
}

peers <- !("--no-peers" %in% commandArgs(trailingOnly = TRUE)) &&
  all(vapply(c("nloptr", "Rsolnp"), requireNamespace, TRUE, quietly = TRUE))

P <- c(problem_set(), scalable_problems(c(10, 25, 50)), units_problems(),
       external_problems())
filter <- sub("^--filter=", "", grep("^--filter=", commandArgs(TRUE), value = TRUE))
if (length(filter) && nzchar(filter)) P <- P[grepl(filter, names(P))]
n_bad <- 0L
peer_names <- c("slsqp", "auglag", "solnp")
tally <- setNames(integer(length(peer_names)), peer_names)
none <- character(0)
for (p in P) {
  bad <- check_problem(p)
  if (peers && length(bad) == 0 && p$n > 200) {
    cat(sprintf("%-20s %-15s peers not run (%d variables)\n", p$name, p$kind, p$n))
  } else if (peers && length(bad) == 0) {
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
    if (best < p$fstar - f_tolerance(p))
      bad <- c(bad, sprintf("a peer found a feasible point with f = %.10g < fstar = %.10g",
                            best, p$fstar))
    if (!length(got)) none <- c(none, p$name)
    cat(sprintf("%-20s %-15s %s\n", p$name, p$kind,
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
## --counts=FILE: the counts for the test command, one "key value" line each
counts <- sub("^--counts=", "", grep("^--counts=", commandArgs(TRUE), value = TRUE))
if (length(counts))
  writeLines(c(sprintf("passed %d", length(P) - n_bad),
               sprintf("failed %d", n_bad)), counts[length(counts)])
if (n_bad > 0) quit(status = 1)
