# The probe of an end: a look along each free variable, where first-order
# sizes cannot see.
#
# The first-order test (R/verdict.R) weighs each component of the
# Lagrangian's gradient by the size of its variable. A size that is too
# short (a variable that started at 1e-6 or at 0 and never moved) hides a
# component that still matters, and a tolerance relative to |f(x)| hides
# any gain next to a large constant in f. The probe does not depend on
# either: along each variable j that no bound holds it evaluates the
# Lagrangian (the objective minus the multipliers times the active rows of
# A; the caller leaves out the variables of active nonlinear constraints)
# at one point x + t e_j downhill, takes the curvature h_j of the parabola
# through the value and slope at x and that value, and from it the
# one-dimensional Newton step s_j = |L_j| / h_j and gain D_j = L_j^2 /
# (2 h_j): what a step along j alone still gains.
#
# The move t_j: the first-order move that lowers the Lagrangian by
# .probe_band[1] of the objective's size, at most .probe_band[2] times the
# larger of the variable's size, its magnitude and a thousandth of the
# largest size; at least .probe_band[3] of its size and magnitude, a move
# that the rounding of x_j does not swallow and one whose first-order
# change stands above the rounding of the value; within the bounds.
#
# Variable j passes when
#   - its Newton step is within .probe_tol[2] of its size (of x; for a
#     variable on its way to 0, of its start), or
#   - its gain is within .probe_tol[1] of the objective's size, min(|f(x)|,
#     the objective's change over the variables' sizes to second order), so
#     that neither a large constant in f nor a variable of astronomical
#     size makes the gain look small; a gain that the parabola promises is
#     confirmed at its minimum, or
#   - without a parabola, the value at x + t e_j lies no more than that
#     tolerance below (.probe_tol[4] for a variable that a row involves), or
#   - at an objective near 0 at its solution, with the solver's word, by
#     the rule for a degenerate minimum below.
# One evaluation of fn (and con) per variable with a non-zero component
# (none where every component is 0); one more for each gain confirmed, and
# for each variable that fails without a bend (the size for the next run),
# at most n + 1 in all (the value at x comes from the caller): past them a
# gain stays unconfirmed (its variable fails) and a variable without a bend
# takes the further look's move as its size.

# The objective's fraction that the probe's first-order move lowers it by,
# the largest probe move and the smallest one in sizes of its variable.
.probe_band <- c(1e-4, 10, 1e-4)
# What a variable may still offer: its gain relative to the objective's
# size, its Newton step relative to its size, its gain relative to f at a
# degenerate minimum, and the drop and the gain of a variable that a row
# involves relative to the objective's size.
.probe_tol <- c(3e-8, 1e-5, 0.9, 1e-5, 1e-7)

