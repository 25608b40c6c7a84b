# zefmin_check_derivatives(): the user's derivatives against differences of
# the functions they belong to, with plain words for the usual mistakes.

zefmin_check_derivatives <- function(par, fn, gr = NULL, ..., lower = -Inf,
                                     upper = Inf, con = NULL, con.jac = NULL,
                                     tol = 1e-4) {
  # (another optimiser's x0 or eval_f in place of par or fn: said first)
  if (...length() > 0L && (missing(par) || missing(fn) || !is.numeric(par) ||
                           !is.function(fn)))
    .refuse_habits(...names(), "zefmin_check_derivatives")
  .check_par_and_functions(par, fn, gr, con, con.jac)
  .check_dots(list(...), list(fn = fn, gr = gr, con = con, con.jac = con.jac),
              .own_arguments(zefmin_check_derivatives),
              "zefmin_check_derivatives")
  if (is.null(gr) && is.null(con.jac))
    stop("give 'gr' or 'con.jac': there is no derivative to check",
         call. = FALSE)
  if (!is.numeric(tol) || length(tol) != 1L || !is.finite(tol) || tol <= 0)
    stop(sprintf("'tol' must be a positive number, not %s", .describe(tol)),
         call. = FALSE)
  n <- length(par)
  lo <- .expand_bound(lower, n, "lower", "variables")
  up <- .expand_bound(upper, n, "upper", "variables")
  .check_bound_pair(lo, up, "lower", "upper")
  lo[is.na(lo)] <- -Inf
  up[is.na(up)] <- Inf
  vars <- names(par)
  if (is.null(vars)) vars <- as.character(seq_len(n))
  at <- function(x) {
    names(x) <- names(par)
    x
  }

  # The functions whose derivatives are checked, one value vector each, and
  # their derivatives as (functions x variables) matrices.
  # par moved into the bounds as zefmin() moves it (default del0)
  x1 <- .start_in_bounds(par, lo, up, .control_defaults$del0)
  c1 <- if (!is.null(con)) .checked_values(con(at(x1), ...), "con(par)", NA)
  m <- length(c1)
  # the answers of fn and con checked like zefmin()'s: numbers, as many as
  # at par (a value that is not finite shows in the table)
  value <- function(x) {
    f <- if (!is.null(gr)) .checked_values(fn(at(x), ...), "fn", 1L)
    cv <- if (!is.null(con.jac)) .checked_values(con(at(x), ...), "con", m)
    as.double(c(f, cv))
  }
  deriv <- function(x) {
    g <- if (!is.null(gr)) {
      matrix(as.double(.checked_values(gr(at(x), ...), "gr", n)), 1L)
    }
    J <- if (!is.null(con.jac)) {
      J <- .check_jacobian(.as_values(con.jac(at(x), ...)), m, n, "con.jac")
      matrix(as.double(J), m, n)
    }
    rbind(g, J)
  }
  con_names <- .constraint_labels(names(c1), names(par))
  con_labels <- sprintf("con[%d]", seq_len(m))
  named <- !is.null(con_names) & !is.na(con_names) & con_names != ""
  con_labels[named] <- sprintf("%s (%s)", con_labels[named], con_names[named])
  funs <- c(if (!is.null(gr)) "fn", if (!is.null(con.jac)) con_labels)
  points <- rbind(start = x1, perturbed = .interior_point(x1, lo, up))
  colnames(points) <- names(par)

  err <- matrix(0, length(funs), n, dimnames = list(funs, vars))
  where <- matrix(1L, length(funs), n)
  # whether some component of each function could be judged at all: where
  # the derivative and its difference are both below the rounding noise of
  # the differences, they cannot tell a right derivative from a wrong one
  judged <- rep(FALSE, length(funs))
  found <- character(0)
  for (p in seq_len(nrow(points))) {
    x <- points[p, ]
    a <- deriv(x)
    # a function that neither its derivative nor its differences show above
    # the rounding (a large constant in it) is differenced again with steps
    # 100 and 10000 times longer, where its changes stand above that
    # rounding
    for (wider in c(1, 1e2, 1e4)) {
      d <- .differences(value, unname(x), lo, up, wider)
      seen <- pmax(abs(a), abs(d$jac)) > d$noise
      seen[, lo == up] <- FALSE
      if (!any(lo < up) || all(apply(seen | is.na(seen), 1L, any))) break
    }
    e <- .relative_error(a, d$jac, d$noise)
    e[, lo == up] <- 0
    judged <- judged | apply(seen | is.na(seen), 1L, any)
    worse <- is.na(e) | (!is.na(err) & e > err)
    err[worse] <- e[worse]
    where[worse] <- p
    found <- c(found, .diagnose(a, d$jac, e, tol, funs, !is.null(gr), m,
                                lo < up, rownames(points)[p]))
  }
  worst <- apply(err, 1L, function(r) {
    if (all(is.na(r))) NA_integer_ else which.max(replace(r, is.na(r), Inf))
  })
  table <- data.frame(
    "function" = funs,
    derivative = ifelse(funs == "fn", "gr", "con.jac"),
    error = vapply(seq_along(funs), function(i) {
      if (is.na(worst[i])) NA_real_ else err[i, worst[i]]
    }, 0),
    variable = vars[worst],
    point = rownames(points)[where[cbind(seq_along(funs), worst)]],
    stringsAsFactors = FALSE, check.names = FALSE)
  table$ok <- !is.na(table$error) & table$error <= tol
  table$ok[!judged & table$ok] <- NA
  if (any(!judged & n > 0L))
    found <- c(found, sprintf(paste(
      "The differences cannot judge the derivative of %s: over the",
      "difference steps its values change by less than their rounding",
      "(a large constant in the function, or a flat one at these points)."),
      paste(funs[!judged], collapse = ", ")))
  ok <- if (any(!table$ok, na.rm = TRUE)) FALSE else if (anyNA(table$ok)) NA else TRUE
  structure(list(ok = ok, tol = tol, table = table, errors = err,
                 points = points, findings = unique(found)),
            class = "zefmin_derivative_check")
}

