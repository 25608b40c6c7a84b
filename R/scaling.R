# Automatic scaling: the problem as the user writes it, in the units where
# the solver's thresholds fit.
#
# The solver's thresholds (the activity and feasibility tolerances, the bound
# tau0 on the violation, the Kuhn-Tucker and progress tests) are absolute, so
# its behaviour would depend on the units the user happens to choose.
# zefmin() hands the solver a transformed problem instead:
#   - the variables y = x / parscale (control 'parscale', optim's meaning,
#     or an automatic one when scaling is on);
#   - the objective times a factor sf taken from its gradient at the start
#     point, folded into fnscale: the solver minimises sf * fn / fnscale;
#   - each row of A and each nonlinear constraint, with its bounds, times a
#     factor from its gradient at the start point.
# The factors of functions bring a gradient with respect to y that is too
# large down, and a function in small units (gradient and values small) up,
# within .scale_limits; an objective of astronomical size comes down by its
# value. The rules were chosen from measurements on the benchmark's whole
# collection (bench/gate.R; see bench/README.md), each kept only where it
# lost nothing that the solver without scaling solves. Everything zefmin() returns and
# the callback sees is brought back to the user's units (.unscale_list);
# the solver's own measures (upsi, psi, b2n, del, ...) stay those of the
# scaled problem.

# The range of every factor of a function, and that of the automatic scale
# of a variable: a variable of size 1e15 is scaled by its size (a bound
# stays finite for the solver, see .auto_parscale).
.scale_limits <- c(1e-8, 1e8)
.parscale_limits <- c(1e-8, 1e20)
# The rules of the factors of functions (see .gradient_factor): a function
# whose gradient and values are both below act[1] is brought up to to[1], a
# gradient above act[2] down to to[2]. The objective is only scaled up by
# its gradient: a factor from a steep start would make the Kuhn-Tucker test
# too loose near the solution, and the solver balances a large objective
# against the constraints itself (scf). Constraints and rows come down from
# a gradient entry above 100 (measured against bringing them down only from
# 1e3 or 1e4: those solved a few more problems from their standard starts
# but lost many more from other starts, where the larger violations put
# the solver into its infeasibility phase).
.band_objective <- list(act = c(1e-3, Inf), to = c(1, Inf))

.band_constraints <- list(act = c(1, 100), to = c(1, 100))
.band_rows <- .band_constraints
# An objective whose value at the start is above .objective_huge[1] (beyond
# the curvatures that the solver's restarted metric can reach, 1e-8 ... 1e8)
# is brought down to .objective_huge[2] when its first-order changes over
# the variables' sizes are at least .objective_huge[3] of it (a large
# constant added to a small objective is not a large objective); a factor
# from a value, not limited by .scale_limits.
.objective_huge <- c(1e10, 1e4, 1e-3)
# Automatic variable scales: a variable whose size lies outside this band is
# scaled by its size.
.parscale_band <- c(0.01, 100)

# The scales that control 'parscale' gives for n variables (length 1 or n),
# or NULL when it is NA (automatic). `ctrl` is a checked control list.
.parscale_given <- function(ctrl, n) {
  given <- ctrl$parscale
  if (length(given) == 1L && is.na(given)) return(NULL)
  if (!(length(given) %in% c(1L, n)))
    stop(sprintf(paste("control 'parscale' must have length 1 or %d (the",
                       "number of variables), not %d"), n, length(given)),
         call. = FALSE)
  rep_len(as.double(given), n)
}

# The variable scales: control 'parscale' (length 1 or n), else with
# scaling on the automatic ones, else 1.
.parscale <- function(ctrl, x, lo, up) {
  n <- length(x)
  lo[is.na(lo)] <- -Inf
  up[is.na(up)] <- Inf
  given <- ctrl$parscale
  if (length(given) == 1L && is.na(given)) {
    # (automatic scales; ctrl$scale is TRUE or FALSE, .check_control)
    if (!ctrl$scale) return(rep(1, n))
    return(.auto_parscale(x, lo, up))
  }
  ps <- .parscale_given(ctrl, n)
  far <- which(.bound_size(lo, up) / ps >= .solver_infinity)
  if (length(far) > 0L)
    stop(sprintf(paste("control 'parscale' puts a bound of variable %d at",
                       "or beyond 1e20 in the scaled problem, where the",
                       "solver takes it for no bound"), far[1L]),
         call. = FALSE)
  ps
}

