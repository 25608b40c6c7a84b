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

# What to do after an end that is not a success, chosen by the end and by
# what the run had (see "termination codes" in ?zefmin): the solver's words
# in the termination text in plain ones, then what to change, naming the
# control key or the argument. A run on values only (no 'gr', no 'con.jac'
# in use) is not sent to the derivative check; an infeasible end names its
# largest violation.
.hint <- function(x) {
  code <- x$convergence
  if (isTRUE(x$success) || is.na(code) ||
      identical(.status_class(code), "user stop")) return(NULL)
  d <- x$solver$derivatives
  nonlinear <- length(x$constraints$nonlinear) > 0L
  has_gr <- isTRUE(d[["gr"]])
  has_jac <- nonlinear && isTRUE(d[["con.jac"]])
  missing <- c(if (!has_gr) "'gr'", if (nonlinear && !has_jac) "'con.jac'")
  given <- c(if (has_gr) "'gr'", if (has_jac) "'con.jac'")
  give <- if (length(missing))
    sprintf("give %s", paste(missing, collapse = " and "))
  # derivatives: the user's are checked, differenced ones made finer
  derivs <- paste(c(
    if (length(given))
      sprintf("check %s with zefmin_check_derivatives()",
              paste(given, collapse = " and ")),
    if (length(missing))
      sprintf(paste("%s, or make the differences finer with control",
                    "'difftype' = 3"), give)), collapse = "; ")
  rescale <- paste("rescale variables of very different sizes (control",
                   "'parscale')")
  infeasible <- !.feasible_end(x$kkt) && .violation(x) > 0
  what <- .largest_violation(x)
  # (a run that started at a feasible point shows that one exists)
  h <- x$history
  started_feasible <- infeasible && is.data.frame(h) && nrow(h) > 0L &&
    !is.null(h$upsi) && isTRUE(h$upsi[1L] == 0)
  not_feasible <- if (started_feasible) paste0(
    "the run left the feasible start and ended outside the constraints",
    what$text, ": start again from the returned point or from another ",
    "feasible one", if (length(missing)) sprintf(", or %s", give))
  else paste0(
    "no feasible point was found", what$text, ": check that the constraints ",
    "can hold together at all, start nearer to a point that satisfies them",
    if (!is.null(what$argument)) sprintf(", or loosen %s", what$argument),
    "; no control value makes infeasible constraints feasible")
  unresolved <- paste("the differences of fn cannot resolve its gradient at",
                      "its size (its values change by less than their",
                      "rounding over the difference steps): give 'gr',",
                      "remove a large constant from fn, or raise control",
                      "'epsfcn' (the difference step grows with it)")
  said <- .plain_termination(code)
  say <- function(...) paste0(said, ": ", paste0(...))
  # (the code's name in the table of codes, "" for a value without one)
  name <- .status_name(code)
  if (is.na(name)) name <- ""

  if (.is_status(code, c("OBJECTIVE_EVAL_ERROR", "CONSTRAINT_EVAL_ERROR"))) {
    objective <- name == "OBJECTIVE_EVAL_ERROR"
    return(say(sprintf(paste(
      "keep the solver in the domain of %s with bounds ('lower', 'upper')",
      "or constraints%s; no control value keeps it out"),
      if (objective) "fn" else "con",
      if ((objective && has_gr) || (!objective && has_jac))
        sprintf(", and check that %s is finite there",
                if (objective) "'gr'" else "'con.jac'") else "")))
  }
  if (name == "EQUALITIES_INCONSISTENT")
    return(say(paste("correct or remove the equalities that cannot hold",
                     "together (for nonlinear ones also try another start);",
                     "no control value changes this")))
  if (name == "UNBOUNDED_BELOW")
    return(say(paste("check the model for a missing bound ('lower',",
                     "'upper') or constraint, or a sign error in fn (to",
                     "maximise fn, set control 'fnscale' = -1)")))
  if (name == "GRADIENT_UNRESOLVED") return(say(unresolved))
  if (name == "KKT_SOLVER_UNITS_ONLY") {
    probed <- isTRUE(x$kkt[["probe.step"]] > 0)
    why <- if (probed)
      paste("a step along one variable alone still lowers the objective",
            "(see kkt: probe.gain, relative to the objective's size, and",
            "probe.step, relative to the variable's)") else if (infeasible)
      paste0("the point violates the constraints beyond the test's ",
             "tolerance (see kkt: violation, violation.tol)", what$text) else
      "the point is not stationary relative to the problem's own sizes (see kkt)"
    fix <- if (isTRUE(x$scaling$automatic))
      paste("give the variables' typical sizes as control 'parscale', or",
            "start again from the returned point") else
      paste("a 'parscale' or 'fnscale' that makes the gradient tiny hides",
            "it: change control 'parscale' or 'fnscale', or leave the",
            "scaling to zefmin (control 'scale' = TRUE without 'parscale')")
    return(say(why, "; ", fix))
  }
  if (name == "STEP_LIMIT")
    return(say(sprintf(paste0(
      "raise control 'iterma' (this solve stopped after %d steps)",
      if (!is.null(give)) paste0(", ", give), ", or ", rescale, "%s"),
      x$steps, if (infeasible) paste0("; besides, ", not_feasible) else "")))
  if (infeasible) return(say(not_feasible))
  switch(name,
    QP_WORKING_SET_SINGULAR =
      say(paste("remove redundant or dependent constraints (a bound",
                "repeated as a row of 'A', an equality given twice), or",
                rescale)),
    NO_ACCEPTABLE_STEP =
      say(derivs, "; control 'nstep' (20) allows more trials per step; ",
          rescale),
    QP_NO_DESCENT = , NOT_DESCENT_DIRECTION = say(derivs, "; or ", rescale),
    INFEASIBLE_NO_PROGRESS = , QP_INFEASIBLE = ,
    SMALL_CORRECTION_INFEASIBLE = , SMALL_DESCENT_INFEASIBLE =
      say(not_feasible),
    # (the ends 0 to 7 that fail the test are -14 or -15 above)
    if (isTRUE(x$kkt[["unresolved"]] > 0)) say(unresolved)
    else say(paste0("the point fails the Kuhn-Tucker test in the problem's ",
                    "units: ", rescale, " or 'fnscale', ",
                    if (!is.null(give)) paste0(give, ", "),
                    "or loosen control 'epsx'")))
}

