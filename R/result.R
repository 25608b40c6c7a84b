# The result of a zefmin() run: the solver's list in the user's units with
# the parts that people read: the verdict, the evaluation counts, the
# constraint values, multipliers, bounds and active sides by constraint,
# the Kuhn-Tucker measures and the history. They are built from the
# solver's list and the attribute "zefmin.run" that the solver attaches to
# it before its state is released, and laid out as users read them
# (.readable_result): optim's elements first, then the groups, the
# solver's internals in `solver`.

# The result of a run from the solver's list `res`: the problem `prob`
# (.check_problem) with the bounds of con `con_b` and the names of its
# values `con_names`, the scaling, the control list as the solver read it,
# the user's fnscale, the evaluator `ev` and the start against which the
# verdict judges the end (kept as the attribute "zefmin.start" for a second
# run). The result has the scaling, the calls and, in `solver`, the
# derivatives that the run used (FALSE: differenced; the hints of print()
# depend on them).
.zefmin_result <- function(res, prob, con_b, con_names, scl, ctrl,
                           user_fnscale, ev, start) {
  m <- length(con_b$lo)
  # the answers at the returned point that the binding's caches hold
  info <- attr(res, "zefmin.run", exact = TRUE)
  evaluations <- info$evaluations
  ev$seed(evaluations)
  res <- .in_user_units(res, prob, scl, ctrl, ev)
  code <- res$convergence
  if (.is_status(code, c("OBJECTIVE_EVAL_ERROR", "CONSTRAINT_EVAL_ERROR")))
    .warn_failed_evaluation(res, ev, ctrl, m)
  res <- .judge_end(
    res, info,
    list(lo = prob$lo, up = prob$up, A = prob$A, lin_lo = prob$lin_lo,
         lin_up = prob$lin_up, con_lo = con_b$lo, con_up = con_b$up,
         con_values = ev$con_values),
    start, scl, user_fnscale, ev$objective)
  probe <- attr(res, "zefmin.probe", exact = TRUE)
  unresolved <- attr(res, "zefmin.unresolved", exact = TRUE)
  steps <- attr(res, "zefmin.unresolved.sizes", exact = TRUE)
  if (!is.null(prob$par_names)) {
    names(res$par) <- prob$par_names
    names(res$gradf) <- prob$par_names
  }
  res <- .complete_result(
    res, A = prob$A, con_values = if (m > 0L) ev$con_values,
    con_names = con_names,
    lower = list(prob$lo, prob$lin_lo, con_b$lo),
    upper = list(prob$up, prob$lin_up, con_b$up),
    last = function() list(
      scaling = .scaling_factors(scl, prob$par_names,
                                 if (!is.null(prob$A)) rownames(prob$A),
                                 con_names),
      # every call of the user's functions in the run: the checks at the
      # start, the solver's, the verdict's
      calls = ev$calls(evaluations),
      derivatives = c(gr = ctrl$analyt.gr,
                      con.jac = if (m > 0L) ctrl$analyt.jac else NA)))
  res <- .readable_result(res)
  attr(res, "zefmin.start") <- start
  attr(res, "zefmin.probe") <- probe
  attr(res, "zefmin.unresolved") <- unresolved
  attr(res, "zefmin.unresolved.sizes") <- steps
  res
}

# The solver's list in the user's units, with its objective value and its
# termination code.
.in_user_units <- function(res, prob, scl, ctrl, ev) {
  if (.scaled(scl)) res <- .unscale_list(res, scl)
  # A variable with equal bounds is not differenced (a box of width 0 allows
  # no difference): its gradient entry and its bound's multiplier are not
  # known, rather than 0.
  if (!ctrl$analyt.gr) {
    fixed <- which(!is.na(prob$lo) & !is.na(prob$up) & prob$lo == prob$up)
    if (length(fixed)) {
      res$gradf[fixed] <- NA_real_
      res$u[c(2L * fixed - 1L, 2L * fixed)] <- NA_real_
    }
  }
  res$value <- ev$objective(res$par)
  res$convergence <- attr(res, "zefmin.run", exact = TRUE)$code
  res
}