print.zefmin_derivative_check <- function(x, ...) {
  cat("Derivative check against central differences at ", nrow(x$points),
      " points (par moved into the bounds, and a perturbed interior point);",
      " tolerance ", format(x$tol), "\n\n", sep = "")
  t <- x$table
  shown <- data.frame(
    "function" = t[["function"]], derivative = t$derivative,
    "worst relative error" = formatC(t$error, format = "e", digits = 1),
    variable = t$variable, point = t$point,
    verdict = ifelse(is.na(t$ok), "cannot judge",
                     ifelse(t$ok, "ok", ifelse(is.na(t$error), "not checked",
                                               "WRONG"))),
    check.names = FALSE)
  print(shown, row.names = FALSE, right = FALSE)
  cat("\n")
  if (isTRUE(x$ok)) {
    cat("All derivatives agree with the differences.\n")
  } else {
    bad <- t[["function"]][!is.na(t$ok) & !t$ok & !is.na(t$error)]
    if (length(bad))
      cat(strwrap(paste0("The derivative", if (length(bad) > 1L) "s", " of ",
                         paste(bad, collapse = ", "),
                         if (length(bad) > 1L) " are" else " is",
                         " wrong (or the function is not smooth there).")),
          sep = "\n")
    for (f in x$findings) cat(strwrap(f, exdent = 2), sep = "\n")
  }
  invisible(x)
}

# A second point, away from the first by a tenth of (1 + |x|) in a fixed
# pattern of directions and lengths, kept inside the bounds by a tenth of
# the range (or of 1 + |bound|).
.interior_point <- function(x, lo, up) {
  pattern <- c(0.83, -0.61, 0.47, -0.92, 0.35, -0.74, 0.58)
  y <- x + 0.1 * (1 + abs(x)) * rep_len(pattern, length(x))
  w <- up - lo
  fin <- is.finite(w)
  lo_in <- ifelse(fin, lo + 0.1 * w, lo + 0.1 * (1 + abs(lo)))
  up_in <- ifelse(fin, up - 0.1 * w, up - 0.1 * (1 + abs(up)))
  y[is.finite(lo)] <- pmax(y, lo_in)[is.finite(lo)]
  y[is.finite(up)] <- pmin(y, up_in)[is.finite(up)]
  y[fin & w == 0] <- lo[fin & w == 0]
  y
}