# Elementwise maximum of a and b (b of a's length or a single number), and
# v kept within [lo, hi], for vectors without NA: pmax and pmin cost ten
# times as much, and .to_user runs at every evaluation.
.vmax <- function(a, b) {
  b <- rep_len(b, length(a))
  i <- b > a
  a[i] <- b[i]
  a
}
.clamp <- function(v, lo, hi) {
  lo <- rep_len(lo, length(v))
  hi <- rep_len(hi, length(v))
  i <- v < lo
  v[i] <- lo[i]
  i <- v > hi
  v[i] <- hi[i]
  v
}

# The magnitude of bounds that the solver takes for bounds (0 for the
# others).
.finite_size <- function(b) {
  v <- abs(b)
  v[!(is.finite(v) & v < .solver_infinity)] <- 0
  v
}

# The largest finite bound of each variable in magnitude (0 for none).
.bound_size <- function(lo, up) .vmax(.finite_size(lo), .finite_size(up))

# Automatic variable scales. The size of a variable is the magnitude of its
# value when that lies strictly inside its bounds and is not 0; otherwise,
# for a box with both bounds finite, the larger magnitude of its bounds;
# otherwise it is not known. A value on a bound (or outside) says little
# about the size (a positivity bound of 1e-8), nor does one bound alone,
# nor a value below 0.01 within 0.01 of a bound (a start at 0.001 above 0,
# or an end that converges to a bound). A start value a hundred times below
# the box's larger bound says nothing either, neither its own size nor the
# box's (a start of 1 in [0, 1e5]): it is not known. A known size outside
# .parscale_band becomes the scale; every other variable keeps 1. At the end
# of a run (`start` FALSE) a value inside its box is what the run found,
# and counts. `lo` and `up` without NA.
.auto_parscale <- function(x, lo, up, start = TRUE) {
  # no bounds (and every value finite): the magnitude of each value that is
  # not 0 (1 for 0), made by the binding
  ps <- .Call(auto_parscale_unbounded, x, lo, up, .parscale_band,
              .parscale_limits)
  if (!is.null(ps)) return(ps)
  size <- abs(x)
  inside <- .size_known(x, lo, up, end = !start)
  if (start) {
    # a start far inside a large box shows neither its own size nor the
    # box's
    small <- .far_inside(x, lo, up) & inside
    size[small] <- 1
  }
  if (!all(inside)) {
    box <- !inside & lo > -Inf & up < Inf
    size[box] <- .vmax(abs(lo[box]), abs(up[box]))
    size[!inside & !box] <- 1
  }
  .scales_of_sizes(size, lo, up)
}

# The variable scales of sizes: a size outside .parscale_band becomes the
# scale (within .parscale_limits), every other variable keeps 1; a finite
# bound must stay finite for the solver. `lo` and `up` without NA.
.scales_of_sizes <- function(size, lo, up) {
  ps <- rep(1, length(size))
  out <- is.finite(size) & size > 0 &
    (size < .parscale_band[1L] | size > .parscale_band[2L])
  if (!any(out)) return(ps)
  ps[out] <- .clamp(size[out], .parscale_limits[1L], .parscale_limits[2L])
  .vmax(ps, .bound_size(lo, up) / (0.01 * .solver_infinity))
}

# Whether a value's magnitude is the size of its variable (.auto_parscale):
# not 0, strictly inside its bounds, and not below the band within the
# band's width of a bound (on it). At the end of a run (`end`), a value
# beside a bound of its own sign (2e-6 above a lower bound of 1e-6: a rate
# at the small end of a box) has at least that bound's magnitude, which is
# what the run found: its magnitude is its size.
.size_known <- function(x, lo, up, end = FALSE) {
  inside <- x != 0 & x > lo & x < up
  near_lo <- lo > -Inf & x - lo < .parscale_band[1L]
  near_up <- up < Inf & up - x < .parscale_band[1L]
  if (end) {
    near_lo <- near_lo & !(lo > 0)
    near_up <- near_up & !(up < 0)
  }
  near <- abs(x) < .parscale_band[1L] & (near_lo | near_up)
  inside & !near
}

# Whether a value lies a hundred times or more inside its box's larger
# bound (a start of 1 in [0, 1e5]).
.far_inside <- function(x, lo, up) {
  lo > -Inf & up < Inf & abs(x) * .parscale_band[2L] < .vmax(abs(lo), abs(up))
}

