# zefmin where R expects another optimiser: optim()'s call and result
# (zefmin_optim) and lme4's optimizer interface (zefmin_lme4). Both solve
# with zefmin() and take an error of the user's function at a trial point
# as a failed evaluation (control 'errors.as.nan').

# optim()'s control keys: those that mean something to zefmin() and how
# (maxit is the step limit, fnscale and parscale keep their meaning, trace
# and REPORT give zefmin's console line every REPORT steps), and those
# accepted without effect (ndeps serves the Hessian only).
.optim_keys_used <- c("maxit", "fnscale", "parscale", "trace", "REPORT",
                      "ndeps")
.optim_keys_ignored <- c("abstol", "reltol", "alpha", "beta", "gamma",
                         "type", "lmm", "factr", "pgtol", "temp", "tmax",
                         "warn.1d.NelderMead")

# optim()'s convergence code of a zefmin() result: 0 for a success, 1 for
# the step limit, 52 for any other failure, 51 for an end that is neither
# (a user stop, or a regular end that the verdict did not confirm, which
# zefmin() recodes as a failure so that it does not occur).
.optim_convergence <- function(res) {
  code <- res$convergence
  if (isTRUE(res$success)) return(0L)
  if (.is_status(code, "STEP_LIMIT")) return(1L)
  if (identical(.status_class(code), "failure")) return(52L)
  51L
}

# The zefmin() control list of an optim() control list: optim's keys
# translated, zefmin's own keys kept, and 'errors.as.nan' TRUE unless
# given. optim() warns of names it does not know; so does this.
.control_of_optim <- function(control) {
  if (is.null(control)) control <- list()
  if (!is.list(control)) stop("'control' must be a list", call. = FALSE)
  keys <- names(control)
  if (length(control) > 0L && (is.null(keys) || any(is.na(keys) | keys == "")))
    stop("every element of 'control' must be named", call. = FALSE)
  unknown <- setdiff(keys, c(.optim_keys_used, .optim_keys_ignored,
                             names(.control_defaults)))
  if (length(unknown) > 0L)
    warning("unknown names in control: ", paste(unknown, collapse = ", "),
            call. = FALSE)
  out <- control[keys %in% names(.control_defaults)]
  if (!is.null(control$maxit)) out$iterma <- control$maxit
  trace <- control$trace
  if (!is.null(trace) && !identical(trace, FALSE) && isTRUE(trace > 0))
    out$trace <- if (is.null(control$REPORT)) 10L else control$REPORT
  else if (!is.null(trace)) out$trace <- 0L
  if (is.null(out$errors.as.nan)) out$errors.as.nan <- TRUE
  out
}

# The result of zefmin() with the warning of the errors it took as failed
# evaluations caught (its text returned as attribute "caught"), for the
# adapters, which report it in their message.
.zefmin_quiet_errors <- function(...) {
  caught <- NULL
  res <- withCallingHandlers(
    zefmin(...),
    zefmin_caught_errors = function(w) {
      caught <<- conditionMessage(w)
      invokeRestart("muffleWarning")
    })
  attr(res, "caught") <- caught
  res
}

zefmin_optim <- function(par, fn, gr = NULL, ..., method = NULL,
                         lower = -Inf, upper = Inf, control = list(),
                         hessian = FALSE) {
  fn1 <- function(par) fn(par, ...)
  gr1 <- if (!is.null(gr)) function(par) gr(par, ...)
  ctrl <- .control_of_optim(control)
  res <- .zefmin_quiet_errors(par, fn1, gr1, lower = lower, upper = upper,
                              control = ctrl)
  msg <- res$message
  if (!is.null(attr(res, "caught")))
    msg <- paste0(msg, " (", attr(res, "caught"), ")")
  calls <- res$calls
  out <- list(par = res$par, value = res$value,
              counts = c(`function` = as.integer(calls[["fn"]]),
                         gradient = if (is.null(gr)) NA_integer_ else
                           as.integer(calls[["gr"]])),
              convergence = .optim_convergence(res), message = msg)
  if (isTRUE(hessian)) {
    # optim's Hessian: differences of fn (of gr where given) at par with
    # optim's steps ndeps, across the bounds (that of the unconstrained
    # problem, as optim documents it)
    hc <- if (is.list(control))
      control[intersect(names(control), c("fnscale", "parscale", "ndeps"))]
    out$hessian <- stats::optimHess(out$par, fn1, gr1, control = hc)
  }
  out
}

zefmin_lme4 <- function(par, fn, lower, upper, control = list(), ...) {
  if (is.null(control)) control <- list()
  if (is.null(control$errors.as.nan)) control$errors.as.nan <- TRUE
  # (further arguments of lme4's call, should it add some, are not fn's)
  res <- .zefmin_quiet_errors(par, fn, lower = lower, upper = upper,
                              control = control)
  msg <- res$message
  if (!is.null(attr(res, "caught")))
    msg <- paste0(msg, " (", attr(res, "caught"), ")")
  list(par = unname(res$par), fval = res$value,
       feval = as.integer(res$calls[["fn"]]),
       conv = .optim_convergence(res), message = msg)
}
