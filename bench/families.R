## Large problems with nonlinear equality constraints: three families whose
## size is a parameter, for measuring how a solver copes with hundreds of
## variables and equalities.  Sourced after problems.R (make_problem()).
##
##   chain_L     a hanging chain of L links: 2(L - 1) variables, L equalities
##   charges_N   N unit charges on the unit sphere (Thomson's problem):
##               3N variables, N equalities
##   control_N   the van der Pol oscillator steered to rest over N
##               trapezoidal steps: 3N variables, 2N equalities, bounds on
##               the control
##
## Every problem has an analytic gradient and Jacobian.  f* comes from the
## literature (charges), from the equilibrium of forces solved to machine
## accuracy (chain) or from solves to high accuracy by several solvers that
## agree (control); `source` says which.  No xstar is kept.
##
## large_families() returns them as a named list, each with `family` set.

## run `expr` with the random-number generator seeded by `seed` (with fixed
## kinds, so that the draws do not depend on the caller's RNGkind), and
## leave the caller's random state as it was
with_fixed_seed <- function(seed, expr) {
  env <- globalenv()
  had <- exists(".Random.seed", envir = env, inherits = FALSE)
  old_seed <- if (had) get(".Random.seed", envir = env, inherits = FALSE)
  old_kind <- RNGkind()
  on.exit({
    if (had) {
      assign(".Random.seed", old_seed, envir = env)
    } else {
      ## no state before: put the kinds back and leave no state behind, so
      ## the next draw seeds itself from the clock as it would have
      do.call(RNGkind, as.list(old_kind))
      if (exists(".Random.seed", envir = env, inherits = FALSE))
        rm(".Random.seed", envir = env)
    }
  })
  set.seed(seed, kind = "Mersenne-Twister", normal.kind = "Inversion",
           sample.kind = "Rejection")
  expr
}

## --------------------------------------------------------------------------
## Hanging chain
## --------------------------------------------------------------------------
## A chain of `links` links of length len = 2 / links (total length 2)
## hangs between the fixed points (0, 0) and (1, 0).  The variables are the
## interior joints, x = (x_1, y_1, ..., x_{L-1}, y_{L-1}); joint 0 and
## joint L are the ends.  Constraint k (link k, from joint k-1 to joint k):
##   (x_k - x_{k-1})^2 + (y_k - y_{k-1})^2 = len^2.
## Objective: the potential energy of the chain of unit density, each link
## of mass len with its centre of mass at its midpoint:
##   f = sum_k len (y_{k-1} + y_k) / 2 = len * sum of the interior heights.
## Start: the joints evenly spaced in x on the parabola y = -2 x (1 - x)
## (sag 0.5 where the chain's is about 0.8; the links are too short there).
##
## f*: at the minimiser the horizontal tension is the same in every link and
## the vertical one grows by each joint's weight len, so the slope of link
## k is b (k - (L + 1) / 2) (symmetric about the middle).  The one number b
## is fixed by the span, sum_k len / sqrt(1 + slope_k^2) = 1, solved here
## by bisection to machine accuracy; the heights follow by summing the
## links' rises.  At L = 50, 100, 200 zefmin (scale = FALSE) ends within
## 3e-12 relative of this value, SLSQP within 1e-8 (below it, bought with
## violations of 1e-11).
chain_reference <- function(links) {
  len <- 2 / links
  s <- seq_len(links) - (links + 1) / 2
  span <- function(b) sum(len / sqrt(1 + (b * s)^2)) - 1
  lo <- 0
  hi <- 1
  while (span(hi) > 0) hi <- 2 * hi
  for (it in 1:200) {                 # bisection down to adjacent doubles
    mid <- (lo + hi) / 2
    if (mid <= lo || mid >= hi) break
    if (span(mid) > 0) lo <- mid else hi <- mid
  }
  slope <- ((lo + hi) / 2) * s
  rise <- len * slope / sqrt(1 + slope^2)
  y <- cumsum(rise)[-links]           # heights of the interior joints
  len * sum(y)
}

family_chain <- function(links) {
  links <- as.integer(links)
  stopifnot(links >= 3)
  len <- 2 / links
  nj <- links - 1L
  n <- 2L * nj
  ix <- 2L * seq_len(nj) - 1L         # positions of x_j in the variables
  iy <- ix + 1L
  ## joint coordinates with the fixed ends added: joints 0 .. L
  joints <- function(v) list(x = c(0, v[ix], 1), y = c(0, v[iy], 0))
  fn <- function(v) len * sum(v[iy])
  gr <- function(v) { g <- numeric(n); g[iy] <- len; g }
  con <- function(v) {
    p <- joints(v)
    diff(p$x)^2 + diff(p$y)^2 - len^2
  }
  con.jac <- function(v) {
    p <- joints(v)
    dx <- 2 * diff(p$x)
    dy <- 2 * diff(p$y)
    J <- matrix(0, links, n)
    k <- seq_len(nj)                  # link k ends at interior joint k ...
    J[cbind(k, ix)] <- dx[k]
    J[cbind(k, iy)] <- dy[k]
    k1 <- k + 1L                      # ... and link k + 1 starts there
    J[cbind(k1, ix)] <- -dx[k1]
    J[cbind(k1, iy)] <- -dy[k1]
    J
  }
  t <- seq_len(nj) / links
  x0 <- numeric(n)
  x0[ix] <- t
  x0[iy] <- -2 * t * (1 - t)
  make_problem(sprintf("chain_%d", links), n, x0, fn, gr,
               chain_reference(links), "nonlinear-eq",
               con = con, con.jac = con.jac, con.lower = 0, con.upper = 0,
               source = paste("hanging chain; f* from the equilibrium of forces",
                              "(one slope parameter by bisection), confirmed by",
                              "zefmin and SLSQP"))
}

