# The verdict of a run: the Kuhn-Tucker test at the returned point in the
# problem as the user writes it.
#
# The solver judges its ends in its own, scaled problem by absolute
# tolerances, so its test depends on the units: a variable scale or an
# objective factor can shrink a gradient below its tolerance at a point that
# is no solution. The verdict therefore measures the point again in the
# user's problem, relative to the sizes of its variables, functions and
# objective, none of which depends on how the solver was scaled:
#   - the size of variable j: delta_j = |x_j| at the point x (|x0_j| at the
#     start x0 where x_j is 0), or for a location (a calendar year) the change
#     f(x0) / |g_j(x0)| that changes the objective by its start value to
#     first order, where that is ten times smaller; at least 1e-12 times the
#     largest of them (1 where all are 0);
#   - the size of a bound, row or constraint: the largest change of its
#     function when each variable moves by its delta, or the magnitude of
#     its value at the start or of its bound where those are larger;
#   - violation: the largest violation of a side divided by its size, at
#     most delmin (the solver's own test allows nres * delmin for the sum of
#     the violations in its units);
#   - stationarity: the largest |dL/dx_j| * delta_j of the Lagrangian's
#     gradient (the objective to be minimised: fn, or -fn for a negative
#     fnscale) over the variables that no active bound holds, with the
#     multipliers of the solver on the sides active within 1e-5 of their
#     sizes or, when these do not pass, with least-squares multipliers on
#     those sides (inequality multipliers and those of the bounds that hold
#     a variable of the right sign);
#   - complementarity: the multipliers times the residuals of their sides
#     (slack or violation), summed: about what the objective could still
#     gain on these sides, or gained by leaving them.
# Stationarity passes at most 100 * epsx * |f(x)|, complementarity at most
# epsx * |f(x)|: the point is stationary relative to the objective's value
# there. Where the objective is (nearly) zero at its solution, a test
# relative to its value cannot pass; there the point passes with
# F0 = max(|f(x)|, f(x0) - f(x)) in place of |f(x)|, relative to the
# decrease from the start, when the solver's own test holds as well (its
# Kuhn-Tucker ends 0 and 1, or its relaxed test for the ends 2 to 7); an
# objective that is 0 at both points has no size, and the solver's test
# decides alone. A failed step-size selection (-2) at a point that passes
# the test relative to |f(x)| is a success too: at a solution no step can
# decrease the objective any further (a run started at its solution ends
# so), unless the solver's last direction promised a first-order decrease
# beyond the tolerance of that test.
# A point whose objective gradient the differences could not resolve (its
# values at the difference points equal its value there up to rounding,
# while it does change to first order over the variable's size), or where
# a row or constraint reaches the solver's stand-in for infinity, is no
# verified solution either.

# The size of each variable in the test (see above): its magnitude at x
# (at x0 where it is 0 at x), but for a location (a calendar year, a
# position far from 0) the change that would change the objective by its
# value at the start, to first order (f0 / |g0_j|), where that is ten times
# smaller; at least 1e-12 of the largest (1 where all are 0). Made by the
# binding (variable_sizes) from x and x0 of one length and a single f0;
# unnamed.
.variable_sizes <- function(x, x0, f0 = NA, g0 = NULL) {
  .Call(variable_sizes, as.double(x), as.double(x0), as.double(f0),
        if (!is.null(g0)) as.double(g0))
}

# The distances within which a side counts as reached: activity is judged
# by the first-order distance alone, its size (1 for a size of 0).
.side_reach <- function(size) {
  size[size == 0] <- 1
  size
}