# Derivatives of the value vector F by differences inside the bounds:
# central where x +- h fits, otherwise the one-sided three-point formula
# towards the side with room (with the step cut to fit). A variable whose
# bounds are equal is not differenced (NA). Also a bound on the rounding
# error of each quotient. `wider`: a factor on the steps.
.differences <- function(F, x, lo, up, wider = 1) {
  n <- length(x)
  f0 <- F(x)
  jac <- matrix(NA_real_, length(f0), n)
  noise <- jac
  eps <- .Machine$double.eps
  for (j in seq_len(n)) {
    if (lo[j] == up[j]) next
    h <- wider * eps^(1 / 3) * max(1, abs(x[j]))
    at <- function(t) {
      y <- x
      y[j] <- x[j] + t
      F(y)
    }
    room_up <- up[j] - x[j]
    room_lo <- x[j] - lo[j]
    if (room_up >= h && room_lo >= h) {
      fp <- at(h)
      fm <- at(-h)
      jac[, j] <- (fp - fm) / (2 * h)
      size <- pmax(abs(fp), abs(fm))
    } else {
      s <- if (room_up >= room_lo) 1 else -1
      h <- min(h, max(room_up, room_lo) / 2)
      f1 <- at(s * h)
      f2 <- at(2 * s * h)
      jac[, j] <- s * (-3 * f0 + 4 * f1 - f2) / (2 * h)
      size <- pmax(abs(f0), abs(f1), abs(f2))
    }
    noise[, j] <- 10 * eps * size / h
  }
  list(jac = jac, noise = noise)
}

# Relative error of the analytic derivatives a against the differences d,
# both (functions x variables): the part of |a - d| above the rounding
# noise, relative to the larger of the two, and at least to a thousandth of
# the largest derivative of that function (so that a component that is
# zero up to rounding is not measured against itself).
.relative_error <- function(a, d, noise) {
  row_max <- function(m) apply(abs(m), 1L, function(r) max(0, r, na.rm = TRUE))
  big <- pmax(row_max(a), row_max(d))
  floor <- matrix(pmax(1e-3 * big, .Machine$double.xmin), nrow(a), ncol(a))
  pmax(abs(a - d) - noise, 0) / pmax(abs(a), abs(d), floor)
}

# Plain words for the usual mistakes: a gradient with the wrong sign and a
# square Jacobian returned transposed.
.diagnose <- function(a, d, e, tol, funs, has_gr, m, free, point) {
  norm <- function(v) sqrt(sum(v^2, na.rm = TRUE))
  out <- character(0)
  for (i in seq_along(funs)) {
    if (!any(e[i, ] > tol, na.rm = TRUE)) next
    if (norm(a[i, ] + d[i, ]) <= 1e-3 * norm(d[i, ])) {
      out <- c(out, if (funs[i] == "fn") {
        "gr has the wrong sign: it returns minus the gradient of fn."
      } else {
        sprintf("con.jac has the wrong sign for %s.", funs[i])
      })
    }
  }
  if (m > 0L && m == ncol(a)) {
    J <- a[seq_len(m) + has_gr, , drop = FALSE]
    D <- d[seq_len(m) + has_gr, , drop = FALSE]
    if (any(e[seq_len(m) + has_gr, ] > tol, na.rm = TRUE) &&
        norm(J - t(D)) <= 1e-3 * norm(D))
      out <- c(out, paste("con.jac appears transposed: row i of its matrix",
                          "must be the gradient of constraint i (one row per",
                          "constraint, one column per variable)."))
  }
  if (anyNA(d[, free]))
    out <- c(out, sprintf(paste("Some differences at the %s point are not",
                                "finite: fn or con is not defined near it."),
                          point))
  out
}