## --------------------------------------------------------------------------
## Charges on the sphere (Thomson's problem)
## --------------------------------------------------------------------------
## N points p_i = x[3i-2 .. 3i] with |p_i|^2 = 1, objective the Coulomb
## energy sum_{i<j} 1 / |p_i - p_j|.  f* is the lowest energy known, the
## putative global minimum (the Cambridge Cluster Database, Wales et al.).
## The start point: N points drawn from the standard normal distribution in
## R^3 (set.seed(1)), normalised onto the sphere.  From it SLSQP, AUGLAG
## and zefmin (scale = FALSE) reach f* at every size here, as they do from
## the seeds 2 and 3.  solnp does not: from every normalised start tried
## (seeds 1 to 3) it leaves the sphere and runs off to infinity, where the
## energy vanishes; from the draws left unnormalised it ends up to 3e-4
## relative above f*, fails or runs off, and SLSQP misses f* at N = 40 from
## such a start, so the start is normalised.
## At N = 25 some solves (zefmin from some unnormalised draws) stop at
## 243.8128670, 4.4e-7 relative above f* and inside the solved rule's 1e-6,
## though it is no minimum: the gradient of the Lagrangian is 2e-4 there
## (2e-6 at f*) and SLSQP goes on from it to f*.
charges_fstar <- c("25" = 243.812760299, "30" = 359.603945904,
                   "40" = 660.675278835, "50" = 1055.182314726)
charges_seed <- 1

family_charges <- function(N) {
  N <- as.integer(N)
  key <- as.character(N)
  if (!key %in% names(charges_fstar))
    stop(sprintf("charges: no known minimal energy for N = %d (known: %s)",
                 N, paste(names(charges_fstar), collapse = ", ")))
  n <- 3L * N
  pts <- function(x) matrix(x, N, 3, byrow = TRUE)
  ## differences p_i - p_j as three N x N matrices and the distances
  pair <- function(x) {
    P <- pts(x)
    D <- lapply(1:3, function(k) outer(P[, k], P[, k], "-"))
    r <- sqrt(D[[1]]^2 + D[[2]]^2 + D[[3]]^2)
    list(D = D, r = r)
  }
  fn <- function(x) {
    r <- pair(x)$r
    sum(1 / r[upper.tri(r)])
  }
  gr <- function(x) {
    q <- pair(x)
    w <- 1 / q$r^3
    diag(w) <- 0
    ## d/dp_i sum_{j} 1/|p_i - p_j| = -sum_j (p_i - p_j) / |p_i - p_j|^3
    G <- vapply(1:3, function(k) -rowSums(q$D[[k]] * w), numeric(N))
    as.vector(t(matrix(G, N, 3)))
  }
  con <- function(x) rowSums(pts(x)^2) - 1
  con.jac <- function(x) {
    J <- matrix(0, N, n)
    J[cbind(rep(seq_len(N), each = 3), seq_len(n))] <- 2 * x
    J
  }
  x0 <- with_fixed_seed(charges_seed, {
    P <- matrix(stats::rnorm(n), N, 3)
    as.vector(t(P / sqrt(rowSums(P^2))))
  })
  make_problem(sprintf("charges_%d", N), n, x0, fn, gr, charges_fstar[[key]],
               "nonlinear-eq",
               con = con, con.jac = con.jac, con.lower = 0, con.upper = 0,
               source = paste("Thomson's problem; f* the lowest known energy",
                              "(Cambridge Cluster Database)"))
}

## --------------------------------------------------------------------------
## Discretised optimal control: the van der Pol oscillator
## --------------------------------------------------------------------------
## States a, b, control u on [0, T], T = 10:
##   a' = (1 - b^2) a - b + u,   b' = a,   (a, b)(0) = (0, 1),
##   minimise  integral of a^2 + b^2 + u^2,   -1 <= u <= 0.75.
## N steps of h = T / N; u_k is constant on step k (k = 0 .. N-1), the
## states (a_k, b_k) are taken at t_k = k h (k = 1 .. N; the initial state
## is fixed).  Variables x = (u_0 .. u_{N-1}, a_1 .. a_N, b_1 .. b_N).  The
## dynamics are the trapezoidal rule, 2N equalities
##   a_k - a_{k-1} - h/2 (F(a_{k-1}, b_{k-1}, u_{k-1}) + F(a_k, b_k, u_{k-1})) = 0,
##   b_k - b_{k-1} - h/2 (a_{k-1} + a_k) = 0,          k = 1 .. N,
## with F(a, b, u) = (1 - b^2) a - b + u, and the objective the trapezoidal
## sum  h sum_k [(a_k^2 + b_k^2 + a_{k+1}^2 + b_{k+1}^2) / 2 + u_k^2].
## The upper control bound is active on a quarter of the horizon (25 of
## 100 steps, 50 of 200), the lower one nowhere.  Start: u = 0 and every
## state equal to the initial one.
control_T <- 10
control_lower <- -1
control_upper <- 0.75
control_a0 <- 0
control_b0 <- 1