# The constraints at x: values, bounds, sizes and gradient rows of the
# bounds, the rows of A and the nonlinear constraints (in that order). A
# general constraint's size is the largest change of its function over
# the variables' sizes `delta_rows` (.zero_sizes), its value at x or its
# larger finite bound: never
# its value at the start, which a far start makes as large as it likes.
.constraint_sides <- function(x, delta, lo, up, A, lin_lo, lin_up, cv, J,
                              con_lo, con_up, delta_rows = delta) {
  n <- length(x)
  nlin <- NROW(A)
  m <- length(cv)
  rowmax <- function(M) {
    if (NROW(M) == 0L) return(numeric(0))
    Md <- abs(M) * rep(delta_rows, each = nrow(M))
    Md[is.na(Md)] <- 0
    Md[cbind(seq_len(nrow(Md)), max.col(Md, ties.method = "first"))]
  }
  value <- c(x, if (nlin > 0L) drop(A %*% x), cv)
  lower <- c(lo, lin_lo, con_lo)
  upper <- c(up, lin_up, con_up)
  size <- if (nlin + m > 0L) c(delta, rowmax(A), rowmax(J)) else delta
  reach <- .side_reach(size)
  # the violation also by the magnitudes of the general constraints' start
  # values and finite bounds
  gen <- seq_len(nlin + m) + n
  if (length(gen)) {
    here <- abs(value[gen])
    b_lo <- abs(lower[gen])
    b_lo[!is.finite(b_lo)] <- 0
    b_up <- abs(upper[gen])
    b_up[!is.finite(b_up)] <- 0
    b <- pmax(b_lo, b_up)
    size[gen] <- pmax(size[gen], here, b, na.rm = TRUE)
  }
  list(value = value, lower = lower, upper = upper, size = size,
       reach = reach, rows = function(i) {
         # gradient rows of general constraints i (indices > n)
         G <- matrix(0, length(i), n)
         lin <- i <= n + nlin
         if (any(lin)) G[lin, ] <- A[i[lin] - n, , drop = FALSE]
         if (any(!lin)) G[!lin, ] <- J[i[!lin] - n - nlin, , drop = FALSE]
         G
       })
}

# The measures of the test at x (see above): g is the gradient of the
# objective to be minimised and f its value, f0 its value at the start; u
# the solver's multipliers of its sides (2 per constraint, lower then upper,
# in the units of that objective) or NULL; `fixed` marks the variables with
# equal bounds (their gradient may be unknown). Returns the violation, the
# stationarity and complementarity (in the objective's units) with the
# tolerances relative to |f(x)| ("tol") and to max(|f(x)|, |f(x0)|) ("tol0"),
# and the number of sides the least-squares multipliers used (NA where the
# solver's passed).
.kkt_measures <- function(x, g, f, delta, f0, sides, u, fixed, epsx,
                          delmin) {
  # The binding measures the common end itself: all numbers finite, the
  # solver's multipliers on bounds only, and the test passed with them
  # (the same numbers as .kkt_measures_r's, which a test holds it to).
  if (!is.null(u)) {
    k <- .Call(kkt_solver_pass, x, g, f, delta, f0, sides$value, sides$lower,
               sides$upper, sides$size, sides$reach, u, fixed, epsx, delmin)
    if (!is.null(k)) return(k)
  }
  .kkt_measures_r(x, g, f, delta, f0, sides, u, fixed, epsx, delmin)
}

