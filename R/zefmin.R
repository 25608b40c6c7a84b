# zefmin(): the R face of the solver. Checks the problem, builds the one
# evaluation function that the compiled solver calls, runs the solve and
# releases the solver's work space afterwards, whatever happened.

zefmin <- function(par, fn, gr = NULL, ..., lower = -Inf, upper = Inf,
                   A = NULL, lin.lower = -Inf, lin.upper = Inf,
                   con = NULL, con.jac = NULL, con.lower = -Inf,
                   con.upper = Inf, control = list(), callback = NULL,
                   name = NULL) {
  # ---- start point
  if (!is.numeric(par) || length(par) == 0L)
    stop("'par' must be a non-empty numeric vector", call. = FALSE)
  if (!all(is.finite(par)))
    stop("'par' must hold finite values only", call. = FALSE)
  par_names <- names(par)
  x0 <- as.double(par)
  n <- length(x0)
  # The point as the user's functions see it: with the names of 'par'.
  at <- function(x) {
    names(x) <- par_names
    x
  }

  # ---- functions
  .check_function(fn, "fn")
  .check_function(gr, "gr", null_ok = TRUE)
  .check_function(con, "con", null_ok = TRUE)
  .check_function(con.jac, "con.jac", null_ok = TRUE)
  .check_function(callback, "callback", null_ok = TRUE)
  if (!is.null(con.jac) && is.null(con))
    stop("'con.jac' is given without 'con'", call. = FALSE)

  # ---- bounds on the variables
  lo <- .expand_bound(lower, n, "lower", "variables")
  up <- .expand_bound(upper, n, "upper", "variables")
  .check_bound_pair(lo, up, "lower", "upper")

  # ---- linear constraints
  if (is.null(A)) {
    nlin <- 0L
    lincoef <- numeric(0)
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
    # Row by row: constraint i holds the coefficients of variables 1 ... n.
    lincoef <- as.double(t(A))
  }
  lin_lo <- .expand_bound(lin.lower, nlin, "lin.lower", "rows of 'A'")
  lin_up <- .expand_bound(lin.upper, nlin, "lin.upper", "rows of 'A'")
  .check_bound_pair(lin_lo, lin_up, "lin.lower", "lin.upper")

  # ---- objective (and its gradient) at the start point
  f0 <- fn(at(x0), ...)
  if (!is.numeric(f0) || length(f0) != 1L)
    stop("'fn(par)' must return a single number", call. = FALSE)
  if (!is.null(gr)) {
    g0 <- gr(at(x0), ...)
    if (!is.numeric(g0) || length(g0) != n)
      stop(sprintf("'gr(par)' must return a numeric vector of length %d",
                   n), call. = FALSE)
  }

  # ---- nonlinear constraints
  m <- 0L
  if (!is.null(con)) {
    c0 <- con(at(x0), ...)
    if (!is.numeric(c0) || length(c0) == 0L)
      stop("'con(par)' must return a non-empty numeric vector",
           call. = FALSE)
    m <- length(c0)
    if (!is.null(con.jac)) {
      J0 <- con.jac(at(x0), ...)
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

  # ---- control values
  ctrl <- .merge_control(control)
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
  objective <- function(x) {
    if (identical(x, last_fx)) return(last_f)
    f <- fn(at(x), ...)
    if (!is.numeric(f) || length(f) != 1L)
      stop("'fn' must return a single number", call. = FALSE)
    last_fx <<- x
    last_f <<- as.double(f)
    last_f
  }
  con_values <- function(x) {
    if (!identical(x, last_cx)) {
      cv <- con(at(x), ...)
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
  # evaluation (error indicator 1).
  ix <- seq.int(3L, length.out = n)
  evalfun <- function(v) {
    x <- v[ix]
    k <- v[2L]
    if (v[1L] == 0) {
      if (k < 0) {
        cv <- con_values(x)
        return(c(cv, as.double(!is.finite(cv))))
      }
      val <- if (k == 0) objective(x) else con_values(x)[k]
      if (is.finite(val)) val else c(val, 1)
    } else if (k == 0) {
      gradient(x)
    } else if (k < 0) {
      con_jacobian(x)
    } else {
      con_jacobian(x)[k, ]
    }
  }
  attr(evalfun, "zefmin.batch") <- TRUE
  accfun <- if (is.null(callback)) {
    function(info) TRUE
  } else {
    function(info) !isFALSE(as.logical(callback(info))[1L])
  }

  # ---- the solve; the work space is released however it ends
  # The solver's state exists once per process: a user function that
  # started another solve would pull it away from under the running one.
  if (.Call(solve_running))
    stop("zefmin() must not be called from a function that a running ",
         "zefmin() calls", call. = FALSE)
  on.exit(.release_work(), add = TRUE)
  res <- tryCatch(
    .Call(call_zefmin, x0, nlin, m, nofiles, run_name,
          nchar(run_name, type = "bytes"), c(lo, lin_lo, con_lo),
          c(up, lin_up, con_up), lincoef, ctrl, accfun, evalfun,
          environment()),
    error = function(e) {
      # The solver stops before its first step only when the objective or
      # the constraints cannot be evaluated at the start point.
      if (identical(conditionMessage(e), .no_steps_message))
        stop(paste("the objective or the nonlinear constraints cannot be",
                   "evaluated at the start point (after moving it into the",
                   "bounds): 'fn' or 'con' returned a value that is not",
                   "finite"), call. = FALSE)
      stop(e)
    })

  res$value <- if (identical(res$par, last_fx)) last_f else objective(res$par)
  res$convergence <- .termination_code(res$message)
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
  class(res) <- "zefmin"
  res
}

# The termination code of a termination text (NA for a text without one),
# from the solver's own table, read once.
.termination_code <- function(message) {
  if (is.null(.solve$texts))
    .solve$texts <- .Call(optite_message, as.double(-10:8))
  (-10:8)[match(message, .solve$texts)]
}

# Values kept between calls.
.solve <- new.env(parent = emptyenv())

.no_steps_message <-
  "call_zefmin(): zefmin terminates without any iterations"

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