# The factor of a function from its gradient g (with respect to the scaled
# variables) and the size of its values (the value at the start point, and
# its finite bounds): a largest gradient entry above the band is brought down
# to its upper target; a function whose gradient and values are both below
# the band (a function in small units; a small gradient alone may be a
# stationary point) is brought up so that the larger of them reaches the
# lower target; anything else keeps 1, and so does a function without a
# finite gradient entry. Within .scale_limits.
.gradient_factor <- function(g, size, band) {
  a <- abs(g)
  a[is.na(a) | a == Inf] <- 0
  .band_factors(max(0, a), size, band)
}

# The factor of each row of a matrix of gradients (one row per function),
# with the sizes of their values.
.row_factors <- function(J, size, band) {
  m <- NROW(J)
  if (m == 0L) return(numeric(0))
  J <- abs(J)
  J[is.na(J) | J == Inf] <- 0
  if (m == 1L) {
    big <- max(0, J)
  } else {
    big <- J[, 1L]
    for (j in seq_len(ncol(J))[-1L]) {
      col <- J[, j]
      i <- col > big
      big[i] <- col[i]
    }
  }
  .band_factors(big, size, band)
}

# The factors of functions whose largest gradient entries are `big` and
# whose values have the sizes `size` (NA: not known), by the rules of
# `band` (see .gradient_factor), within .scale_limits.
.band_factors <- function(big, size, band) {
  size[is.na(size)] <- Inf
  both <- .vmax(big, size)
  f <- rep(1, length(big))
  down <- big > band$act[2L]
  up <- !down & big > 0 & both < band$act[1L]
  f[down] <- band$to[2L] / big[down]
  f[up] <- band$to[1L] / both[up]
  .clamp(f, .scale_limits[1L], .scale_limits[2L])
}

# The size of the values of functions: the larger of |value| and the
# magnitudes of their finite bounds.
.value_size <- function(v, lo, up) .vmax(abs(v), .bound_size(lo, up))

# Forward differences of `f` (a vector function of the user's point) at the
# solver's start point y0, in the scaled variables and inside the bounds:
# the slopes that the factors of a function given without its derivative
# come from. One call of f per variable that is not fixed, at the point of
# the solver's own first difference where it is known (`step`, from
# .difference_steps; so that its answer can serve the solver through the
# binding's caches, R/evaluator.R), else a step of 1e-7 (1 + |y|) towards
# the side with room.
# J: the slopes (NA where f failed); at: the moved coordinate of each user
# point; values: f's answers (NULL where none was taken); x0: the user's
# start point. An error of f ends the slopes; those not taken stay NA.
.start_slopes <- function(f, y0, f0, s, ylo, yup, step) {
  n <- length(y0)
  k <- length(f0)
  J <- matrix(NA_real_, k, n)
  at <- rep(NA_real_, n)
  values <- vector("list", n)
  x0 <- .to_user(y0, s)
  room_up <- yup - y0
  room_dn <- y0 - ylo
  fixed <- !(room_up > 0 | room_dn > 0)
  J[, fixed] <- 0
  own <- is.na(step) & !fixed
  if (any(own)) {
    h <- 1e-7 * (1 + abs(y0[own]))
    up <- room_up[own] >= h | room_up[own] >= room_dn[own]
    step[own] <- ifelse(up, pmin(h, room_up[own]), -pmin(h, room_dn[own]))
  }
  tryCatch(for (i in which(!fixed)) {
    yi <- y0[i] + step[i]
    xi <- x0
    xi[i] <- if (s$scaled_x) .clamp(yi * s$ps[i], s$lo[i], s$up[i]) else yi
    fi <- f(xi)
    if (!is.double(fi)) fi <- as.double(.as_values(fi))
    if (length(fi) != k) next
    at[i] <- xi[i]
    values[[i]] <- fi
    J[, i] <- (fi - f0) / (yi - y0[i])
  }, error = function(e) NULL)
  J[!is.finite(J)] <- NA
  list(J = J, at = at, values = values, x0 = x0)
}