# .kkt_measures in R, for every end.
.kkt_measures_r <- function(x, g, f, delta, f0, sides, u, fixed, epsx,
                            delmin) {
  n <- length(x)
  val <- sides$value
  lo <- sides$lower
  up <- sides$upper
  size <- sides$size
  nres <- length(val)
  eq <- !is.na(lo) & !is.na(up) & lo == up
  lo_on <- !is.na(lo) & lo > -Inf
  up_on <- !is.na(up) & up < Inf & !eq
  r_lo <- val - lo
  r_up <- up - val
  v_lo <- v_up <- numeric(nres)
  v_lo[lo_on] <- -r_lo[lo_on]
  v_up[up_on] <- -r_up[up_on]
  viol <- pmax(v_lo, v_up, 0)
  viol[eq] <- abs(r_lo[eq])
  rel <- viol / size
  rel[viol == 0] <- 0
  # sides active within act_tol of their first-order reach (an equality
  # always)
  act_tol <- 1e-5
  near_lo <- eq | (lo_on & r_lo <= act_tol * sides$reach)
  near_up <- up_on & r_up <= act_tol * sides$reach
  near_lo[is.na(near_lo)] <- FALSE
  near_up[is.na(near_up)] <- FALSE
  g[fixed] <- 0
  free <- !fixed
  # the objective's size: its value at x; with the solver's word, the
  # larger of that and the decrease from the start (an objective near zero
  # at its solution); an objective that is 0 at both points has no size,
  # and the solver's test decides alone
  size_f <- abs(f)
  size_f0 <- if (isTRUE(f0 == 0 && f == 0)) Inf else max(abs(f), f0 - f)
  out <- c(violation = max(0, rel), violation.tol = delmin,
           stationarity.tol = 100 * epsx * size_f,
           stationarity.tol0 = 100 * epsx * size_f0,
           complementarity.tol = epsx * size_f,
           complementarity.tol0 = epsx * size_f0)

  # L = g minus the multipliers mu of the sides (ci: constraint, side: 1
  # lower, 2 upper) times their gradients; the stationarity over the
  # variables that `held` does not mark, the complementarity of the sides
  lagrangian <- function(ci, side, mu) {
    L <- g
    if (length(ci) == 0L) return(L)
    s <- -mu
    s[side == 1L] <- mu[side == 1L]
    bnd <- ci <= n
    if (any(bnd)) {
      j <- ci[bnd]
      if (anyDuplicated(j)) {
        # both sides of a variable: their sum
        add <- tapply(s[bnd], j, sum)
        j <- as.integer(names(add))
      } else {
        add <- s[bnd]
      }
      L[j] <- L[j] - add
    }
    if (any(!bnd)) L <- L - drop(crossprod(sides$rows(ci[!bnd]), s[!bnd]))
    L
  }
  measure <- function(L, held, ci, side, mu) {
    j <- free & !held
    st <- if (any(j)) max(abs(L[j]) * delta[j]) else 0
    res <- r_up[ci]
    low <- side == 1L | eq[ci]
    res[low] <- r_lo[ci][low]
    # (a side's slack and its violation alike: what the objective could
    # still gain there, or gained by leaving the side; at a cusp a
    # violation of 5e-7 with a multiplier of 3e3 bought 1e-2 of -x1)
    c(stationarity = st, complementarity = sum(abs(mu) * abs(res)))
  }
  # the measures, with the multipliers of the general sides they used as
  # the attribute "general" (their signed multipliers and gradient rows),
  # for the probe (R/probe.R)
  done <- function(m, refit, ci, side, mu) {
    k <- c(m, out, refit = refit)
    gen <- ci > n & mu != 0
    if (any(gen)) {
      s <- ifelse(side[gen] == 1L, mu[gen], -mu[gen])
      attr(k, "general") <- list(ci = ci[gen], s = s,
                                 G = sides$rows(ci[gen]))
    }
    k
  }
  pass <- function(m)
    isTRUE(m[["stationarity"]] <= out[["stationarity.tol"]] &&
             m[["complementarity"]] <= out[["complementarity.tol"]])

  # the solver's multipliers of the active sides, where every inequality
  # side among them has one of the right sign (>= 0; an equality's of
  # either sign)
  wrong_sign <- !is.null(u) && length(u) == 2L * nres &&
    any(u < 0 & c(rbind(near_lo & !eq, near_up)), na.rm = TRUE)
  if (!is.null(u) && length(u) == 2L * nres && !wrong_sign) {
    on <- which(!is.na(u) & u != 0 & c(rbind(near_lo, near_up)))
    ci <- (on + 1L) %/% 2L
    side <- 2L - on %% 2L
    m <- measure(lagrangian(ci, side, u[on]), rep(FALSE, n), ci, side, u[on])
    if (pass(m)) return(done(m, NA, ci, side, u[on]))
    m_solver <- m
    solver_sides <- list(ci = ci, side = side, mu = u[on])
  } else {
    m_solver <- NULL
  }

  # least squares on the active sides; bounds hold their variables
  nb <- seq_len(n)
  bl <- which(near_lo[nb] & free & lo_on[nb])
  bu <- which(near_up[nb] & free)
  gi <- c(which(near_lo[-nb]), which(near_up[-nb])) + n
  gs <- rep(c(1L, 2L), c(sum(near_lo[-nb]), sum(near_up[-nb])))
  G <- if (length(gi)) sides$rows(gi) * ifelse(gs == 1L, 1, -1) else
    matrix(0, 0L, n)
  geq <- eq[gi]
  held <- rep(FALSE, n)
  held[c(bl, bu)] <- TRUE
  mu <- numeric(0)
  L <- g
  for (it in seq_len(length(gi) + length(bl) + length(bu) + 1L)) {
    rows <- free & !held
    mu <- numeric(length(gi))
    if (length(gi) && any(rows)) {
      M <- t(G)[rows, , drop = FALSE] * delta[rows]
      mu <- qr.coef(qr(M), (g * delta)[rows])
      mu[is.na(mu)] <- 0
    }
    neg <- which(!geq & mu < 0)
    if (length(neg)) {
      k <- neg[which.min(mu[neg])]
      gi <- gi[-k]
      gs <- gs[-k]
      geq <- geq[-k]
      G <- G[-k, , drop = FALSE]
      next
    }
    L <- if (length(gi)) g - drop(crossprod(G, mu)) else g
    # a bound holds its variable only with a multiplier of the right sign
    wrong <- c(bl[held[bl] & L[bl] < 0], bu[held[bu] & L[bu] > 0])
    if (length(wrong) == 0L) break
    held[wrong[which.max(abs(L[wrong]) * delta[wrong])]] <- FALSE
  }
  m <- measure(L, held, gi, gs, mu)
  # the better of the two
  worse <- function(a, b)
    max(a / out[c("stationarity.tol0", "complementarity.tol0")]) >
    max(b / out[c("stationarity.tol0", "complementarity.tol0")])
  if (!is.null(m_solver) && isTRUE(worse(m, m_solver)))
    return(done(m_solver, NA, solver_sides$ci, solver_sides$side,
                solver_sides$mu))
  done(m, length(gi) + sum(held), gi, gs, mu)
}