# An end on an evaluation failure (-9, -10) warns which function failed:
# the termination texts speak of evaluations only. Found out afterwards, at
# 'par', so that the evaluations pay nothing for it.
.warn_failed_evaluation <- function(res, ev, ctrl, m) {
  code <- res$convergence
  if (!.is_status(code, c("OBJECTIVE_EVAL_ERROR", "CONSTRAINT_EVAL_ERROR")))
    return(invisible(NULL))
  objective_end <- .is_status(code, "OBJECTIVE_EVAL_ERROR")
  cv <- if (!objective_end) ev$con_values(res$par)
  bad_value <- if (objective_end) !is.finite(res$value) else !all(is.finite(cv))
  # the derivative concerned, when it is the user's (the other one may be
  # differenced)
  bad_deriv <- FALSE
  if (!bad_value && objective_end && ctrl$analyt.gr)
    bad_deriv <- !all(is.finite(ev$gradient(res$par)))
  if (!bad_value && !objective_end && ctrl$analyt.jac && m > 0L)
    bad_deriv <- !all(is.finite(ev$con_jacobian(res$par)))
  warning(.failure_message(res$convergence, objective_end, bad_value,
                           bad_deriv), call. = FALSE)
}

# The warning of a run that ended on an evaluation failure (-9, -10): the
# value at 'par', its derivative there, or, with both finite, a value at a
# point near 'par': at the trial points of the step from 'par' (the
# termination text then says so) or at a point of the numerical
# differences there.
.failure_message <- function(code, objective_end, bad_value, bad_deriv) {
  what <- if (objective_end) {
    if (bad_deriv) "'gr'" else "'fn'"
  } else {
    if (bad_deriv) "'con.jac'" else "'con'"
  }
  sprintf("zefmin ended with code %d: %s returned a value that is not finite %s",
          code, what, if (bad_value || bad_deriv) "at 'par'" else
            paste("at a point near 'par' (a trial point of the step from",
                  "'par', or a point of the numerical differences)"))
}

# The parts that people read, added to the solver's list `res` (par named)
# from its attribute "zefmin.run": the counts and steps, the constraint
# values, multipliers, bounds and active sides by kind of constraint
# (`lower`, `upper`: the bounds of the variables, the rows of A and con),
# the history (a data frame made by the binding: the solver's 32 columns,
# named "step.nr" ... "infeas", "fx" in the units of fn, NA while the solver
# works on feasibility alone and does not evaluate fn, "b2n0" and "b2n" NA
# where they were not computed, and "run": 1, 2 for the steps of a second
# run, see .join_runs); then the parts that the function `last` lists,
# called once the constraint values are known (it may count their calls).
.complete_result <- function(res, A, con_values, con_names, lower, upper,
                             last = function() NULL) {
  info <- attr(res, "zefmin.run", exact = TRUE)
  par <- res$par
  names(par) <- NULL
  labels <- list(par = names(res$par),
                 linear = if (!is.null(A)) rownames(A),
                 nonlinear = con_names)
  # Constraint i of the solver has its lower side at 2i - 1 and its upper
  # side at 2i; the bounds come first, then the rows of A, then con. Per
  # kind: a matrix of the two sides, one row per constraint, and the sides
  # of the solver's last active set ("equality" when both bounds are
  # equal), made by the binding (result_tables).
  tables <- .Call(result_tables, res$u, info$active, lower, upper, labels)
  lin <- if (is.null(A)) numeric(0) else drop(A %*% par)
  names(lin) <- labels$linear
  con <- if (is.null(con_values)) numeric(0) else con_values(par)
  names(con) <- con_names
  # success and kkt come from the verdict; they keep their places after
  # the solver's elements, before the parts added here: one list made by
  # c() (the subset drops the attribute "zefmin.run" too) rather than a
  # new list for each element added
  nm <- names(res)
  parts <- list(success = res$success, counts = info$counts,
                steps = info$steps, kkt = res$kkt,
                constraints = list(linear = lin, nonlinear = con),
                multipliers = tables$multipliers, bounds = tables$bounds,
                active = tables$active, history = info$history)
  if (is.null(info$history)) parts$history <- NULL
  c(res[nm != "success" & nm != "kkt"], parts, last())
}

