# zefmin(): the R face of the solver. Checks the problem, builds the one
# evaluation function that the compiled solver calls, runs the solve and
# releases the solver's work space afterwards, whatever happened.

zefmin <- function(par, fn, gr = NULL, ..., lower = -Inf, upper = Inf,
                   A = NULL, lin.lower = -Inf, lin.upper = Inf,
                   con = NULL, con.jac = NULL, con.lower = -Inf,
                   con.upper = Inf, control = list(), callback = NULL,
                   name = NULL) {
  run <- function(start, control, again = NULL)
    .zefmin_run(start, fn, gr, ..., lower = lower, upper = upper, A = A,
                lin.lower = lin.lower, lin.upper = lin.upper, con = con,
                con.jac = con.jac, con.lower = con.lower,
                con.upper = con.upper, control = control,
                callback = callback, name = name, again = again)
  # the warnings of the first run, which a second one would repeat
  warned <- character(0)
  res <- withCallingHandlers(
    run(par, control),
    warning = function(w) warned <<- c(warned, conditionMessage(w)))
  # Automatic variable scales come from the start point. When the end point
  # shows sizes far from them and the end is not verified (or its
  # Kuhn-Tucker test was loose), the solve is repeated once from there, with
  # the scales of that point (R/scaling.R).
  ps <- .rescale_wanted(res, control, lower, upper)
  if (!is.null(ps)) {
    again_control <- if (is.list(control)) control else list()
    again_control$parscale <- ps
    # The second run goes on where the first ended: its point is judged
    # against the first run's start, its steps are counted on from the
    # first's (for the callback too), its report files are appended to the
    # first's, and a warning the first run gave is not given again.
    again <- withCallingHandlers(
      run(res$par, again_control,
          list(start = attr(res, "zefmin.start"), steps = res$steps)),
      warning = function(w) {
        if (conditionMessage(w) %in% warned) invokeRestart("muffleWarning")
      })
    first_ps <- res$scaling$parscale
    res <- .join_runs(res, again, control)
    res$scaling$rescaled <- TRUE
    res$scaling$first.parscale <- first_ps
  }
  # A solve with automatic scales that is not a success is repeated once
  # from par without scaling; its result is kept only where it succeeds.
  if (.unscaled_wanted(res, control)) {
    plain <- if (is.list(control)) control else list()
    plain$scale <- FALSE
    again <- withCallingHandlers(
      run(par, plain, list(start = attr(res, "zefmin.start"), steps = res$steps)),
      warning = function(w) {
        if (conditionMessage(w) %in% warned) invokeRestart("muffleWarning")
      })
    if (isTRUE(again$success)) {
      flags <- res$scaling[c("rescaled", "first.parscale")]
      res <- .join_runs(res, again, control)
      res$scaling$rescaled <- flags$rescaled
      res$scaling$first.parscale <- flags$first.parscale
      res$scaling$unscaled <- TRUE
    } else {
      # the evaluations it took count all the same
      res$counts <- res$counts + again$counts
      res$runtime <- res$runtime + again$runtime
    }
  }
  attr(res, "zefmin.start") <- NULL
  res
}

