# zefmin(): the R face of the solver. One run checks the problem
# (R/problem.R), scales it (R/scaling.R) at its start point (R/start.R),
# describes the user's functions to the binding, which calls them itself
# (R/evaluator.R), solves through the bridge (R/bridge.R) and makes the
# result (R/result.R) with its verdict (R/verdict.R); zefmin() adds a second
# run where the first one's end asks for it.

zefmin <- function(par, fn, gr = NULL, ..., lower = -Inf, upper = Inf,
                   A = NULL, lin.lower = -Inf, lin.upper = Inf,
                   con = NULL, con.jac = NULL, con.lower = -Inf,
                   con.upper = Inf, control = list(), callback = NULL,
                   name = NULL, hessian = FALSE) {
  # (another optimiser's x0 or eval_f in place of par or fn: said first)
  if (...length() > 0L && (missing(par) || missing(fn) || !is.numeric(par) ||
                           !is.function(fn)))
    .refuse_habits(...names(), "zefmin")
  # what reaches '...' must be taken by the user's functions; optim()'s
  # 'hessian' is the control value
  .check_par_and_functions(par, fn, gr, con, con.jac, callback)
  if (...length() > 0L)
    .check_dots(list(...),
                list(fn = fn, gr = gr, con = con, con.jac = con.jac),
                .own_arguments(zefmin), "zefmin")
  if (!identical(hessian, FALSE))
    control <- .control_with_hessian(control, hessian)
  # (the errors taken as failed evaluations in all runs, .tolerate_errors)
  caught <- .caught_errors()
  run <- function(start, control, again = NULL)
    .zefmin_run(start, fn, gr, ..., lower = lower, upper = upper, A = A,
                lin.lower = lin.lower, lin.upper = lin.upper, con = con,
                con.jac = con.jac, con.lower = con.lower,
                con.upper = con.upper, control = control,
                callback = callback, name = name, again = again,
                caught_errors = caught)
  # the warnings of the first run, which a second one would repeat
  warned <- character(0)
  res <- withCallingHandlers(
    run(par, control),
    warning = function(w) warned <<- c(warned, conditionMessage(w)))
  # A further run goes on where the runs so far ended: its point is judged
  # against the first run's start, its steps are counted on from theirs
  # (for the callback too), its report files are appended to theirs, a
  # warning the first run gave is not given again, and a point that the
  # runs so far have answered for is not given to the user's functions
  # again (`answers`: of each run, the function that lists its answers).
  answers <- list(attr(res, "zefmin.answers"))
  run_again <- function(start, control) {
    known <- unlist(lapply(answers, function(a) a()), recursive = FALSE)
    withCallingHandlers(
      run(start, control,
          list(start = attr(res, "zefmin.start"), steps = res$steps,
               known = known)),
      warning = function(w) {
        if (conditionMessage(w) %in% warned) invokeRestart("muffleWarning")
      })
  }
  # (`ctrl`: the user's control as the runs read it, merged once here)
  ctrl <- .merge_control(control)
  first_ps <- res$scaling$parscale
  # A further run from `start` with the control entries `changes`, joined
  # to the result so far (.join_runs); `rescaled`: one with new variable
  # scales (the result's scaling then says so and keeps the first run's).
  # (a raised 'epsfcn' stays raised in the runs after it)
  kept <- list()
  further <- function(start, changes, rescaled) {
    again_control <- if (is.list(control)) control else list()
    again_control[names(kept)] <- kept
    again_control[names(changes)] <- changes
    if (!is.null(changes$epsfcn)) kept$epsfcn <<- changes$epsfcn
    again <- run_again(start, again_control)
    answers <<- c(answers, attr(again, "zefmin.answers"))
    flags <- res$scaling[c("rescaled", "first.parscale")]
    res <<- .join_runs(res, again, ctrl)
    res$scaling$rescaled <<- rescaled || isTRUE(flags$rescaled)
    res$scaling$first.parscale <<- if (rescaled) first_ps else
      flags$first.parscale
  }
  # An end that the probe rejected (R/probe.R) is run again once, with the
  # sizes that the probe found and from the lowest point it found: the
  # sizes of the end point are those that hid the way on.
  # (once in a solve: after the first run, or after the end point's
  # rescaled run or the run with a larger 'epsfcn' below)
  probe_again <- function() {
    probe <- attr(res, "zefmin.probe", exact = TRUE)
    wanted <- !is.null(probe) && !probe$pass && isTRUE(ctrl$scale) &&
      is.null(.parscale_given(ctrl, length(res$par)))
    if (wanted) {
      start <- if (!is.null(probe$better)) probe$better else unname(res$par)
      names(start) <- names(res$par)
      further(start, list(parscale = .merge_scales(
        unname(res$scaling$parscale), probe$sizes,
        .probe_parscale(probe$sizes, lower, upper))), TRUE)
    }
    wanted
  }
  probed <- probe_again()
  # Automatic variable scales come from the start point. When the end point
  # shows sizes far from them and the end is not verified (or its
  # Kuhn-Tucker test was loose), the solve is repeated once from there, with
  # the scales of that point where they differ (R/scaling.R); after the
  # probe's run only where that did not succeed either.
  ps <- if (!probed || !isTRUE(res$success))
    .rescale_wanted(res, ctrl, lower, upper)
  if (!is.null(ps)) {
    further(res$par, list(parscale = ps), TRUE)
    if (!probed) probed <- probe_again()
  }
  # An objective gradient that the differences could not resolve (a large
  # constant in fn leaves its changes in the rounding of its values) is
  # differenced again from the end, with control 'epsfcn' (the relative
  # accuracy of fn's values) raised to what that rounding shows, unless the
  # user set it (.epsfcn_wanted).
  eps <- .epsfcn_wanted(res, control, ctrl)
  if (!is.null(eps)) {
    further(res$par, list(epsfcn = eps), FALSE)
    if (!probed) probed <- probe_again()
  }
  # A solve with automatic scales that is not a success is repeated once
  # from par without scaling; its result is kept only where it succeeds.
  if (.unscaled_wanted(res, ctrl)) {
    plain <- if (is.list(control)) control else list()
    plain$scale <- FALSE
    again <- run_again(par, plain)
    if (isTRUE(again$success)) {
      flags <- res$scaling[c("rescaled", "first.parscale")]
      res <- .join_runs(res, again, ctrl)
      res$scaling$rescaled <- flags$rescaled
      res$scaling$first.parscale <- flags$first.parscale
      res$scaling$unscaled <- TRUE
    } else {
      # the evaluations it took count all the same
      res$counts <- res$counts + again$counts
      res$calls <- res$calls + again$calls
      res$solver$runtime <- res$solver$runtime + again$solver$runtime
    }
  }
  # (whether the scales were zefmin's own, as the user's control asked)
  res$scaling$automatic <- isTRUE(ctrl$scale) &&
    is.null(.parscale_given(ctrl, length(res$par)))
  attr(res, "zefmin.start") <- attr(res, "zefmin.answers") <- NULL
  attr(res, "zefmin.probe") <- attr(res, "zefmin.unresolved") <- NULL
  attr(res, "zefmin.unresolved.sizes") <- NULL
  .report_caught_errors(res, caught)
}