# The termination text of a code in plain words (the solver's MAXIT,
# [sigsm,sigla], KT-conditions and the like translated): the table's.
.plain_termination <- function(code) {
  t <- .status_table()
  i <- match(code, t$code)
  if (is.na(i)) sprintf("The run ended with code %d", code) else t$plain[i]
}

# The largest violation of a result by name: `text`, as " (the largest:
# value 1 (\"volume\") of 'con' is 25.1, below its lower bound 330)", and
# the bound `argument` to loosen ("'con.lower'"); NULLs without one.
.largest_violation <- function(x) {
  values <- list(par = unname(x$par), linear = unname(x$constraints$linear),
                 nonlinear = unname(x$constraints$nonlinear))
  best <- list(amount = 0)
  for (k in names(values)) {
    v <- values[[k]]
    b <- x$constraints$bounds[[k]]
    if (length(v) == 0L || is.null(b)) next
    below <- b[, 1L] - v
    above <- v - b[, 2L]
    amount <- pmax(below, above, 0, na.rm = TRUE)
    i <- which.max(amount)
    if (length(i) && amount[i] > best$amount) {
      low <- isTRUE(below[i] >= above[i])
      best <- list(amount = amount[i], kind = k, i = i, value = v[i],
                   lower = low, bound = b[i, if (low) 1L else 2L],
                   equal = b[i, 1L] == b[i, 2L], name = rownames(b)[i])
    }
  }
  if (best$amount <= 0) return(list(text = "", argument = NULL))
  named <- !is.null(best$name) && !is.na(best$name) && nzchar(best$name)
  label <- switch(best$kind,
    par = sprintf("variable %d%s", best$i,
                  if (named) sprintf(" (\"%s\")", best$name) else ""),
    linear = sprintf("row %d%s of 'A'", best$i,
                     if (named) sprintf(" (\"%s\")", best$name) else ""),
    nonlinear = sprintf("value %d%s of 'con'", best$i,
                        if (named) sprintf(" (\"%s\")", best$name) else ""))
  f <- function(v) format(v, digits = 4L)
  where <- if (best$equal) sprintf("instead of its equality value %s",
                                   f(best$bound))
    else sprintf("%s its %s bound %s", if (best$lower) "below" else "above",
                 if (best$lower) "lower" else "upper", f(best$bound))
  prefix <- c(par = "", linear = "lin.", nonlinear = "con.")[[best$kind]]
  list(text = sprintf(" (the largest violation: %s is %s, %s)", label,
                      f(best$value), where),
       argument = if (best$equal)
         sprintf("'%slower' and '%supper'", prefix, prefix)
       else sprintf("'%s%s'", prefix, if (best$lower) "lower" else "upper"))
}

summary.zefmin <- function(object, ...) {
  x <- object
  rows <- lapply(names(x$constraints$bounds), function(k) {
    b <- x$constraints$bounds[[k]]
    val <- switch(k, par = unname(x$par),
                  linear = unname(x$constraints$linear),
                  nonlinear = unname(x$constraints$nonlinear))
    u <- x$multipliers[[k]]
    act <- unname(x$constraints$active[[k]])
    # (unnamed rows by their position, also beside named ones)
    nm <- rownames(b)
    if (is.null(nm)) nm <- character(nrow(b))
    blank <- is.na(nm) | !nzchar(nm)
    nm[blank] <- as.character(which(blank))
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
  # the value as print() gives it, to tell it from its neighbours; the
  # tables below keep the shorter `digits`
  cat("objective value ",
      format(x$value, digits = max(digits, getOption("digits"))), " after ",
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
  # (the units of each measure: stationarity and complementarity are
  # changes of fn, their tolerances 100 * epsx and epsx times |fn(par)|;
  # the violation is relative to the size of its constraint)
  cat("\nKuhn-Tucker test at par in the problem as written (tolerances in",
      "brackets):\n")
  cat("  stationarity ", f(k[["stationarity"]]), " (",
      f(k[["stationarity.tol"]]), "), complementarity ",
      f(k[["complementarity"]]), " (", f(k[["complementarity.tol"]]), ")\n",
      "    in the units of fn: the first-order change of the Lagrangian as a",
      " variable\n",
      "    moves by its size, and what fn could still gain on the sides of the",
      "\n    constraints; tolerances 100 * epsx and epsx times |value|\n",
      "  relative violation ", f(k[["violation"]]), " (",
      f(k[["violation.tol"]]), ")\n",
      "    the largest violation divided by the size of its constraint\n",
      sep = "")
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