# Whether the solver's own test holds at an end: its Kuhn-Tucker ends 0 and
# 1, for the ends 2 to 7 its relaxed test (b2n at most 100 epsx (1 + gfn),
# the summed violation upsi at most nres * delmin, the complementarity
# compl at most sw * nres * delmin, all of its scaled problem). Where the
# objective was scaled down (sf < 1), its word counts only for the
# objective in its own size: the relaxed test with b2n, gfn and compl
# divided by sf, also for the ends 0 and 1.
.solver_test <- function(code, k, sf = 1) {
  if (!.regular_end(code)) return(FALSE)
  s <- if (isTRUE(sf < 1)) sf else 1
  if (.status_class(code) == "Kuhn-Tucker" && s == 1) return(TRUE)
  feas <- k[["nres"]] * k[["delmin"]]
  isTRUE(k[["upsi"]] <= feas && k[["b2n"]] >= 0 &&
           k[["b2n"]] / s <= 100 * k[["epsx"]] * (1 + k[["gfn"]] / s) &&
           k[["compl"]] / s <= k[["sw"]] * feas)
}

# Whether the point of a judged end passes the test, from its kkt and the
# solver's own verdict `solver_ok`.
.kkt_pass <- function(k, solver_ok) {
  # (each test a single logical, NA where a measure is not known: isTRUE's
  # !is.na(t) && t without its call)
  st <- k[["stationarity"]]
  co <- k[["complementarity"]]
  t <- st <= k[["stationarity.tol"]] && co <= k[["complementarity.tol"]]
  stationary <- !is.na(t) && t
  if (!stationary && isTRUE(solver_ok)) {
    t <- st <= k[["stationarity.tol0"]] && co <= k[["complementarity.tol0"]]
    stationary <- !is.na(t) && t
  }
  if (!stationary) return(FALSE)
  t <- k[["violation"]] <= k[["violation.tol"]]
  if (is.na(t) || !t) return(FALSE)
  t <- k[["unresolved"]] == 0 && k[["infinite"]] == 0
  !is.na(t) && t
}

