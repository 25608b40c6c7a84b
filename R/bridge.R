# The bridge to the compiled solver: the one .Call of a solve, the release
# of the solver's work space however the solve ends, and the error of a
# solve that cannot start.

# Runs the solver on the scaled problem: the start point y, the bounds
# `bounds` (.solver_bounds), nlin linear constraints with the coefficients
# `lincoef` (row by row: constraint i holds those of variables 1 ... n), m
# nonlinear ones, the control list `ctrl` as the solver reads it, the report
# files `files` (.check_name), the per-step function `accfun` and the
# user's functions as the binding evaluates them, `evalfun`
# (.native_evaluator). Returns the solver's list. A start that the
# solver cannot evaluate is an error that names the function, from its
# answers `vals` at the start point (.start_values).
.solve <- function(y, bounds, nlin, m, lincoef, ctrl, files, accfun, evalfun,
                   vals) {
  # The solver's state exists once per process: a user function that
  # started another solve would pull it away from under the running one.
  if (.Call(solve_running))
    stop("zefmin() must not be called from a function that a running ",
         "zefmin() calls", call. = FALSE)
  # (the release runs no R code of its own: see .release_work)
  on.exit(.Call(release_held))
  res <- tryCatch(
    .Call(call_zefmin, y, nlin, m, files$nofiles, files$name,
          if (files$nofiles) 0L else nchar(files$name, type = "bytes"),
          bounds$lower, bounds$upper,
          lincoef, ctrl, accfun, evalfun, environment()),
    # The solver stops before its first step only when the objective, the
    # constraints or their derivatives cannot be evaluated at the start
    # point (or near it, for numerical derivatives).
    zefmin_no_steps = function(e) {
      stop(.start_failure_message(.failed_function(vals)), call. = FALSE)
    })
  # A solve that returned holds its whole work space: its release cannot
  # fail and needs none of .release_work's guard.
  on.exit()
  .Call(teardown)
  res
}

# Releases the solver's files and work arrays after a solve, quietly where
# nothing (or only part) is held, so that it never replaces the error that
# ended the solve; while a solve runs, the release is refused. It runs no R
# code of its own: where a user function lowered options(expressions), an
# on.exit that nested R calls (a tryCatch) would itself fail and leave the
# files open.
.release_work <- function() invisible(.Call(release_held))

# Which user function stopped the solver at its start point, from what they
# answered there (`vals`, .start_values), in the order in which the solver
# uses them: the constraint values, the Jacobian, the objective, its
# gradient; when all of them are finite, a value near the start point, met
# by the numerical differences. A list (what, at) with `at` TRUE for the
# start point itself.
.failed_function <- function(vals) {
  if (vals$m > 0L && !all(is.finite(vals$c)))
    return(list(what = "'con'", at = TRUE))
  if (!is.null(vals$J) && !all(is.finite(vals$J)))
    return(list(what = "'con.jac'", at = TRUE))
  if (!is.finite(vals$f)) return(list(what = "'fn'", at = TRUE))
  if (!is.null(vals$g) && !all(is.finite(vals$g)))
    return(list(what = "'gr'", at = TRUE))
  list(what = if (vals$m > 0L) "'fn' or 'con'" else "'fn'", at = FALSE)
}

# The error of a solve that could not take its first step.
.start_failure_message <- function(failed) {
  sprintf(paste("the solver cannot start: %s returned a value that is",
                "not finite %s the start point (after moving it into the",
                "bounds)%s"),
          failed$what, if (failed$at) "at" else "near",
          if (failed$at) "" else ", in the numerical differentiation there")
}