# The probe at x (see above). `f`, `g`: value and gradient of the objective
# to be minimised (the user's times the sign of fnscale); `L`: the
# Lagrangian's gradient without the bounds' multipliers; `delta`: the
# variables' sizes; `lo`, `up`: the bounds; `fixed`: variables with equal
# bounds; `lag`: the Lagrangian at a point (NA where it cannot be
# evaluated); `coupled`: the variables that an active general constraint
# involves; `decrease`: the objective's decrease from the start where the
# solver's own test holds (NA otherwise); `own_delta`: the variables' sizes
# at x where `delta` gives some the size of their start (.zero_sizes).
# Returns whether every variable passes, the largest relative gain and
# Newton step of the variables that fail, whether one fails by descent
# without a bend, the point with the lowest Lagrangian found (NULL where
# none is lower than x), the evaluations, the objective's first-order
# change over the sizes and the probe's sizes for a run that starts again:
# a variable's Newton step where that is longer than its size, and for one
# that settled at a small value that value. `lag0`: the Lagrangian at x
# where the caller knows it (NULL: one evaluation).
.probe_end <- function(x, f, g, L, delta, lo, up, fixed, lag, coupled,
                       decrease = NA, own_delta = delta, lag0 = NULL) {
  n <- length(x)
  lo[is.na(lo)] <- -Inf
  up[is.na(up)] <- Inf
  sizes <- delta
  out <- list(pass = TRUE, gain = 0, step = 0, better = NULL, sizes = sizes,
              evaluations = 0L, descent = FALSE, change = 0)
  dirs <- which(!fixed & is.finite(L) & L != 0)
  if (length(dirs) == 0L || !is.finite(f)) return(out)
  if (is.null(lag0)) {
    lag0 <- lag(x)
    out$evaluations <- 1L
  }
  if (!is.finite(lag0)) return(out)
  ag <- abs(g)
  ag[!is.finite(ag)] <- 0
  # the objective's first-order change over the variables' sizes
  change <- sum(ag * delta)
  out$change <- change
  fsize <- if (f != 0) abs(f) else change
  big <- max(delta)
  h <- rep(NA_real_, n)
  s <- rep(0, n)
  dec <- rep(0, n)
  drop <- rep(0, n)
  room <- rep(0, n)
  moved <- rep(0, n)
  best <- lag0
  # the Lagrangian at x + t e_j downhill (within the bounds): the move
  # taken, its value's difference to x, and the curvature of the parabola
  # through it (NA where its part is lost in the rounding or beside the
  # first-order part, an error of L_j's size); NULL where no value
  look <- function(j, t) {
    y <- x
    # (kept inside the bounds against rounding)
    y[j] <- min(max(x[j] - sign(L[j]) * t, lo[j]), up[j])
    if (y[j] == x[j]) return(NULL)
    t <- abs(y[j] - x[j])
    v <- tryCatch(lag(y), error = function(e) NA_real_)
    out$evaluations <<- out$evaluations + 1L
    if (!is.finite(v)) return(NULL)
    if (v < best) {
      best <<- v
      out$better <<- y
    }
    diff <- v - lag0
    bend <- diff + abs(L[j]) * t
    noise <- 8 * .Machine$double.eps * (abs(lag0) + abs(v))
    curv <- if (bend > 100 * noise && bend > 1e-3 * abs(L[j]) * t)
      2 * bend / t^2 else NA_real_
    list(t = t, diff = diff, h = curv)
  }
  for (j in dirs) {
    room[j] <- if (L[j] < 0) up[j] - x[j] else x[j] - lo[j]
    if (!(room[j] > 0)) next
    size <- max(delta[j], abs(x[j]))
    t <- .probe_band[2L] * max(size, 1e-3 * big)
    if (fsize > 0) t <- min(t, .probe_band[1L] * fsize / abs(L[j]))
    # at least a move whose parabola stands above the rounding of the
    # values where the variable's size is right, one that the point's
    # rounding does not swallow, and one whose first-order change stands
    # well above the rounding of the value (sizes that are all accidents,
    # 2e-300, see nothing otherwise)
    t <- min(room[j], max(t, .probe_band[3L] * size,
                          64 * .Machine$double.eps * abs(x[j]),
                          1e4 * .Machine$double.eps * abs(lag0) / abs(L[j])))
    at <- look(j, t)
    if (is.null(at)) next
    moved[j] <- at$t
    if (!is.na(at$h)) {
      h[j] <- at$h
      s[j] <- abs(L[j]) / h[j]
      dec[j] <- L[j]^2 / (2 * h[j])
    } else {
      s[j] <- Inf
      dec[j] <- Inf
    }
    # the drop that the slope explains: a lower value far away that comes
    # from the curvature (another valley, a saddle) says nothing about
    # the point's stationarity
    drop[j] <- min(max(0, -at$diff), abs(L[j]) * at$t)
  }
  curved <- !is.na(h)
  # the objective's size: |f| or, where smaller (a large constant in f, or
  # f at 0), its change over the variables' sizes to second order
  change2 <- change + sum((h * delta^2 / 2)[curved])
  fref <- if (f != 0) min(abs(f), change2) else change2
  # (a variable that a row involves: its slope holds the error of the
  # rows' multipliers, which the first-order test fixes only to its own
  # tolerance, .probe_tol[5])
  gain_ok <- dec <= ifelse(coupled, .probe_tol[5L], .probe_tol[1L]) * fref
  # (a variable that came from its start to a value a thousand times
  # smaller is measured by its start's size, .zero_sizes, only where its
  # step is at least a tenth of its magnitude: on its way to 0; one that
  # settled at a small value is measured by that value)
  settled <- s < 0.1 * abs(x)
  measure <- ifelse(settled, .vmax(own_delta, abs(x)), .vmax(delta, abs(x)))
  step_ok <- s <= .probe_tol[2L] * measure
  flat_ok <- !curved & drop <= .probe_tol[1L] * fref
  # a variable that an active general constraint involves: a move along it
  # alone leaves the constraints, whose multipliers the first-order test
  # holds only to its own tolerance; what the probe point shows counts,
  # against a tolerance between the two
  flat_ok[coupled] <- !curved[coupled] &
    drop[coupled] <= .probe_tol[4L] * fref
  ok <- gain_ok | step_ok | flat_ok
  # A parabola's gain is confirmed at its minimum x + s_j e_j: with a slope
  # L_j in the noise of differences (an objective near 0 of large
  # curvature) the parabola promises what the function does not give. A
  # variable whose value there lowers the Lagrangian by less than half the
  # gain, and by no more than the tolerance, passes; `got` keeps the gain
  # found there.
  got <- ifelse(curved, dec, drop)
  for (j in which(!ok & curved & s <= room)) {
    if (out$evaluations >= n + 1L) break
    at <- look(j, s[j])
    if (is.null(at)) next
    got[j] <- max(0, -at$diff)
    if (got[j] < 0.5 * dec[j] && got[j] <= .probe_tol[1L] * fref) ok[j] <- TRUE
  }
  # With the solver's word, an objective near 0 at its solution (a
  # millionth of its decrease from the start) is judged by that decrease:
  # the gain of a degenerate minimum shrinks with f, its Newton steps do
  # not. The gain found along a variable must stay below .probe_tol[3] of
  # f: at a point short of a zero-residual optimum along one variable, a
  # Newton step along it gains all that is left (f), at a degenerate
  # minimum at most 0.8 of it (1 - (2/3)^4 for a fourth power).
  # Nor may the gains add up to all that is left (with the tolerance 0.95):
  # along a curved valley short of its zero-residual optimum each variable's
  # step gains a large part of f, and together more than f.
  if (is.finite(decrease) && decrease > 0 && abs(f) <= 1e-6 * decrease &&
      sum(got[!ok]) <= 0.95 * abs(f))
    ok <- ok | (got <= .probe_tol[1L] * decrease &
                  got <= .probe_tol[3L] * abs(f))
  bad <- which(!ok)
  out$pass <- length(bad) == 0L
  if (length(bad)) {
    rel <- function(v, r) ifelse(r > 0, v / r, Inf)
    out$gain <- max(rel(pmax(dec[bad], drop[bad]), fref))
    out$step <- max(rel(s[bad], delta[bad]))
    out$descent <- any(drop[bad] > .probe_tol[1L] * fref & !coupled[bad])
  }
  # sizes for a further run: a variable still to move by s_j has that size;
  # for one whose probe showed the slope without a bend, one more look a
  # thousand times further (no further than the bounds) finds the parabola
  # and its step, or the lower point
  # (within n + 1 evaluations in all; past them the further look's move
  # itself is the size, where the rejected end has a variable still to go)
  for (j in which(!ok & !curved & moved > 0)) {
    far <- min(room[j], 1e3 * moved[j])
    if (out$evaluations >= n + 1L) {
      s[j] <- far
      next
    }
    at <- look(j, far)
    if (!is.null(at) && !is.na(at$h)) s[j] <- abs(L[j]) / at$h
  }
  # (a variable that settled at a small value has that size)
  sizes[settled] <- own_delta[settled]
  move <- is.finite(s) & s > sizes
  sizes[move] <- s[move]
  out$sizes <- sizes
  out
}

# The variable scales of a run that starts again after the probe rejected
# an end, from the probe's sizes (.scales_of_sizes) and the bounds as the
# user gives them.
.probe_parscale <- function(sizes, lo, up) {
  n <- length(sizes)
  lo <- rep_len(as.double(lo), n)
  up <- rep_len(as.double(up), n)
  lo[is.na(lo)] <- -Inf
  up[is.na(up)] <- Inf
  .scales_of_sizes(sizes, lo, up)
}