.zefmin_run <- function(par, fn, gr = NULL, ..., lower = -Inf, upper = Inf,
                        A = NULL, lin.lower = -Inf, lin.upper = Inf,
                        con = NULL, con.jac = NULL, con.lower = -Inf,
                        con.upper = Inf, control = list(), callback = NULL,
                        name = NULL, again = NULL) {
  # ---- start point and functions
  .check_par_and_functions(par, fn, gr, con, con.jac, callback)
  par_names <- names(par)
  x0 <- as.double(par)
  n <- length(x0)
  # The point as the user's functions see it: with the names of 'par'.
  at <- function(x) {
    names(x) <- par_names
    x
  }

  # ---- bounds on the variables
  lo <- .expand_bound(lower, n, "lower", "variables")
  up <- .expand_bound(upper, n, "upper", "variables")
  .check_bound_pair(lo, up, "lower", "upper")

  # ---- linear constraints
  if (is.null(A)) {
    nlin <- 0L
  } else {
    if (is.data.frame(A)) A <- as.matrix(A)
    if (!is.numeric(A))
      stop("'A' must be a numeric matrix", call. = FALSE)
    if (!is.matrix(A)) {
      if (length(A) != n)
        stop(sprintf("'A' given as a vector must have length %d", n),
             call. = FALSE)
      A <- matrix(A, nrow = 1L)
    }
    if (ncol(A) != n)
      stop(sprintf("'A' must have %d columns (one per variable), not %d",
                   n, ncol(A)), call. = FALSE)
    if (!all(is.finite(A)))
      stop("'A' must hold finite values only", call. = FALSE)
    nlin <- nrow(A)
  }
  lin_lo <- .expand_bound(lin.lower, nlin, "lin.lower", "rows of 'A'")
  lin_up <- .expand_bound(lin.upper, nlin, "lin.upper", "rows of 'A'")
  .check_bound_pair(lin_lo, lin_up, "lin.lower", "lin.upper")

  # ---- scaling: the variable scales and the factors of the rows of A
  # (R/scaling.R); the objective and con get theirs at the start point
  ctrl <- .merge_control(control)
  scl <- .scaling(ctrl, x0, lo, up, A, lin_lo, lin_up)
  y_lo <- .scale_bound(lo, scl$ps)
  y_up <- .scale_bound(up, scl$ps)

  # ---- the start point as the solver takes it: moved into the bounds by
  # the solver's own rule (in the scaled variables), so that the checks
  # below call the user's functions inside the bounds and their values
  # serve the solver's first requests. The solver gets the given point
  # (and reports the move).
  y_given <- x0 / scl$ps
  start_in_bounds <- function(con_lo, con_up) {
    con <- .con_bounds_as_given(con_lo, con_up)
    .start_in_bounds(y_given, c(y_lo, lin_lo * scl$sl, con$lower),
                     c(y_up, lin_up * scl$sl, con$upper), ctrl$del0)
  }
  y0 <- start_in_bounds(con.lower, con.upper)
  x0 <- .to_user(y0, scl)

  # ---- objective (and its gradient) at the start point
  f0 <- .as_values(fn(at(x0), ...))
  if (!is.numeric(f0) || length(f0) != 1L)
    stop("'fn(par)' must return a single number", call. = FALSE)
  if (!is.null(gr)) {
    g0 <- .as_values(gr(at(x0), ...))
    if (!is.numeric(g0) || length(g0) != n)
      stop(sprintf("'gr(par)' must return a numeric vector of length %d",
                   n), call. = FALSE)
  }

  # ---- nonlinear constraints
  m <- 0L
  if (!is.null(con)) {
    c0 <- .as_values(con(at(x0), ...))
    if (!is.numeric(c0) || length(c0) == 0L)
      stop("'con(par)' must return a non-empty numeric vector",
           call. = FALSE)
    m <- length(c0)
    if (!is.null(con.jac)) {
      J0 <- .as_values(con.jac(at(x0), ...))
      .check_jacobian(J0, m, n, "con.jac(par)")
    }
  }
  con_lo <- .expand_bound(con.lower, m, "con.lower",
                          "values of 'con(par)'")
  con_up <- .expand_bound(con.upper, m, "con.upper",
                          "values of 'con(par)'")
  .check_bound_pair(con_lo, con_up, "con.lower", "con.upper")
  .warn_unbounded(lin_lo, lin_up, rownames(A), con_lo, con_up,
                  if (m > 0L) names(c0))

  # ---- the factors of the objective and of con from their gradients at
  # the start point; should the scaled ranges of con change the solver's
  # move of the start point, it gets the point moved here
  y_start <- y_given
  scl$sc <- rep(1, m)
  if (scl$on) {
    scl <- .function_factors(
      scl, y0, y_lo, y_up, ctrl, function(x) fn(at(x), ...), f0,
      if (!is.null(gr)) g0, function(x) con(at(x), ...), if (m > 0L) c0,
      if (!is.null(con.jac)) J0, con_lo, con_up)
    if (!identical(start_in_bounds(con_lo * scl$sc, con_up * scl$sc), y0))
      y_start <- y0
  } else if (is.null(gr) && is.finite(f0)) {
    # the objective's slopes at the start, for the verdict's sizes; taken
    # at the points of the solver's first differences, which they serve
    lo_y <- y_lo
    up_y <- y_up
    lo_y[is.na(lo_y)] <- -Inf
    up_y[is.na(up_y)] <- Inf
    scl$fn_slopes <- .start_slopes(
      function(x) fn(at(x), ...), y0, f0, scl, lo_y, up_y,
      .difference_steps(y0, lo_y, up_y, ctrl))
  }
  # the objective's gradient at the start in the user's units
  g_start <- if (!is.null(gr)) as.double(g0) else if (!is.null(scl$fn_slopes))
    drop(scl$fn_slopes$J) / scl$ps
  con_lo_s <- con_lo * scl$sc
  con_up_s <- con_up * scl$sc

  # ---- control values
  have_all <- !is.null(gr) && (m == 0L || !is.null(con.jac))
  if (isTRUE(ctrl$analyt) && !have_all)
    stop(paste("control 'analyt' = TRUE needs 'gr' and, with nonlinear",
               "constraints, 'con.jac'"), call. = FALSE)
  # Every derivative given is used and only the missing ones are
  # differenced; analyt = FALSE differences all of them.
  ctrl$analyt.gr <- !isFALSE(ctrl$analyt) && !is.null(gr)
  ctrl$analyt.jac <- !isFALSE(ctrl$analyt) && (m == 0L || !is.null(con.jac))
  ctrl$analyt <- ctrl$analyt.gr && ctrl$analyt.jac
  if (!is.null(callback)) ctrl$report <- TRUE

  # ---- report files
  if (is.null(name)) {
    nofiles <- TRUE
    run_name <- ""
  } else {
    if (!is.character(name) || length(name) != 1L || is.na(name))
      stop("'name' must be NULL or a single string", call. = FALSE)
    nofiles <- FALSE
    run_name <- name
  }

  # ---- the evaluation function of the solver
  # The last objective value (for 'value') and the constraint values and
  # Jacobian of the last point: the solver asks for the constraints one by
  # one, while 'con' and 'con.jac' deliver all of them at once.
  last_fx <- x0
  last_f <- as.double(f0)
  last_cx <- if (m > 0L) x0
  last_c <- if (m > 0L) as.double(c0)
  last_jx <- if (!is.null(con.jac)) x0
  last_j <- if (!is.null(con.jac)) matrix(as.double(J0), nrow = m, ncol = n)
  # The start point's objective value and gradient, taken for the checks
  # above, serve the solver's first requests as well.
  last_gx <- if (!is.null(gr)) x0
  last_g <- if (!is.null(gr)) g0
  gradient <- function(x) {
    if (identical(x, last_gx)) return(last_g)
    gr(at(x), ...)
  }
  # The values that the scaling took for its slopes at the start point
  # serve the solver's first differences there.
  fn_store <- .slope_store(scl$fn_slopes)
  con_store <- .slope_store(scl$con_slopes)
  objective <- function(x) {
    if (identical(x, last_fx)) return(last_f)
    if (!is.null(fn_store)) {
      f <- fn_store(x)
      if (is.numeric(f)) return(f)
      if (isFALSE(f)) fn_store <<- NULL
    }
    f <- fn(at(x), ...)
    if (!is.numeric(f)) f <- .as_values(f)
    if (!is.numeric(f) || length(f) != 1L)
      stop("'fn' must return a single number", call. = FALSE)
    last_fx <<- x
    last_f <<- as.double(f)
    last_f
  }
  con_values <- function(x) {
    if (!identical(x, last_cx)) {
      cv <- if (!is.null(con_store)) con_store(x)
      if (isFALSE(cv)) con_store <<- NULL
      if (!is.numeric(cv)) cv <- con(at(x), ...)
      if (!is.numeric(cv)) cv <- .as_values(cv)
      if (!is.numeric(cv) || length(cv) != m)
        stop(sprintf("'con' must return a numeric vector of length %d", m),
             call. = FALSE)
      last_c <<- as.double(cv)
      last_cx <<- x
    }
    last_c
  }
  con_jacobian <- function(x) {
    if (!identical(x, last_jx)) {
      J <- con.jac(at(x), ...)
      if (!is.numeric(J)) J <- .as_values(J)
      .check_jacobian(J, m, n, "con.jac")
      last_j <<- matrix(as.double(J), nrow = m, ncol = n)
      last_jx <<- x
    }
    last_j
  }
  # v = (mode, function number, point): mode 0 a value, mode 1 a gradient;
  # function 0 the objective, k the nonlinear constraint k, and -1 all
  # nonlinear constraints at once (values followed by their error
  # indicators, or the whole Jacobian), which the attribute "zefmin.batch"
  # offers to the solver. A value that is not finite goes back as a failed
  # evaluation (error indicator 1). The solver works on the scaled problem:
  # its point is x / parscale, the values and derivatives of con are the
  # user's times their factors and the derivatives follow by the chain rule
  # (the objective's factor is folded into fnscale).
  ix <- seq.int(3L, length.out = n)
  scaled_x <- scl$scaled_x
  scaled_c <- any(scl$sc != 1)
  ps <- scl$ps
  cf <- scl$sc
  jf <- if (m > 0L) outer(cf, ps)
  evalfun <- function(v) {
    x <- v[ix]
    if (scaled_x) x <- .to_user(x, scl)
    k <- v[2L]
    if (v[1L] == 0) {
      if (k < 0) {
        cv <- con_values(x)
        if (scaled_c) cv <- cv * cf
        return(c(cv, as.double(!is.finite(cv))))
      }
      val <- if (k == 0) objective(x) else con_values(x)[k] * cf[k]
      if (is.finite(val)) val else c(val, 1)
    } else if (k == 0) {
      if (scaled_x) gradient(x) * ps else gradient(x)
    } else if (k < 0) {
      if (scaled_x || scaled_c) con_jacobian(x) * jf else con_jacobian(x)
    } else {
      con_jacobian(x)[k, ] * jf[k, ]
    }
  }
  attr(evalfun, "zefmin.batch") <- TRUE
  # The callback sees its snapshots in the user's units.
  scaled <- .scaled(scl)
  step_offset <- if (is.null(again)) 0 else again$steps
  accfun <- if (is.null(callback)) {
    function(info) TRUE
  } else {
    function(info) {
      info$step.nr <- info$step.nr + step_offset
      if (scaled) info <- .unscale_list(info, scl)
      !isFALSE(as.logical(callback(info))[1L])
    }
  }
  # The solver minimises sf * fn / fnscale (so that its objective values,
  # times the fnscale it gets, are the user's); the report files' banner
  # says what they show.
  if (!nofiles) {
    ctrl$scaling.note <- .scaling_note(scl, ctrl$fnscale, !is.null(again))
    ctrl$report.append <- !is.null(again)
  }
  user_fnscale <- ctrl$fnscale
  ctrl$fnscale <- ctrl$fnscale / scl$sf
  # Row by row: constraint i holds the coefficients of variables 1 ... n.
  lincoef <- if (nlin > 0L) as.double(t(scl$A)) else numeric(0)

  # ---- the solve; the work space is released however it ends
  # The solver's state exists once per process: a user function that
  # started another solve would pull it away from under the running one.
  if (.Call(solve_running))
    stop("zefmin() must not be called from a function that a running ",
         "zefmin() calls", call. = FALSE)
  on.exit(.release_work(), add = TRUE)
  res <- tryCatch(
    .Call(call_zefmin, y_start, nlin, m, nofiles, run_name,
          nchar(run_name, type = "bytes"),
          c(y_lo, lin_lo * scl$sl, con_lo_s),
          c(y_up, lin_up * scl$sl, con_up_s), lincoef, ctrl, accfun, evalfun,
          environment()),
    # The solver stops before its first step only when the objective, the
    # constraints or their derivatives cannot be evaluated at the start
    # point (or near it, for numerical derivatives).
    zefmin_no_steps = function(e) {
      stop(.start_failure_message(.failed_function(
        m > 0L && !all(is.finite(c0)), !is.null(con.jac) && !all(is.finite(J0)),
        !is.finite(f0), !is.null(gr) && !all(is.finite(g0)), m)),
        call. = FALSE)
    })

  if (scaled) res <- .unscale_list(res, scl)
  # A variable with equal bounds is not differenced (a box of width 0 allows
  # no difference): its gradient entry and its bound's multiplier are not
  # known, rather than 0.
  if (!ctrl$analyt.gr) {
    fixed <- which(!is.na(lo) & !is.na(up) & lo == up)
    if (length(fixed)) {
      res$gradf[fixed] <- NA_real_
      res$u[c(2L * fixed - 1L, 2L * fixed)] <- NA_real_
    }
  }
  res$value <- if (identical(res$par, last_fx)) last_f else objective(res$par)
  res$convergence <- attr(res, "zefmin.run", exact = TRUE)$code
  # An end on an evaluation failure says which function failed: the
  # termination texts speak of evaluations only. Found out afterwards, at
  # 'par', so that the evaluations pay nothing for it.
  if (res$convergence %in% c(-9L, -10L)) {
    objective_end <- res$convergence == -9L
    cv <- if (!objective_end) con_values(res$par)
    bad_value <- if (objective_end) !is.finite(res$value) else !all(is.finite(cv))
    # the derivative concerned, when it is the user's (the other one may be
    # differenced)
    bad_deriv <- FALSE
    if (!bad_value && objective_end && ctrl$analyt.gr)
      bad_deriv <- !all(is.finite(gradient(res$par)))
    if (!bad_value && !objective_end && ctrl$analyt.jac && m > 0L)
      bad_deriv <- !all(is.finite(con_jacobian(res$par)))
    warning(.failure_message(res$convergence, objective_end, bad_value,
                             bad_deriv), call. = FALSE)
  }
  # ---- the verdict, at the returned point in the user's problem
  verdict_start <- if (!is.null(again)) again$start else
    list(x = x0, f = as.double(f0), c = if (m > 0L) as.double(c0),
         g = g_start)
  res <- .judge_end(
    res, attr(res, "zefmin.run", exact = TRUE),
    list(lo = lo, up = up, A = A, lin_lo = lin_lo, lin_up = lin_up,
         con_lo = con_lo, con_up = con_up, con_values = con_values),
    verdict_start, scl, user_fnscale, objective)
  if (!is.null(par_names)) {
    names(res$par) <- par_names
    names(res$gradf) <- par_names
  }
  res <- .complete_result(
    res, A = A, con_values = if (m > 0L) con_values,
    con_names = if (m > 0L) names(c0),
    bounds = list(par = cbind(lo, up), linear = cbind(lin_lo, lin_up),
                  nonlinear = cbind(con_lo, con_up)),
    fnscale = ctrl$fnscale)
  res$scaling <- .scaling_factors(scl, par_names, rownames(A),
                                  if (m > 0L) names(c0))
  attr(res, "zefmin.start") <- verdict_start
  class(res) <- "zefmin"
  res
}