# The factors of the objective and of the nonlinear constraints from their
# gradients at the solver's start point y0 (the user's, or differenced when
# the derivative is not given; then the slopes are kept in s$fn_slopes and
# s$con_slopes for the binding's caches, R/evaluator.R). `s` holds the
# variable scales.
.function_factors <- function(s, y0, ylo, yup, ctrl, fn_at, f0, g0, con_at,
                              c0, J0, con_lo, con_up) {
  ps <- s$ps
  fnscale <- ctrl$fnscale
  m <- length(c0)
  if ((is.null(g0) && is.finite(f0)) || (m > 0L && is.null(J0))) {
    ylo[is.na(ylo)] <- -Inf
    yup[is.na(yup)] <- Inf
    step <- .difference_steps(y0, ylo, yup, ctrl)
  }
  g <- if (!is.null(g0)) as.double(g0) * ps else if (is.finite(f0)) {
    s$fn_slopes <- .start_slopes(fn_at, y0, f0, s, ylo, yup, step)
    s$fn_slopes$J
  } else NA
  s$sf <- .gradient_factor(g / abs(fnscale), abs(f0 / fnscale),
                           .band_objective)
  # an objective of astronomical size at the start is brought down, unless
  # its size is mostly a constant: its changes over the variables' sizes
  # (the gradient times max(1, |y|)) are a tiny part of it
  size <- abs(f0 / fnscale)
  if (is.finite(size) && size > .objective_huge[1L]) {
    change <- max(0, abs(g) * .vmax(abs(y0), 1), na.rm = TRUE) / abs(fnscale)
    if (change >= .objective_huge[3L] * size)
      s$sf <- .objective_huge[2L] / size
  }
  if (m > 0L) {
    J <- if (!is.null(J0)) matrix(as.double(J0), m) * rep(ps, each = m) else {
      s$con_slopes <- .start_slopes(con_at, y0, c0, s, ylo, yup, step)
      s$con_slopes$J
    }
    s$sc <- .row_factors(J, .value_size(c0, con_lo, con_up), .band_constraints)
  }
  s
}

# The scaling of a problem before any function is called: variable scales
# and the factors of the linear rows; the objective and the nonlinear
# constraints get theirs from .function_factors.
.scaling <- function(ctrl, x, lo, up, A, lin_lo, lin_up) {
  lo[is.na(lo)] <- -Inf
  up[is.na(up)] <- Inf
  # (.parscale replaces no NA of these bounds again)
  ps <- .parscale(ctrl, x, lo, up)
  on <- isTRUE(ctrl$scale)
  if (is.null(A))
    return(list(on = on, ps = ps, sf = 1, sl = numeric(0), sc = numeric(0),
                scaled_x = any(ps != 1), lo = lo, up = up, A = NULL))
  AS <- A * rep(ps, each = nrow(A))
  sl <- if (on)
    .row_factors(AS, .value_size(drop(A %*% x), lin_lo, lin_up), .band_rows) else
    rep(1, nrow(A))
  list(on = on, ps = ps, sf = 1, sl = sl, sc = numeric(0),
       scaled_x = any(ps != 1), lo = lo, up = up, A = AS * sl)
}

# The user's point of the solver's point y: y * parscale, kept inside the
# bounds against rounding.
.to_user <- function(y, s) {
  if (!s$scaled_x) return(y)
  .clamp(y * s$ps, s$lo, s$up)
}

# The factor of each constraint (bounds, rows of A, nonlinear constraints)
# in the solver's problem: a multiplier of the solver divided by sf and
# multiplied by it is the user's.
.constraint_factors <- function(s) c(1 / s$ps, s$sl, s$sc)

# The elements of a solver list (final or snapshot) that depend on the units,
# brought to the user's: par, gradf, u, w, and the n x n matrices.
.unscale_list <- function(res, s) {
  n <- length(s$ps)
  res$par <- .to_user(res$par, s)
  res$gradf <- res$gradf / s$ps
  side <- rep(.constraint_factors(s), each = 2L) / s$sf
  res$u <- res$u * side
  res$w <- res$w * side
  if (s$scaled_x) {
    if (length(res$nr.update) == n * n)
      res$nr.update <- res$nr.update / rep(s$ps, each = n)
    if (length(res$hessian) == n * n)
      res$hessian <- res$hessian / (s$ps %o% s$ps)[seq_len(n * n)]
  }
  res
}

# Whether anything is scaled at all.
.scaled <- function(s) {
  s$scaled_x || s$sf != 1 || any(s$sl != 1) || any(s$sc != 1)
}

