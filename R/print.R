# Printing, summary and plot of a zefmin result.

print.zefmin <- function(x, digits = getOption("digits"), max.par = 6L, ...) {
  cat("zefmin: ", if (isTRUE(x$success)) "success" else "no success", "\n",
      sep = "")
  cat("convergence code: ", .code_and_text(x), "\n", sep = "")
  hint <- .hint(x)
  if (!is.null(hint)) cat(strwrap(hint, prefix = "  ", width = 76), sep = "\n")
  cat("objective value:              ", format(x$value, digits = digits),
      "\n", sep = "")
  cat("largest constraint violation: ",
      format(.violation(x), digits = 3L), "\n", sep = "")
  cat("steps: ", x$steps, "; evaluations: ",
      .counts_text(x$counts, length(x$constraints$nonlinear) > 0L), "\n",
      sep = "")
  if (!is.null(x$calls))
    cat("calls of the user's functions: ",
        .calls_text(x$calls, length(x$constraints$nonlinear) > 0L), "\n",
        sep = "")
  if (isTRUE(x$scaling$rescaled))
    cat("(a second run started at the first's end with the variable scales",
        "of that point)\n")
  if (isTRUE(x$scaling$unscaled))
    cat("(the result of a run without scaling: the scaled solve did not",
        "succeed)\n")
  n <- length(x$par)
  if (n > max.par) {
    cat("par (the first ", max.par, " of ", n, "; all in $par):\n", sep = "")
    print(x$par[seq_len(max.par)], digits = digits, ...)
  } else {
    cat("par:\n")
    print(x$par, digits = digits, ...)
  }
  invisible(x)
}

# The termination code with its text, as print() and summary() show them:
# the text without the trailing blanks that some of the solver's texts
# carry (the result keeps the text as the solver gives it).
.code_and_text <- function(x) {
  paste0(x$convergence, " (", trimws(x$message, which = "right"), ")")
}

# The solver's counters in words; the constraint counters only where there
# are nonlinear constraints.
.counts_text <- function(counts, nonlinear) {
  if (!nonlinear) counts <- counts[c("function", "gradient")]
  paste(names(counts), counts, collapse = ", ")
}

# The calls of each user function (differences included), in the same way.
.calls_text <- function(calls, nonlinear) {
  if (!nonlinear) calls <- calls[c("fn", "gr")]
  paste(names(calls), calls, collapse = ", ")
}

# What to do after an end that is not a success, by code (see the table of
# termination codes in ?zefmin).
.hint <- function(x) {
  code <- x$convergence
  if (isTRUE(x$success) || is.na(code) || code == 8L) return(NULL)
  infeasible <- paste("no feasible point was found: check that the",
                      "constraints can hold together, or start elsewhere")
  unresolved <- paste("the differences of fn cannot resolve its gradient",
                      "at its size (its values change by less than their",
                      "rounding over the difference steps): give 'gr', or",
                      "remove a large constant from fn")
  if (code >= 2L) {
    if (!.feasible_end(x$kkt))
      return(paste("the end is regular, but", infeasible))
    if (isTRUE(x$kkt[["unresolved"]] > 0))
      return(paste("the end is regular, but", unresolved))
    return(paste("the end is regular, but the point fails the Kuhn-Tucker",
                 "test in the problem's units: rescale the problem, give",
                 "derivatives or loosen 'epsx'; see 'termination codes' in",
                 "?zefmin"))
  }
  switch(as.character(code),
    "-10" = , "-9" = paste("fn or con cannot be evaluated where the solver",
                           "is: keep it in their domain with bounds"),
    "-8" = paste("the active constraints are dependent: remove redundant",
                 "ones or rescale them"),
    "-12" = , "-7" = , "-5" = , "-1" = infeasible,
    "-13" = paste("the equality constraints contradict each other (nonlinear",
                  "ones at least at the returned point): correct or remove",
                  "the ones that cannot hold together; for nonlinear",
                  "equalities also try another start"),
    "-11" = paste("the objective decreases without limit along a variable",
                  "without a bound: check the model for a missing bound or",
                  "constraint, or a sign error in fn"),
    "-15" = unresolved,
    "-14" = paste("the solver's Kuhn-Tucker test, in the units it was given,",
                  "is met, but the point is not stationary relative to the",
                  "problem's own sizes (see kkt): a 'parscale' or 'fnscale'",
                  "that makes the gradient tiny hides it; change them, or",
                  "leave the scaling to zefmin (control 'scale' = TRUE)"),
    "-3" = paste("the step limit was reached: raise control 'iterma',",
                 "give derivatives or rescale the problem"),
    paste("check the derivatives with zefmin_check_derivatives() and the",
          "scaling of the problem; see 'termination codes' in ?zefmin"))
}

