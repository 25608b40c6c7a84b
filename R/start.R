# The start point of a solve: the user's functions as functions of the
# point alone, the start point moved into the bounds as the solver moves it,
# and what the scaling and the verdict take from the functions there.

# The user's functions as functions of the point alone (NULL for those not
# given): the point with the names of 'par', the further arguments of
# zefmin() passed on. Also their frame `env` and the names `names`, through
# which the binding calls them itself (R/evaluator.R), and `calls()`, the
# calls of each function made through these (fn, gr, con, con.jac).
# `know(answers)` hands them the answers of an earlier run of the same
# zefmin() call (.known_answers): a point found there is answered from them
# instead of calling the user's function again.
.user_functions <- function(par_names, fn, gr, con, con.jac, ...) {
  calls <- c(fn = 0L, gr = 0L, con = 0L, con.jac = 0L)
  known <- NULL
  at <- function(x) {
    names(x) <- par_names
    x
  }
  list(fn = function(x) {
         if (!is.null(known) && !is.null(v <- .known_answer(known, x, "f")))
           return(v)
         calls[1L] <<- calls[1L] + 1L
         fn(at(x), ...)
       },
       gr = if (!is.null(gr)) function(x) {
         if (!is.null(known) && !is.null(v <- .known_answer(known, x, "g")))
           return(v)
         calls[2L] <<- calls[2L] + 1L
         gr(at(x), ...)
       },
       con = if (!is.null(con)) function(x) {
         if (!is.null(known) && !is.null(v <- .known_answer(known, x, "c")))
           return(v)
         calls[3L] <<- calls[3L] + 1L
         con(at(x), ...)
       },
       con.jac = if (!is.null(con.jac)) function(x) {
         if (!is.null(known) && !is.null(v <- .known_answer(known, x, "J")))
           return(v)
         calls[4L] <<- calls[4L] + 1L
         con.jac(at(x), ...)
       },
       env = environment(), names = par_names, calls = function() calls,
       know = function(answers) known <<- answers)
}

# The answer `what` ("f", "g", "c", "J") at the point x from a list of
# answer sets (.known_answers), or NULL where none holds it.
.known_answer <- function(known, x, what) {
  for (a in known)
    if (!is.null(a[[what]]) && identical(a$x, x)) return(a[[what]])
  NULL
}

# The answers of a finished run that a further run of the same zefmin()
# call may need again: those at its start point x (`vals`, .start_values),
# at the points of its start slopes (`scl`, R/scaling.R), at its returned
# point (`end`: x, f, g, c, J, NULL where not known; f_near, c_near: the
# binding's values around it) and those of the result's and the verdict's
# calls (`asked`). A list of answer sets (x, f, g, c, J); the constraint
# values that the binding held carry the names that con gave at the start.
.known_answers <- function(x, vals, scl, end, asked = list()) {
  slopes <- function(s, what) {
    if (is.null(s)) return(NULL)
    lapply(which(!is.na(s$at) & !vapply(s$values, is.null, NA)), function(i) {
      y <- s$x0
      y[i] <- s$at[i]
      a <- list(x = y)
      a[[what]] <- s$values[[i]]
      a
    })
  }
  # the binding's values at the points around the returned one
  around <- function(near, what) {
    if (is.null(near)) return(NULL)
    lapply(seq_along(near$index), function(j) {
      y <- end$x
      y[near$index[j]] <- near$at[j]
      a <- list(x = y)
      v <- near$values[, j]
      if (what == "c") names(v) <- names(vals$c)
      a[[what]] <- v
      a
    })
  }
  if (!is.null(end$c)) names(end$c) <- names(vals$c)
  c(list(list(x = x, f = vals$f, g = vals$g, c = vals$c, J = vals$J)),
    slopes(scl$fn_slopes, "f"), slopes(scl$con_slopes, "c"),
    list(end[c("x", "f", "g", "c", "J")]), around(end$f_near, "f"),
    around(end$c_near, "c"), asked)
}

# The values of fn and con among the answer sets `known` (.known_answers)
# at the points that differ from x0 in one coordinate, as the binding's
# caches take them in (index, at, values: one column per point; NULL for
# none), in f and c.
.known_near <- function(known, x0) {
  near <- function(what) {
    index <- integer(0)
    at <- numeric(0)
    values <- list()
    for (a in known) {
      if (is.null(a[[what]]) || length(a$x) != length(x0)) next
      d <- which(a$x != x0)
      if (length(d) != 1L) next
      index <- c(index, d)
      at <- c(at, a$x[d])
      values[[length(values) + 1L]] <- as.double(a[[what]])
    }
    if (length(index) == 0L) return(NULL)
    list(index = index, at = at, values = do.call(cbind, values))
  }
  list(f = near("f"), c = near("c"))
}