# The components of a differenced objective gradient that the differences
# did not resolve: of those whose difference values were all within
# rounding of f(x) (`flat`, from the solver), the ones along which the
# objective changes to first order over the variable's size: its values at
# x +- t (t: the larger of delta_j, |x_j| and a thousandth of the largest
# size, within the bounds: a size that a start at 0 gave is none) differ by
# more than their mean
# differs from f(x) (at a minimum the change is even, of second or higher
# order), or, at a bound, its values at t and 2t into the box show a slope
# that exceeds their curvature's part. Two evaluations for each such
# component.
.unresolved_components <- function(flat, x, delta, f, lo, up, objective) {
  lo[is.na(lo)] <- -Inf
  up[is.na(up)] <- Inf
  idx <- which(flat & !(lo == up))
  if (length(idx) == 0L || !is.finite(f)) return(integer(0))
  at <- function(j, v) {
    y <- x
    y[j] <- v
    tryCatch(objective(y), error = function(e) NA_real_)
  }
  tiny <- 2 * .Machine$double.eps * abs(f)
  bad <- integer(0)
  change <- 0
  sizes <- rep(NA_real_, length(x))
  for (j in idx) {
    room_up <- up[j] - x[j]
    room_dn <- x[j] - lo[j]
    t <- min(max(delta[j], abs(x[j]), 1e-3 * max(delta)),
             max(room_up, room_dn) / 2)
    if (!(t > 0)) next
    if (room_up >= t && room_dn >= t) {
      fp <- at(j, x[j] + t)
      fm <- at(j, x[j] - t)
      odd <- abs(fp - fm) / 2
      even <- abs((fp + fm) / 2 - f)
      down <- if (isTRUE(fp < fm)) 1 else -1
    } else {
      s <- if (room_up >= room_dn) 1 else -1
      f1 <- at(j, x[j] + s * t)
      f2 <- at(j, x[j] + 2 * s * t)
      # f(x + k s t) - f = k a + k^2 b: a = 2 d1 - d2 / 2, b = (d2 - 2 d1) / 2
      d1 <- f1 - f
      d2 <- f2 - f
      odd <- abs(2 * d1 - d2 / 2)
      even <- abs((d2 - 2 * d1) / 2)
      down <- if (isTRUE(2 * d1 - d2 / 2 < 0)) s else -s
    }
    # (a slope below the curvature's part over t is no minimum either when
    # the parabola through them, slope odd / t and curvature 2 even / t^2,
    # still gains odd^2 / (4 even) beyond the probe's tolerance: a variable
    # of short size whose move t is long against its Newton step. The gain
    # is looked for at the parabola's minimum, since over a long move the
    # parts of higher order enter odd and even alike)
    # (relative to the objective's size along the variable where that is
    # below |f|: a large constant in f sets no tolerance, as in the probe)
    gain <- if (even > 0) odd^2 / (4 * even) else Inf
    step <- if (even > 0) odd * t / (2 * even) else Inf
    fsize <- min(abs(f), odd + even)
    hidden <- FALSE
    if (is.finite(odd) && is.finite(even) && odd > tiny && odd <= even &&
        gain > .probe_tol[1] * fsize) {
      y <- x[j] + down * step
      if (y >= lo[j] && y <= up[j]) {
        got <- f - at(j, y)
        hidden <- isTRUE(got >= 0.5 * gain) &&
          isTRUE(got > .probe_tol[1] * fsize)
      }
    }
    if (!is.finite(odd) || !is.finite(even) ||
        (odd > tiny && odd > even) || hidden) {
      bad <- c(bad, j)
      if (is.finite(odd)) change <- max(change, odd)
      # (the parabola's Newton step, a size for a further run where it is
      # longer than the variable's: .rescale_wanted)
      if (hidden) sizes[j] <- step
    }
  }
  # (the largest first-order change seen along them, for a further run's
  # difference steps: .epsfcn_wanted)
  attr(bad, "change") <- change
  attr(bad, "sizes") <- sizes
  bad
}