summary.zefmin <- function(object, ...) {
  x <- object
  rows <- lapply(names(x$bounds), function(k) {
    b <- x$bounds[[k]]
    val <- switch(k, par = unname(x$par),
                  linear = unname(x$constraints$linear),
                  nonlinear = unname(x$constraints$nonlinear))
    u <- x$multipliers[[k]]
    act <- unname(x$active[[k]])
    nm <- rownames(b)
    if (is.null(nm)) nm <- as.character(seq_len(nrow(b)))
    # The multiplier of the active side; of the side that carries one
    # where no side is active.
    mult <- ifelse(act == "upper", u[, 2L],
                   ifelse(act %in% c("lower", "equality") |
                            abs(u[, 1L]) >= abs(u[, 2L]), u[, 1L], u[, 2L]))
    keep <- if (k == "par") is.finite(b[, 1L]) | is.finite(b[, 2L])
            else rep(TRUE, nrow(b))
    data.frame(kind = rep(c(par = "bound", linear = "linear",
                            nonlinear = "nonlinear")[[k]], sum(keep)),
               name = nm[keep], value = val[keep], lower = b[keep, 1L],
               upper = b[keep, 2L], active = act[keep],
               multiplier = unname(mult[keep]), stringsAsFactors = FALSE)
  })
  kkt <- x$kkt
  structure(list(success = x$success, convergence = x$convergence,
                 message = x$message, value = x$value,
                 violation = .violation(x), steps = x$steps,
                 constraints = do.call(rbind, rows),
                 kkt = kkt[c("stationarity", "stationarity.tol", "violation",
                             "violation.tol", "complementarity",
                             "complementarity.tol")],
                 counts = x$counts, calls = x$calls,
                 nonlinear = length(x$constraints$nonlinear) > 0L),
            class = "summary.zefmin")
}

print.summary.zefmin <- function(x, digits = max(3L, getOption("digits") - 3L),
                                 ...) {
  cat("zefmin: ", if (isTRUE(x$success)) "success" else "no success",
      ", convergence code ", .code_and_text(x), "\n", sep = "")
  cat("objective value ", format(x$value, digits = digits), " after ",
      x$steps, " steps; largest constraint violation ",
      format(x$violation, digits = digits), "\n", sep = "")
  if (nrow(x$constraints) > 0L) {
    cat("\nConstraints:\n")
    # plain numbers unless they need far more room than powers of ten
    op <- options(scipen = 4L)
    on.exit(options(op), add = TRUE)
    print(x$constraints, digits = digits, row.names = FALSE, ...)
  } else {
    cat("\nNo constraints.\n")
  }
  k <- x$kkt
  f <- function(v) format(v, digits = 3L)
  cat("\nKuhn-Tucker test at par, in the problem's units relative to the",
      "sizes of\nthe variables and the objective (tolerances in brackets):\n")
  cat("  stationarity ", f(k[["stationarity"]]), " (",
      f(k[["stationarity.tol"]]), "), relative violation ",
      f(k[["violation"]]), " (", f(k[["violation.tol"]]),
      "), complementarity ", f(k[["complementarity"]]), " (",
      f(k[["complementarity.tol"]]), ")\n", sep = "")
  cat("Evaluations: ", .counts_text(x$counts, x$nonlinear), "\n", sep = "")
  if (!is.null(x$calls))
    cat("Calls of the user's functions: ", .calls_text(x$calls, x$nonlinear),
        "\n", sep = "")
  invisible(x)
}

# Objective, constraint violation and Kuhn-Tucker measure against the step,
# each panel with its title: the objective's distance to its final value
# on a log scale (a stall then shows as one), the violation only where the
# problem has constraints besides bounds, and a dashed line where a second
# run (or the run without scaling) begins.
plot.zefmin <- function(x, which = 1:3, ...) {
  h <- x$history
  if (is.null(h) || nrow(h) == 0L)
    stop("the result has no history: solve with control 'history' = TRUE",
         call. = FALSE)
  if (!is.numeric(which) || length(which) == 0L || any(!(which %in% 1:3)))
    stop(sprintf(paste("'which' must be panels out of 1 (objective), 2",
                       "(constraint violation) and 3 (Kuhn-Tucker measure),",
                       "not %s"), paste(deparse(which), collapse = " ")),
         call. = FALSE)
  constrained <- length(x$constraints$linear) + length(x$constraints$nonlinear) > 0L
  if (!constrained) which <- setdiff(which, 2L)
  if (length(which) == 0L)
    stop("a problem with bounds only has no constraint violation to plot",
         call. = FALSE)
  f_end <- x$value
  gap <- abs(h$fx - f_end)
  panels <- list(
    list(y = gap, ylab = "|f - final f|",
         main = sprintf("objective: distance to its final value %s",
                        format(f_end, digits = 7L))),
    list(y = h$upsi, ylab = "violation (scaled)",
         main = "constraint violation (summed, the solver's scaled problem)"),
    list(y = h$b2n, ylab = "b2n (scaled)",
         main = "Kuhn-Tucker measure b2n (the solver's scaled problem)"))[which]
  runs <- if (is.null(h$run)) integer(0) else which(diff(h$run) != 0) + 1L
  op <- graphics::par(mfrow = c(length(panels), 1L),
                      mar = c(4, 4.5, 2.2, 1) + 0.1)
  on.exit(graphics::par(op))
  for (p in panels) {
    ok <- is.finite(p$y) & p$y > 0
    if (!any(ok)) {
      graphics::plot.new()
      graphics::title(main = p$main, ylab = p$ylab, xlab = "step")
      graphics::box()
      graphics::text(0.5, 0.5, "no positive values to show")
      next
    }
    graphics::plot(h$step.nr[ok], p$y[ok], type = "o", pch = 20, log = "y",
                   xlab = "step", ylab = p$ylab, main = p$main,
                   xlim = range(h$step.nr), ...)
    for (k in runs) {
      graphics::abline(v = h$step.nr[k] - 0.5, lty = 2, col = "grey40")
      graphics::mtext(if (identical(h$run[k], 2L) && isTRUE(x$scaling$rescaled))
                        "second run" else "run without scaling",
                      side = 3, line = 0, at = h$step.nr[k], adj = 0,
                      cex = 0.7, col = "grey30")
    }
  }
  invisible(x)
}