# The text of the report files' banner for a scaled problem: what the
# protocol shows and the factors; for the second run of a solve, that it is
# one.
.scaling_note <- function(s, fnscale, second = FALSE) {
  again <- if (second) paste(
    "Second run of zefmin(), from the first run's end with the variable",
    "scales of that point.\n") else ""
  if (!.scaled(s)) return(again)
  num <- function(v) {
    v <- formatC(v, format = "e", digits = 3)
    lines <- split(v, ceiling(seq_along(v) / 5))
    paste0("  ", vapply(lines, paste, "", collapse = " "), collapse = "\n")
  }
  paste0(again,
    "The trace and the final report show the scaled problem of zefmin():\n",
    "variables x / parscale, the objective sf * fn / fnscale, linear rows\n",
    "and nonlinear constraints times their factors, with their bounds.\n",
    sprintf("sf = %.3e (fnscale = %.3e)\n", s$sf, fnscale),
    "parscale:\n", num(s$ps), "\n",
    if (length(s$sl) > 0L) paste0("factors of the linear rows:\n", num(s$sl), "\n"),
    if (length(s$sc) > 0L)
      paste0("factors of the nonlinear constraints:\n", num(s$sc), "\n"))
}

# The scaling of a solve as the result reports it, named like the
# constraints.
.scaling_factors <- function(s, par_names, lin_names, con_names) {
  ps <- s$ps
  names(ps) <- par_names
  sl <- s$sl
  names(sl) <- lin_names
  sc <- s$sc
  names(sc) <- con_names
  list(parscale = ps, objective = s$sf, linear = sl, nonlinear = sc,
       rescaled = FALSE, unscaled = FALSE)
}

# The variable scales of a second run, started at the first run's end, or
# NULL when none is wanted (`ctrl`: the checked control list, .merge_control). Only when scaling is on, the variable scales were
# automatic, and the end is regular or a failed step-size selection (the
# failure that a bad scale causes) at a feasible point (by the solver's own
# tolerance; an infeasible end says little about sizes). The end point's own
# automatic scales are then compared with those used:
#  - a scale used that is 100 times or more below the end point's hides
#    the variable from the Kuhn-Tucker test (its scaled gradient is tiny):
#    always a second run;
#  - one 100 times or more above it (a variable that shrank, often to 0)
#    inflates the variable's scaled gradient: a second run only when the end
#    is not a success, or when the gradient norm exceeds 100 (where the
#    scaling brings the largest entries), which makes the test
#    b2n <= epsx (1 + gfn) relative to the largest parts of the gradient.
.rescale_wanted <- function(res, ctrl, lower, upper) {
  # (without its class, `$` looks for no method)
  res <- unclass(res)
  # -14 and -15: the solver's Kuhn-Tucker test held in its units only
  code <- res$convergence
  if (!(.regular_end(code) ||
        .is_status(code, c("NO_ACCEPTABLE_STEP", "KKT_SOLVER_UNITS_ONLY",
                           "GRADIENT_UNRESOLVED")))) return(NULL)
  k <- res$kkt
  if (!isTRUE(k[["violation"]] <= k[["violation.tol"]])) return(NULL)
  # (parscale given: the run has checked its length, .parscale_given)
  given <- ctrl$parscale
  if (!isTRUE(ctrl$scale) || !(length(given) == 1L && is.na(given)))
    return(NULL)
  n <- length(res$par)
  lo <- rep_len(as.double(lower), n)
  up <- rep_len(as.double(upper), n)
  lo[is.na(lo)] <- -Inf
  up[is.na(up)] <- Inf
  used <- .subset2(res$scaling, "parscale")
  names(used) <- NULL
  x <- res$par
  names(x) <- NULL
  new <- .auto_parscale(x, lo, up, start = FALSE)
  # (a value that shows no size at the end, on or near a bound, keeps the
  # scale it had: the box's size in its place is no evidence against it)
  shown <- .size_known(x, lo, up, end = TRUE)
  new[!shown] <- used[!shown]
  # a differenced slope that the verdict could not resolve shows, through
  # the parabola along its variable, a Newton step longer than the end's
  # size: that step is the size (.unresolved_components)
  steps <- attr(res, "zefmin.unresolved.sizes", exact = TRUE)
  if (length(steps) == n) {
    long <- is.finite(steps) & steps > .vmax(new, abs(x))
    new[long] <- .scales_of_sizes(steps, lo, up)[long]
  }
  band <- .parscale_band[2L]
  hidden <- any(new / used >= band)
  loose <- !isTRUE(res$success) || k[["gfn"]] >= .band_constraints$to[2L]
  if (hidden || (loose && any(used / new >= band)))
    .merge_scales(used, new, new) else NULL
}

