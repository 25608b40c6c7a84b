# Printing, summary and plot of a zefmin result.

print.zefmin <- function(x, digits = max(3L, getOption("digits") - 3L), ...) {
  cat("zefmin: ", if (isTRUE(x$success)) "success" else "no success", "\n",
      sep = "")
  cat("convergence code: ", .code_and_text(x), "\n", sep = "")
  hint <- .hint(x)
  if (!is.null(hint)) cat(strwrap(hint, prefix = "  ", width = 76), sep = "\n")
  cat("objective value:              ", format(x$value, digits = digits),
      "\n", sep = "")
  cat("largest constraint violation: ",
      format(.violation(x), digits = digits), "\n", sep = "")
  cat("steps: ", x$steps, "; evaluations: ",
      .counts_text(x$counts, length(x$constraints$nonlinear) > 0L), "\n",
      sep = "")
  if (isTRUE(x$scaling$rescaled))
    cat("(in two runs: the second started at the first's end with the",
        "variable scales of that point)\n")
  cat("par:\n")
  print(x$par, digits = digits, ...)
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
                 counts = x$counts,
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
  invisible(x)
}

# Objective, constraint violation and Kuhn-Tucker measure against the step,
# on log scales where the values are positive.
plot.zefmin <- function(x, which = 1:3, ...) {
  h <- x$history
  if (is.null(h) || nrow(h) == 0L)
    stop("the result has no history: solve with control 'history' = TRUE",
         call. = FALSE)
  which <- intersect(which, 1:3)
  panels <- list(
    list(y = h$fx, ylab = "objective"),
    list(y = h$upsi, ylab = "constraint violation"),
    list(y = h$b2n, ylab = "Kuhn-Tucker measure b2n"))[which]
  op <- graphics::par(mfrow = c(length(panels), 1L),
                      mar = c(4, 4.5, 1, 1) + 0.1)
  on.exit(graphics::par(op))
  for (p in panels) {
    ok <- is.finite(p$y)
    pos <- ok & p$y > 0
    log_y <- any(pos) && all(p$y[ok] > 0)
    # Zeros of a non-negative measure cannot go on a log scale: they are
    # left out and the rest is drawn on one when the zeros are not all.
    if (!log_y && any(pos) && all(p$y[ok] >= 0) && p$ylab != "objective") {
      log_y <- TRUE
      ok <- pos
    }
    if (!any(ok)) {
      graphics::plot.new()
      graphics::title(ylab = p$ylab, xlab = "step")
      graphics::box()
      next
    }
    graphics::plot(h$step.nr[ok], p$y[ok], type = "o", pch = 20,
                   log = if (log_y) "y" else "", xlab = "step",
                   ylab = p$ylab, ...)
  }
  invisible(x)
}