# A user function's answer as numbers: a logical NA (or a vector of them)
# is a value that is not finite, like NA_real_.
.as_values <- function(v) {
  if (is.logical(v) && length(v) > 0L && all(is.na(v))) {
    d <- dim(v)
    v <- as.double(v)
    dim(v) <- d
  }
  v
}

# The bounds of con as given, before con has been evaluated, recycled to
# one length for the start point's del0; none where their types or lengths
# do not fit each other (they are refused later).
.con_bounds_as_given <- function(lo, up) {
  fit <- (is.numeric(lo) || is.logical(lo)) &&
    (is.numeric(up) || is.logical(up)) && length(lo) > 0L &&
    length(up) > 0L &&
    (length(lo) == 1L || length(up) == 1L || length(lo) == length(up))
  if (!fit) return(list(lower = numeric(0), upper = numeric(0)))
  len <- max(length(lo), length(up))
  list(lower = rep_len(as.double(lo), len), upper = rep_len(as.double(up), len))
}

# Which user function stopped the solver at its start point, from what they
# answered there, in the order in which the solver uses them: the
# constraint values, the Jacobian, the objective, its gradient; when all of
# them are finite, a value near the start point, met by the numerical
# differences. A list (what, at) with `at` TRUE for the start point itself.
.failed_function <- function(bad_c, bad_j, bad_f, bad_g, m) {
  if (bad_c) return(list(what = "'con'", at = TRUE))
  if (bad_j) return(list(what = "'con.jac'", at = TRUE))
  if (bad_f) return(list(what = "'fn'", at = TRUE))
  if (bad_g) return(list(what = "'gr'", at = TRUE))
  list(what = if (m > 0L) "'fn' or 'con'" else "'fn'", at = FALSE)
}

