# The user's functions as the compiled solver and the result see them: the
# description of the functions, the scaling and the start point's answers
# that the binding evaluates itself (src/binding/evaluator.cpp: the
# conversion of the point, the checks of the answers, their scaling and the
# caches, with no R code per request), the cached functions of the user's
# point that the result and the verdict use afterwards, and the per-step
# callback.

# The evaluator of a problem from the user's functions (.user_functions),
# the start point x0 in the user's units, the answers `vals` there
# (.start_values) and the scaling `scl`. Returns `native`, what the solver
# gets in place of an evaluation function (.native_evaluator), the cached
# user functions of the user's point for the result and the verdict
# (`objective`, `con_values`, `gradient`, `con_jacobian`), `seed`, which
# gives them the answers at the returned point that the binding holds (its
# run information's "evaluations"), `held`, the answers that they hold at
# a point (x, f, g, c, J: NULL where not held; f_near, c_near: the
# binding's values around it, see native_info), `answered`, the answers of
# the calls that these made (x with f or c), and `calls`, the calls of
# each user function in the run from those and the binding's. `near`: the
# answers of an earlier run at points around x0 for the binding's caches
# (.known_near).
.evaluator <- function(user, x0, vals, scl, n, near = NULL) {
  m <- vals$m
  fn <- user$fn
  gr <- user$gr
  con <- user$con
  con.jac <- user$con.jac
  # the answers of the last point of each function
  last_fx <- last_f <- last_gx <- last_g <- NULL
  last_cx <- last_c <- last_jx <- last_j <- NULL
  # the same check of the answers as the binding's
  check <- .answer_check(m, n)
  # the answers of the calls made through these, for a further run
  asked <- list()
  objective <- function(x) {
    if (identical(x, last_fx)) return(last_f)
    f <- check("fn", fn(x))
    last_fx <<- x
    last_f <<- f
    asked[[length(asked) + 1L]] <<- list(x = x, f = f)
    last_f
  }
  gradient <- function(x) {
    if (identical(x, last_gx)) return(last_g)
    g <- check("gr", gr(x))
    last_gx <<- x
    last_g <<- g
  }
  con_values <- function(x) {
    if (!identical(x, last_cx)) {
      last_c <<- check("con", con(x))
      last_cx <<- x
      asked[[length(asked) + 1L]] <<- list(x = x, c = last_c)
    }
    last_c
  }
  con_jacobian <- function(x) {
    if (!identical(x, last_jx)) {
      last_j <<- matrix(check("con.jac", con.jac(x)), nrow = m, ncol = n)
      last_jx <<- x
    }
    last_j
  }
  seeded <- NULL
  seed <- function(at) {
    if (is.null(at)) return(invisible(NULL))
    seeded <<- at
    if (!is.null(at$f)) {
      last_fx <<- at$x
      last_f <<- at$f
    }
    if (!is.null(at$g)) {
      last_gx <<- at$x
      last_g <<- at$g
    }
    if (!is.null(at$c)) {
      last_cx <<- at$x
      last_c <<- at$c
    }
    if (!is.null(at$J)) {
      last_jx <<- at$x
      last_j <<- at$J
    }
    invisible(NULL)
  }
  held <- function(x) {
    near <- identical(x, seeded$x)
    list(x = x, f = if (identical(x, last_fx)) last_f,
         g = if (identical(x, last_gx)) last_g,
         c = if (identical(x, last_cx)) last_c,
         J = if (identical(x, last_jx)) last_j,
         f_near = if (near) seeded$f_near, c_near = if (near) seeded$c_near)
  }
  answered <- function() asked
  calls <- function(at) {
    own <- user$calls()
    if (is.null(at)) own else own + at$calls
  }
  list(native = .native_evaluator(user, x0, vals, scl, n, check, near),
       objective = objective, con_values = con_values, gradient = gradient,
       con_jacobian = con_jacobian, seed = seed, held = held,
       answered = answered, calls = calls)
}