# One result of two runs, the second started at the first's end (or, for
# the run without scaling, at par): the point of the second run, or of the
# first where only the first succeeded or where both did and the first's
# objective is the better one (in the direction of fnscale); the counts,
# steps, run time and history of both (the history's column "run" says
# which run a step belongs to; the scaled columns change their units
# there); `steps` the number of all steps.
.join_runs <- function(first, second, ctrl) {
  down <- if (ctrl$fnscale < 0) -1 else 1
  better_first <- isTRUE(first$success) &&
    (!isTRUE(second$success) || down * first$value < down * second$value)
  res <- if (better_first) first else second
  res$counts <- first$counts + second$counts
  res$calls <- first$calls + second$calls
  res$steps <- first$steps + second$steps
  res$solver$runtime <- first$solver$runtime + second$solver$runtime
  if (!is.null(first$history) && !is.null(second$history)) {
    h2 <- second$history
    h2$step.nr <- h2$step.nr + first$steps
    h2$run <- max(first$history$run) + 1L
    res$history <- rbind(first$history, h2)
  }
  res
}

# Whether a solve with automatic scales that is not a success may be
# repeated without scaling: its end is not an evaluation failure, an
# unbounded objective or a stop by the callback, and something was scaled.
.unscaled_wanted <- function(res, ctrl) {
  if (isTRUE(.subset2(res, "success"))) return(FALSE)
  res <- unclass(res)
  s <- res$scaling
  isTRUE(ctrl$scale) && is.null(.parscale_given(ctrl, length(res$par))) &&
    !isTRUE(res$success) &&
    !.is_status(res$convergence, c("OBJECTIVE_EVAL_ERROR",
                                   "CONSTRAINT_EVAL_ERROR", "UNBOUNDED_BELOW",
                                   "USER_STOP")) &&
    (any(s$parscale != 1) || s$objective != 1 || any(s$linear != 1) ||
       any(s$nonlinear != 1))
}

# The scales of a further run: those used, but for each variable whose new
# size lies .parscale_band[2] times or more away from its scale (one that
# the first run's scale hid or inflated) its new scale; a variable whose
# size the end merely confirms to within that factor keeps the scale it
# had, which the start's sizes (or the user) gave.
.merge_scales <- function(used, sizes, scales) {
  band <- .parscale_band[2L]
  off <- sizes / used >= band | used / sizes >= band
  off[is.na(off)] <- FALSE
  used[off] <- scales[off]
  used
}

# Automatic variable scales checked against the objective's sensitivity at
# the start (its gradient g there, in the user's units): a variable's
# sensitivity size T / |g_j| is the move that changes the objective to first
# order as much as the median variable's move over its scale does (T, the
# median of |g_k| * ps_k). A start value below 1 that set the scale (or left
# it at 1) .sensitive_ratio[1] times or more below its sensitivity size is
# an accident (a weight or a rate started "near zero"): the scale becomes
# the sensitivity size, at most its box's larger bound. A variable that keeps the scale 1 without a
# size that its value says (.size_known: one whose start sits on or near a
# bound, or far inside a box) but whose sensitivity size lies
# .sensitive_ratio[2] times or more below 1 (a variable in small units)
# takes that size, at least its magnitude. Other scales stay.
.sensitive_ratio <- c(1e3, 1e2)
.sensitive_parscale <- function(ps, x, lo, up, g) {
  a <- abs(g)
  ok <- is.finite(a) & a > 0
  if (sum(ok) < 2L) return(ps)
  T <- stats::median(a[ok] * ps[ok])
  s <- rep(NA_real_, length(ps))
  s[ok] <- T / a[ok]
  lo[is.na(lo)] <- -Inf
  up[is.na(up)] <- Inf
  box <- .bound_size(lo, up)
  box[!(is.finite(lo) & is.finite(up))] <- 0
  tiny <- ok & (ps < 1 | (ps == 1 & abs(x) < 1)) &
    s >= .sensitive_ratio[1L] * .vmax(ps, abs(x))
  cap <- box[tiny]
  cap[cap == 0] <- Inf
  ps[tiny] <- pmin(s[tiny], cap)
  said <- .size_known(x, lo, up) & !.far_inside(x, lo, up)
  small <- ok & ps == 1 & !said & s * .sensitive_ratio[2L] <= 1
  ps[small] <- .vmax(s[small], abs(x[small]))
  ps <- .clamp(ps, .parscale_limits[1L], .parscale_limits[2L])
  # a finite bound must stay finite for the solver
  .vmax(ps, .bound_size(lo, up) / (0.01 * .solver_infinity))
}