# Judges the end of a solve at its returned point (see the top of this
# file): the result's kkt (the test's measures in the user's problem,
# followed by the solver's own, scaled ones), success, and for an end that
# the solver took for a Kuhn-Tucker point (codes 0 and 1, and 3, its relaxed
# test at a singular point) but that fails the test the code that says why:
# -15 where the differences could not resolve the objective's gradient, -14
# otherwise. `res` is the solver's
# list in the user's units with `convergence` and `value` set; `info` its
# attribute "zefmin.run"; `prob` the problem in the user's units (lo, up,
# A, lin_lo, lin_up, con_lo, con_up, con_values); `start` the start point,
# its objective value and constraint values (x, f, c); `scl` the scaling;
# `fnscale` the user's.
.judge_end <- function(res, info, prob, start, scl, fnscale, objective) {
  # (unname() of these vectors without dimensions)
  x <- res$par
  names(x) <- NULL
  g <- res$gradf
  names(g) <- NULL
  u <- res$u
  names(u) <- NULL
  # (read once: a name near the end of the solver's list takes a search of
  # all its names)
  value <- res$value
  code <- res$convergence
  n <- length(x)
  sgn <- if (fnscale < 0) -1 else 1
  m <- length(prob$con_lo)
  cv <- if (m > 0L) prob$con_values(x) else numeric(0)
  fixed <- !is.na(prob$lo) & !is.na(prob$up) & prob$lo == prob$up
  delta <- .variable_sizes(x, start$x, start$f, start$g)
  # the sizes of variables that went to 0 from the start as the user gave
  # it (.zero_sizes; the solver may have moved that start into the bounds)
  delta0 <- .zero_sizes(delta, x, if (!is.null(start$given)) start$given else start$x)
  solver <- info$kkt
  k <- NULL
  if (m == 0L && is.null(prob$A)) {
    # bounds alone: their sides as .constraint_sides makes them, measured
    # by the binding where it can (.kkt_measures)
    k <- .Call(kkt_solver_pass, x, sgn * g, sgn * value,
               delta, sgn * start$f, x, prob$lo, prob$up, delta,
               .side_reach(delta),
               u * abs(fnscale), fixed, solver[["epsx"]],
               solver[["delmin"]])
  }
  if (is.null(k)) {
    J <- if (m > 0L && !is.null(info$jacobian))
      t(info$jacobian) / outer(scl$sc, scl$ps) else matrix(0, m, n)
    k <- tryCatch({
      sides <- .constraint_sides(x, delta, prob$lo, prob$up, prob$A,
                                 prob$lin_lo, prob$lin_up, cv, J,
                                 prob$con_lo, prob$con_up,
                                 delta0)
      .kkt_measures(x, sgn * g, sgn * value, delta,
                    sgn * start$f, sides, u = u * abs(fnscale),
                    fixed = fixed, epsx = solver[["epsx"]],
                    delmin = solver[["delmin"]])
    }, error = function(e) NULL)
  }
  if (is.null(k))
    k <- c(stationarity = NA, complementarity = NA, violation = NA,
           violation.tol = NA, stationarity.tol = NA,
           stationarity.tol0 = NA, complementarity.tol = NA,
           complementarity.tol0 = NA, refit = NA)
  lin <- if (!is.null(prob$A)) drop(prob$A %*% x) else numeric(0)
  infinite <- sum(abs(c(lin, cv)) >= .solver_infinity, na.rm = TRUE)
  flat <- info$flat
  bad <- if (!is.null(flat) && any(flat) &&
             (.regular_end(code) || .is_status(code, "NO_ACCEPTABLE_STEP")))
    .unresolved_components(flat, x, delta0, value, prob$lo, prob$up,
                           objective)
  unresolved <- length(bad)
  general <- attr(k, "general", exact = TRUE)
  promised <- info$descent * abs(fnscale) / scl$sf
  solver_ok <- .solver_test(code, solver, scl$sf)
  kkt <- c(k, unresolved = unresolved, infinite = infinite)
  pass <- .kkt_pass(kkt, solver_ok)
  # a failed step-size selection (-2) may be a success: at a solution no
  # step decreases the objective (a run started there ends so), unless its
  # last direction promised a decrease beyond the test's tolerance
  candidate <- !is.na(code) &&
    ((.regular_end(code) && pass) ||
       (.is_status(code, "NO_ACCEPTABLE_STEP") && .kkt_pass(kkt, TRUE) &&
          !isTRUE(promised > kkt[["stationarity.tol0"]])))
  # no success is claimed before the probe has looked along the variables
  pr <- if (candidate)
    .probe_at(x, sgn, value, g, delta, delta0, prob, fixed, general,
              objective, if (solver_ok) sgn * (start$f - value) else NA, cv)
  kkt <- c(kkt, probe.gain = if (is.null(pr)) NA else pr$gain,
           probe.step = if (is.null(pr)) NA else pr$step,
           probe.evaluations = if (is.null(pr)) 0 else pr$evaluations,
           solver)
  res$kkt <- kkt
  probed <- is.null(pr) || pr$pass
  # (no regular code, 0 to 7, where the verdict does not hold: the
  # solver's own test, or its relaxed form, held in its units only)
  if (.regular_end(code) && !(pass && probed)) {
    code <- .status_code(if (unresolved > 0L) "GRADIENT_UNRESOLVED"
                         else "KKT_SOLVER_UNITS_ONLY")
    res$convergence <- code
  }
  # descent without end: the probe finds the objective falling along a
  # variable without bending up, far below its start
  if (!probed && pr$descent &&
      sgn * start$f - sgn * value > 1e6 * max(abs(start$f), pr$change)) {
    code <- .status_code("UNBOUNDED_BELOW")
    res$convergence <- code
  }
  if (!identical(code, info$code))
    res$message <- .Call(optite_message, as.double(code))
  res$success <- candidate && probed
  attr(res, "zefmin.probe") <- pr
  attr(res, "zefmin.unresolved") <- attr(bad, "change")
  attr(res, "zefmin.unresolved.sizes") <- attr(bad, "sizes")
  res
}