# What the binding needs to evaluate the user's functions itself: the frame
# of .user_functions (where fn, gr, con and con.jac are bound beside the
# further arguments of zefmin()) and the names of par; the scaling (the
# solver's point is the user's divided by parscale, kept inside the bounds
# `lo`, `up` in the user's units; the values and derivatives of con are the
# user's times their factors `cf`, and the derivatives follow by the chain
# rule; the objective's factor is folded into fnscale); the answers at the
# start point x0 (f0, g0, c0, J0: NULL where the function is not given) and
# at the points of the start slopes (R/scaling.R), which serve the solver's
# first requests and differences, and those of an earlier run at points
# around x0 (`near`, .known_near); `check`, the answer check of the
# evaluator (.answer_check) for answers the binding does not take.
.native_evaluator <- function(user, x0, vals, scl, n, check, near = NULL) {
  m <- vals$m
  fs <- scl$fn_slopes
  cs <- scl$con_slopes
  ev <- list(env = user$env, names = user$names,
             scaled_x = scl$scaled_x, scaled_c = any(scl$sc != 1),
             ps = as.double(scl$ps), lo = as.double(scl$lo),
             up = as.double(scl$up), cf = as.double(scl$sc),
             x0 = as.double(x0), f0 = as.double(vals$f),
             g0 = if (!is.null(vals$g)) as.double(vals$g),
             c0 = if (m > 0L) as.double(vals$c),
             J0 = if (!is.null(vals$J)) as.double(vals$J),
             fn_at = fs$at, fn_values = fs$values,
             con_at = cs$at, con_values = cs$values,
             fn_near = near$f, con_near = near$c, check = check)
  class(ev) <- "zefmin_evaluator"
  ev
}

# R's check of an answer of the user's function `what` ("fn", "gr", "con",
# "con.jac") that the binding's fast checks did not take: the answer as the
# doubles the solver reads (a data frame Jacobian as its matrix, in column
# order), or the error that says what the function returned instead. The
# same checks as the start point's (.start_values).
.answer_check <- function(m, n) {
  function(what, v) {
    as.double(switch(what,
      fn = .checked_values(v, "fn", 1L),
      gr = .checked_values(v, "gr", n),
      con = .checked_values(v, "con", m),
      con.jac = .check_jacobian(.as_values(v), m, n, "con.jac")))
  }
}

# The per-step function of the solver: always go on without a callback;
# with one, the callback sees its snapshots in the user's units and in the
# result's layout (.readable_snapshot), with par and the gradient named
# like the result's (`par_names`), its steps counted on from `step_offset`
# (the steps of an earlier run), and stops the solve by returning FALSE: a
# single logical FALSE, whatever else it returns goes on.
.step_function <- function(callback, scl, step_offset, par_names = NULL) {
  if (is.null(callback)) return(function(info) TRUE)
  scaled <- .scaled(scl)
  function(info) {
    info$step.nr <- info$step.nr + step_offset
    if (scaled) info <- .unscale_list(info, scl)
    if (!is.null(par_names)) names(info$par) <- names(info$gradf) <- par_names
    !isFALSE(callback(.readable_snapshot(info)))
  }
}

# Control 'errors.as.nan': an error that a user function raises at a point
# after the start is a failed evaluation, as if the function had returned
# NaN there (the solver shortens the step, as for a value that is not
# finite). The functions bound in the frame of .user_functions, which both
# the binding and the R side call, are replaced by ones that catch the
# error; it is counted in the environment `caught` (count, message: that of
# the last one). Only errors are caught: an interrupt still stops the run.
# Installed once the start point's answers are taken, so that an error
# there stops zefmin() with the function's own message.
.tolerate_errors <- function(user, n, m, caught) {
  env <- user$env
  failed <- function(e) {
    caught$count <- caught$count + 1L
    caught$message <- conditionMessage(e)
  }
  tolerant <- function(f, nan) {
    force(f)
    function(...) tryCatch(f(...), error = function(e) {
      failed(e)
      nan
    })
  }
  env$fn <- tolerant(env$fn, NaN)
  if (!is.null(user$gr)) env$gr <- tolerant(env$gr, rep(NaN, n))
  if (!is.null(user$con)) env$con <- tolerant(env$con, rep(NaN, m))
  if (!is.null(user$con.jac))
    env$con.jac <- tolerant(env$con.jac, matrix(NaN, m, n))
  invisible(NULL)
}

# The record of the errors taken as failed evaluations in the runs of one
# zefmin() call (.tolerate_errors).
.caught_errors <- function() {
  caught <- new.env(parent = emptyenv())
  caught$count <- 0L
  caught$message <- NULL
  caught
}

# The result `res` with the errors caught in its runs: solver$errors
# (count, message) and a warning of class "zefmin_caught_errors" that
# quotes the last one; unchanged where none was caught.
.report_caught_errors <- function(res, caught) {
  if (is.null(caught) || caught$count == 0L) return(res)
  res$solver$errors <- list(count = caught$count, message = caught$message)
  warning(warningCondition(
    sprintf(paste("zefmin took %d error%s of the user's functions at trial",
                  "points as failed evaluations; the last: %s"),
            caught$count, if (caught$count > 1L) "s" else "",
            caught$message),
    class = "zefmin_caught_errors"))
  res
}