# Whether the point of a result is feasible by the verdict's test: its
# largest violation relative to the size of its function within the
# feasibility tolerance nres * delmin (FALSE for a violation that is not a
# number).
.feasible_end <- function(kkt) {
  isTRUE(kkt[["violation"]] <= kkt[["violation.tol"]])
}

# The largest violation of a bound or constraint at the solution: by kind,
# the amounts by which the values fall below their lower or rise above their
# upper bounds.
.violation <- function(x) {
  values <- list(unname(x$par), unname(x$constraints$linear),
                 unname(x$constraints$nonlinear))
  v <- unlist(Map(function(val, b) pmax(b[, 1L] - val, val - b[, 2L], 0),
                  values, x$constraints$bounds))
  if (length(v) == 0L) 0 else max(v)
}

# The solver's figures of a step under readable names: the history column
# each comes from (the history keeps the solver's names, which the report
# files share), in the history's order.
.step_figures <- c(
  del.k.1 = "activity.tol", b2n0 = "kkt.norm0", b2n = "kkt.norm",
  nr = "active.sides", sing = "regularized", umin = "min.multiplier",
  not.used = "unused", cond.r = "cond.active", cond.h = "cond.metric",
  scf0 = "objective.factor0", xnorm = "x.norm", dnorm = "direction.norm",
  phase = "phase", c.k = "weight.decreases", wmax = "max.weight",
  sig.k = "step.size", cfincr = "step.evaluations",
  dirder = "directional.derivative", dscal = "direction.scale",
  cosphi = "direction.cosine", violis = "hit.constraints",
  hesstype = "update.type", modbfgs = "update.modification",
  modnr = "update.factor", qpterm = "qp.end", tauqp = "qp.tau",
  infeas = "infeasibility")

# The solver's part of a list of the binding (the final list or a step's
# snapshot): the gradient of fn at par, the multipliers and the penalty
# weights of the constraint sides as the solver holds them, the values of
# par in the scaled problem (the objective's factor, the weighted and the
# unweighted violation), the figures of the last step, the quasi-Newton
# factor, the Hessian estimate and the processor time.
.solver_part <- function(res) {
  step <- vapply(names(.step_figures), function(k) as.double(res[[k]]), 0)
  names(step) <- .step_figures
  list(gradient = res$gradf, multipliers = res$u, penalty.weights = res$w,
       objective.factor = res$scf, weighted.violation = res$psi,
       violation = res$upsi, last.step = step,
       quasi.newton.factor = res$nr.update, hessian = res$hessian,
       runtime = res$runtime)
}

# The result as users read it, from the list that .complete_result made
# (the binding's elements under their own names and R's parts): optim's
# par, value, counts, convergence and message, then success, steps and the
# groups; the solver's internals go to `solver`. The binding's "fx" and
# "step.nr" are "value" and "steps" once more and go.
.readable_result <- function(res) {
  solver <- .solver_part(res)
  solver$derivatives <- res$derivatives
  out <- list(par = res$par, value = res$value, counts = res$counts,
              convergence = res$convergence, message = res$message,
              success = res$success, steps = res$steps, kkt = res$kkt,
              multipliers = res$multipliers,
              constraints = c(res$constraints,
                              list(bounds = res$bounds, active = res$active)),
              scaling = res$scaling, history = res$history,
              calls = res$calls, solver = solver)
  if (is.null(res$history)) out$history <- NULL
  out
}

# A step's snapshot for the callback in the layout of the result: par, its
# objective value, the step's number and the solver's part.
.readable_snapshot <- function(info) {
  list(par = info$par, value = info$fx, steps = info$step.nr,
       message = info$message, solver = .solver_part(info))
}