# The probe (R/probe.R) of an end at x: the Lagrangian of the objective to
# be minimised (sign `sgn`) with the multipliers that the verdict's
# measures used on the general sides (`general`, NULL for none) and its
# gradient without the bounds' multipliers; `own_delta`: the variables'
# sizes at x, `delta`: those of .zero_sizes; `decrease`: the objective's
# decrease from the start where the solver's own test holds (NA otherwise);
# `cv`: the nonlinear constraints' values at x. The Lagrangian at x itself
# comes from the value and constraint values known there, without a call.
.probe_at <- function(x, sgn, value, g, own_delta, delta, prob, fixed,
                      general, objective, decrease, cv) {
  n <- length(x)
  f <- sgn * value
  gm <- sgn * g
  L <- gm
  coupled <- rep(FALSE, n)
  lag <- function(y) sgn * objective(y)
  lag0 <- f
  if (!is.null(general)) {
    G <- general$G
    sgen <- general$s
    L <- gm - drop(crossprod(G, sgen))
    nlin <- NROW(prob$A)
    lin <- general$ci <= n + nlin
    coupled <- colSums(abs(G) > 0) > 0
    # along a variable that an active nonlinear constraint involves, the
    # Lagrangian's curvature need not be the problem's (it may bend down
    # along one variable and up on the constraints' tangent space): the
    # first-order test alone judges it
    if (any(!lin))
      fixed <- fixed | colSums(abs(G[!lin, , drop = FALSE]) > 0) > 0
    # the general sides' values at y, with the nonlinear constraints'
    # values there (`cy`, a function of y only where they are needed)
    sides_at <- function(y, cy) {
      v <- numeric(length(sgen))
      if (any(lin))
        v[lin] <- drop(prob$A[general$ci[lin] - n, , drop = FALSE] %*% y)
      if (any(!lin)) v[!lin] <- cy()[general$ci[!lin] - n - nlin]
      v
    }
    lag <- function(y)
      sgn * objective(y) - sum(sgen * sides_at(y, function() prob$con_values(y)))
    lag0 <- f - sum(sgen * sides_at(x, function() cv))
  }
  .probe_end(x, f, gm, L, delta, prob$lo, prob$up, fixed, lag, coupled,
             decrease, own_delta, lag0)
}

# The sizes delta of the variables at x, with the size of its start for a
# variable that the run took from x0 to a value a thousand times smaller
# in magnitude (an optimum at 0 approached from an ordinary start): its own
# magnitude then is the remaining error, no size.
.zero_sizes <- function(delta, x, x0) {
  to_zero <- is.finite(x0) & abs(x) < 1e-3 * abs(x0)
  delta[to_zero] <- .vmax(delta[to_zero], abs(x0[to_zero]))
  delta
}