# The bounds of the solver's problem, in the order it takes them: the
# variables' (in the scaled variables, y_lo and y_up), the rows of A times
# their factors, then those of con (`con_lo`, `con_up`, as given).
.solver_bounds <- function(y_lo, y_up, prob, scl, con_lo, con_up) {
  list(lower = c(y_lo, prob$lin_lo * scl$sl, con_lo),
       upper = c(y_up, prob$lin_up * scl$sl, con_up))
}

# The start point as the solver takes it: moved into the bounds by the
# solver's own rule (R/core_rules.R), in the scaled variables, so that the
# checks call the user's functions inside the bounds and their values serve
# the solver's first requests. The bounds of con count for the move's del0
# but are known only once con has been evaluated: the move takes them as
# given, and `move(con_lo, con_up)` moves the point again for others. Also
# the scaled bounds of the variables (`y_lo`, `y_up`), the given point in
# the scaled variables (`y_given`), the moved one (`y`) and in the user's
# units (`x`), and whether the bounds of con as given hold no finite one
# (`con_free`).
.start_point <- function(prob, scl, ctrl, con.lower, con.upper) {
  # the bounds in the scaled variables; those that the solver takes for
  # none stay none (made by the binding, scaled_bounds)
  yb <- .Call(scaled_bounds, prob$lo, prob$up, scl$ps)
  y_lo <- yb$lower
  y_up <- yb$upper
  y_given <- prob$x0 / scl$ps
  move_given <- function(con) {
    b <- .solver_bounds(y_lo, y_up, prob, scl, con$lower, con$upper)
    .start_in_bounds(y_given, b$lower, b$upper, ctrl$del0)
  }
  move <- function(con_lo, con_up)
    move_given(.con_bounds_as_given(con_lo, con_up))
  given <- .con_bounds_as_given(con.lower, con.upper)
  y <- move_given(given)
  list(y_lo = y_lo, y_up = y_up, y_given = y_given, y = y,
       x = if (scl$scaled_x) .to_user(y, scl) else y, move = move,
       con_free = !any(is.finite(given$lower), is.finite(given$upper)))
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

# What the start point gives the scaling and the verdict, from the answers
# `vals` of the functions there (.start_values) and the bounds of con
# `con_b`: with scaling on, the factors of the objective and of con
# (R/scaling.R); without, for an objective without its gradient, its slopes
# at the points of the solver's first differences, which they serve. Returns
# the scaling `scl`, the point `y` that the solver gets (the given one,
# which it moves itself, unless the scaled ranges of con would move it
# elsewhere than the checks did) and the objective's gradient at the start
# in the user's units `g` (NULL where not known).
.start_scaling <- function(scl, start, vals, user, ctrl, con_b) {
  y0 <- start$y
  y_start <- start$y_given
  scl$sc <- rep(1, vals$m)
  if (scl$on) {
    scl <- .function_factors(scl, y0, start$y_lo, start$y_up, ctrl, user$fn,
                             vals$f, vals$g, user$con, vals$c, vals$J,
                             con_b$lo, con_b$up)
    # Without con, bounds of con as given without a finite one moved the
    # point as none do: each of their ranges, twice the solver's infinity,
    # reduces no del0 below half of it.
    same <- vals$m == 0L && start$con_free &&
      ctrl$del0 <= .solver_infinity / 2
    if (!same &&
        !identical(start$move(con_b$lo * scl$sc, con_b$up * scl$sc), y0))
      y_start <- y0
  } else if (is.null(vals$g) && is.finite(vals$f)) {
    lo_y <- start$y_lo
    up_y <- start$y_up
    lo_y[is.na(lo_y)] <- -Inf
    up_y[is.na(up_y)] <- Inf
    scl$fn_slopes <- .start_slopes(user$fn, y0, vals$f, scl, lo_y, up_y,
                                   .difference_steps(y0, lo_y, up_y, ctrl))
  }
  g <- if (!is.null(vals$g)) as.double(vals$g) else if (!is.null(scl$fn_slopes))
    drop(scl$fn_slopes$J) / scl$ps
  list(scl = scl, y = y_start, g = g)
}