# The error of a solve that could not take its first step.
.start_failure_message <- function(failed) {
  sprintf(paste("the solver cannot start: %s returned a value that is",
                "not finite %s the start point (after moving it into the",
                "bounds)%s"),
          failed$what, if (failed$at) "at" else "near",
          if (failed$at) "" else ", in the numerical differentiation there")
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

# Releases the solver's files and work arrays after a solve. Its own error
# (nothing to release after an early failure) must never replace the error
# that ended the solve; while a solve runs, the release is refused.
.release_work <- function() {
  tryCatch(.Call(teardown), error = function(e) if (.Call(solve_running)) stop(e))
  invisible(NULL)
}

.check_function <- function(f, what, null_ok = FALSE) {
  if (is.null(f) && null_ok) return(invisible(NULL))
  if (!is.function(f))
    stop(sprintf("'%s' must be a function%s", what,
                 if (null_ok) " or NULL" else ""), call. = FALSE)
  invisible(NULL)
}

# A bound argument recycled to `len`; NA means "no bound".
.expand_bound <- function(b, len, what, of) {
  if (!(is.numeric(b) || (is.logical(b) && length(b) > 0L && all(is.na(b)))))
    stop(sprintf("'%s' must be numeric", what), call. = FALSE)
  if (length(b) == 1L) {
    b <- rep(b, len)
  } else if (length(b) != len) {
    stop(sprintf("'%s' must have length 1 or %d (the number of %s), not %d",
                 what, len, of, length(b)), call. = FALSE)
  }
  as.double(b)
}

.check_bound_pair <- function(lo, up, wlo, wup) {
  if (any(!is.na(lo) & lo == Inf))
    stop(sprintf("'%s' must not be +Inf", wlo), call. = FALSE)
  if (any(!is.na(up) & up == -Inf))
    stop(sprintf("'%s' must not be -Inf", wup), call. = FALSE)
  bad <- which(!is.na(lo) & !is.na(up) & lo > up)
  if (length(bad) > 0L)
    stop(sprintf("'%s' is greater than '%s' at position %d", wlo, wup,
                 bad[1L]), call. = FALSE)
  invisible(NULL)
}

# The Jacobian of m constraints in n variables: an m x n matrix, or for a
# single constraint also a vector of length n.
.check_jacobian <- function(J, m, n, what) {
  ok <- is.numeric(J) &&
    (if (is.matrix(J)) all(dim(J) == c(m, n)) else m == 1L && length(J) == n)
  if (!ok)
    stop(sprintf("'%s' must return a %d x %d matrix", what, m, n),
         call. = FALSE)
  invisible(NULL)
}