family_control <- function(N) {
  N <- as.integer(N)
  key <- as.character(N)
  if (!key %in% names(control_fstar))
    stop(sprintf("control: no reference value for N = %d (have: %s)",
                 N, paste(names(control_fstar), collapse = ", ")))
  h <- control_T / N
  n <- 3L * N
  iu <- seq_len(N)
  ia <- N + seq_len(N)
  ib <- 2L * N + seq_len(N)
  k <- seq_len(N)
  ## states with the initial one in front: indices 1 .. N+1 for t_0 .. t_N
  st <- function(x) list(a = c(control_a0, x[ia]), b = c(control_b0, x[ib]), u = x[iu])
  fn <- function(x) {
    s <- st(x)
    q <- s$a^2 + s$b^2
    h * (sum(q[-1] + q[-(N + 1)]) / 2 + sum(s$u^2))
  }
  gr <- function(x) {
    s <- st(x)
    w <- c(rep(1, N - 1), 0.5)        # weight of state k = 1 .. N in the sum
    g <- numeric(n)
    g[iu] <- 2 * h * s$u
    g[ia] <- 2 * h * w * s$a[-1]
    g[ib] <- 2 * h * w * s$b[-1]
    g
  }
  F <- function(a, b, u) (1 - b^2) * a - b + u
  con <- function(x) {
    s <- st(x)
    a <- s$a; b <- s$b; u <- s$u
    c(a[k + 1] - a[k] - h / 2 * (F(a[k], b[k], u) + F(a[k + 1], b[k + 1], u)),
      b[k + 1] - b[k] - h / 2 * (a[k] + a[k + 1]))
  }
  con.jac <- function(x) {
    s <- st(x)
    a <- s$a; b <- s$b
    J <- matrix(0, 2L * N, n)
    ## rows 1 .. N: the a-equations; d F / da = 1 - b^2, d F / db = -2 a b - 1
    J[cbind(k, iu)] <- -h
    J[cbind(k, ia)] <- 1 - h / 2 * (1 - b[k + 1]^2)
    J[cbind(k, ib)] <- -h / 2 * (-2 * a[k + 1] * b[k + 1] - 1)
    p <- k[-1]                        # the previous state is a variable from k = 2 on
    J[cbind(p, ia[p - 1])] <- -1 - h / 2 * (1 - b[p]^2)
    J[cbind(p, ib[p - 1])] <- -h / 2 * (-2 * a[p] * b[p] - 1)
    ## rows N+1 .. 2N: the b-equations
    J[cbind(N + k, ib)] <- 1
    J[cbind(N + k, ia)] <- -h / 2
    J[cbind(N + p, ib[p - 1])] <- -1
    J[cbind(N + p, ia[p - 1])] <- -h / 2
    J
  }
  x0 <- c(rep(0, N), rep(control_a0, N), rep(control_b0, N))
  make_problem(sprintf("control_%d", N), n, x0, fn, gr, control_fstar[[key]],
               "nonlinear-eq",
               lower = c(rep(control_lower, N), rep(-Inf, 2L * N)),
               upper = c(rep(control_upper, N), rep(Inf, 2L * N)),
               con = con, con.jac = con.jac, con.lower = 0, con.upper = 0,
               source = paste("van der Pol oscillator, trapezoidal steps;",
                              "f* from solves to high accuracy by several solvers"))
}

## Reference values of the control problems: no closed form, so each is
## the value at which SLSQP (xtol_rel 1e-10, ftol_rel 1e-15) and zefmin
## (scale = FALSE, epsx = 1e-12) end from the start above, with violations
## below 1e-13; the two agree to 2e-14 relative (N = 100) and 2e-13
## (N = 200), zefmin with scale = FALSE and its default tolerances to 3e-10.
control_fstar <- c("100" = 3.178058083778, "200" = 3.175749485627)

large_families <- function(sizes = list(chain = c(50, 100, 200),
                                        charges = c(25, 30, 40, 50),
                                        control = c(100, 200))) {
  gens <- list(chain = family_chain, charges = family_charges,
               control = family_control)
  unknown <- setdiff(names(sizes), names(gens))
  if (length(unknown)) stop("unknown families: ", paste(unknown, collapse = ", "))
  P <- list()
  for (family in names(sizes)) {
    for (s in sizes[[family]]) {
      p <- gens[[family]](s)
      p$family <- family
      P[[p$name]] <- p
    }
  }
  P
}