# One run of the solver on the problem as zefmin() takes it; `again` for a
# further run: the first run's start (its verdict's reference), the steps
# of the runs so far and their answers (.known_answers). The result keeps
# the function that lists this run's answers as its attribute
# "zefmin.answers".
.zefmin_run <- function(par, fn, gr = NULL, ..., lower = -Inf, upper = Inf,
                        A = NULL, lin.lower = -Inf, lin.upper = Inf,
                        con = NULL, con.jac = NULL, con.lower = -Inf,
                        con.upper = Inf, control = list(), callback = NULL,
                        name = NULL, again = NULL, caught_errors = NULL) {
  prob <- .check_problem(par, lower, upper, A, lin.lower, lin.upper)
  # the variable scales and the factors of the rows of A; the objective and
  # con get theirs at the start point
  ctrl <- .merge_control(control)
  scl <- .scaling(ctrl, prob$x0, prob$lo, prob$up, prob$A, prob$lin_lo,
                  prob$lin_up)
  user <- .user_functions(prob$par_names, fn, gr, con, con.jac, ...)
  if (!is.null(again$known)) user$know(again$known)
  start <- .start_point(prob, scl, ctrl, con.lower, con.upper)
  vals <- .start_values(user, start$x, prob$n)
  if (!is.finite(vals$f / ctrl$fnscale)) .check_fnscale(vals$f, ctrl$fnscale)
  m <- vals$m
  con_names <- .constraint_labels(names(vals$c), prob$par_names)
  con_b <- .check_con_bounds(con.lower, con.upper, m)
  .warn_unbounded(prob$lin_lo, prob$lin_up, rownames(prob$A), con_b$lo,
                  con_b$up, con_names)
  at_start <- .start_scaling(scl, start, vals, user, ctrl, con_b)
  scl <- at_start$scl
  # automatic scales that the objective's sensitivity at the start
  # contradicts (R/scaling.R) are replaced, and the start's scaling is made
  # again with them (for a differenced gradient its slopes too)
  if (scl$on && is.null(again) && !is.null(at_start$g) &&
      is.null(.parscale_given(ctrl, prob$n))) {
    ps <- .sensitive_parscale(scl$ps, start$x, scl$lo, scl$up, at_start$g)
    if (!identical(ps, scl$ps)) {
      scl <- .scaling(utils::modifyList(ctrl, list(parscale = ps)), prob$x0,
                      prob$lo, prob$up, prob$A, prob$lin_lo, prob$lin_up)
      moved <- .start_point(prob, scl, ctrl, con.lower, con.upper)
      if (!identical(moved$x, start$x))
        vals <- .start_values(user, moved$x, prob$n)
      start <- moved
      at_start <- .start_scaling(scl, start, vals, user, ctrl, con_b)
      scl <- at_start$scl
    }
  }
  ctrl <- .problem_control(ctrl, !is.null(gr), !is.null(con.jac), m,
                           !is.null(callback))
  files <- if (is.null(name)) list(nofiles = TRUE, name = "") else
    .check_name(name)

  if (isTRUE(ctrl$errors.as.nan))
    .tolerate_errors(user, prob$n, m,
                     if (is.null(caught_errors)) .caught_errors() else
                       caught_errors)
  ev <- .evaluator(user, start$x, vals, scl, prob$n,
                   if (!is.null(again$known)) .known_near(again$known, start$x))
  accfun <- .step_function(callback, scl,
                           if (is.null(again)) 0 else again$steps,
                           prob$par_names)
  # The solver minimises sf * fn / fnscale (so that its objective values,
  # times the fnscale it gets, are the user's); the report files' banner
  # says what they show.
  if (!files$nofiles) {
    ctrl$scaling.note <- .scaling_note(scl, ctrl$fnscale, !is.null(again))
    ctrl$report.append <- !is.null(again)
  }
  user_fnscale <- ctrl$fnscale
  ctrl$fnscale <- ctrl$fnscale / scl$sf
  lincoef <- if (prob$nlin > 0L) as.double(t(scl$A)) else numeric(0)
  res <- .solve(at_start$y,
                .solver_bounds(start$y_lo, start$y_up, prob, scl,
                               con_b$lo * scl$sc, con_b$up * scl$sc),
                prob$nlin, m, lincoef, ctrl, files, accfun, ev$native, vals)

  # the verdict at the returned point in the user's problem, against the
  # start of the first run
  verdict_start <- if (!is.null(again)) again$start else
    list(x = start$x, f = as.double(vals$f),
         c = if (m > 0L) as.double(vals$c), g = at_start$g,
         given = as.double(prob$x0))
  res <- .zefmin_result(res, prob, con_b, con_names, scl, ctrl,
                        user_fnscale, ev, verdict_start)
  # (classed last: `$` on a classed list looks for a method first)
  class(res) <- "zefmin"
  # made only for a further run
  attr(res, "zefmin.answers") <- function() {
    end <- ev$held(unname(res$par))
    end$f <- res$value
    .known_answers(start$x, vals, scl, end, ev$answered())
  }
  res
}

# The relative accuracy of fn's values (control 'epsfcn') for a further run
# of an end whose differenced gradient was not resolved (-15, or a regular
# end with unresolved components), or NULL: the rounding of the larger of
# |f| at the end and at the start, against the objective's changes (its
# decrease along the run, or its first-order change along the unresolved
# components that the verdict saw), within 10 times the accuracy used and
# 1e-4. Not where the user gave 'epsfcn' or the gradient.
.epsfcn_wanted <- function(res, control, ctrl) {
  r <- unclass(res)
  if (!isTRUE(r$kkt[["unresolved"]] > 0) || isTRUE(r$success) ||
      isTRUE(r$solver$derivatives[["gr"]]) ||
      (is.list(control) && !is.null(control$epsfcn))) return(NULL)
  start <- attr(res, "zefmin.start", exact = TRUE)
  f <- r$value
  change <- max(abs(start$f - f), attr(res, "zefmin.unresolved", exact = TRUE))
  if (!is.finite(change) || change == 0) return(NULL)
  eps <- .Machine$double.eps * max(abs(f), abs(start$f)) / change
  eps <- min(1e-4, max(10 * ctrl$epsfcn, eps))
  if (eps <= ctrl$epsfcn) NULL else eps
}
