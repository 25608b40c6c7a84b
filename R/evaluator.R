# The functions that the compiled solver calls: the one evaluation function
# of the objective, the constraints and their derivatives, with the caches
# that spare the user's functions repeated calls, and the per-step callback.

# The evaluator of a problem from the user's functions (.user_functions),
# the start point x0 in the user's units, the answers `vals` there
# (.start_values) and the scaling `scl`. Returns the solver's evaluation
# function `evalfun` and the cached user functions of the user's point that
# the result and the verdict use afterwards: `objective`, `con_values`,
# `gradient`, `con_jacobian`.
.evaluator <- function(user, x0, vals, scl, n) {
  m <- vals$m
  fn <- user$fn
  gr <- user$gr
  con <- user$con
  con.jac <- user$con.jac
  # The last objective value (for 'value') and the constraint values and
  # Jacobian of the last point: the solver asks for the constraints one by
  # one, while 'con' and 'con.jac' deliver all of them at once.
  last_fx <- x0
  last_f <- as.double(vals$f)
  last_cx <- if (m > 0L) x0
  last_c <- if (m > 0L) as.double(vals$c)
  last_jx <- if (!is.null(con.jac)) x0
  last_j <- if (!is.null(con.jac)) matrix(as.double(vals$J), nrow = m, ncol = n)
  # The start point's objective value and gradient, taken for the checks,
  # serve the solver's first requests as well.
  last_gx <- if (!is.null(gr)) x0
  last_g <- if (!is.null(gr)) vals$g
  gradient <- function(x) {
    if (identical(x, last_gx)) return(last_g)
    gr(x)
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
    f <- fn(x)
    if (!is.numeric(f)) f <- .as_values(f)
    if (!is.numeric(f) || length(f) != 1L) .bad_value(f, "fn", 1L)
    last_fx <<- x
    last_f <<- as.double(f)
    last_f
  }
  con_values <- function(x) {
    if (!identical(x, last_cx)) {
      cv <- if (!is.null(con_store)) con_store(x)
      if (isFALSE(cv)) con_store <<- NULL
      if (!is.numeric(cv)) cv <- con(x)
      if (!is.numeric(cv)) cv <- .as_values(cv)
      if (!is.numeric(cv) || length(cv) != m) .bad_value(cv, "con", m)
      last_c <<- as.double(cv)
      last_cx <<- x
    }
    last_c
  }
  con_jacobian <- function(x) {
    if (!identical(x, last_jx)) {
      J <- con.jac(x)
      if (!is.numeric(J)) J <- .as_values(J)
      J <- .check_jacobian(J, m, n, "con.jac")
      last_j <<- matrix(as.double(J), nrow = m, ncol = n)
      last_jx <<- x
    }
    last_j
  }
  list(evalfun = .evaluation_function(scl, n, m, objective, con_values,
                                      gradient, con_jacobian),
       objective = objective, con_values = con_values, gradient = gradient,
       con_jacobian = con_jacobian)
}

# The solver's evaluation function over the cached user functions.
# v = (mode, function number, point): mode 0 a value, mode 1 a gradient;
# function 0 the objective, k the nonlinear constraint k, and -1 all
# nonlinear constraints at once (values followed by their error indicators,
# or the whole Jacobian), which the attribute "zefmin.batch" offers to the
# solver (src/binding/adapters.cpp). A value that is not finite goes back as
# a failed evaluation (error indicator 1). The solver works on the scaled
# problem: its point is x / parscale, the values and derivatives of con are
# the user's times their factors and the derivatives follow by the chain
# rule (the objective's factor is folded into fnscale).
.evaluation_function <- function(scl, n, m, objective, con_values, gradient,
                                 con_jacobian) {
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
  evalfun
}

# The per-step function of the solver: always go on without a callback;
# with one, the callback sees its snapshots in the user's units, with par
# and gradf named like the result's (`par_names`), its steps counted on
# from `step_offset` (the steps of an earlier run), and stops the solve by
# returning FALSE: a single logical FALSE, whatever else it returns goes on.
.step_function <- function(callback, scl, step_offset, par_names = NULL) {
  if (is.null(callback)) return(function(info) TRUE)
  scaled <- .scaled(scl)
  function(info) {
    info$step.nr <- info$step.nr + step_offset
    if (scaled) info <- .unscale_list(info, scl)
    if (!is.null(par_names)) names(info$par) <- names(info$gradf) <- par_names
    !isFALSE(callback(info))
  }
}
