## Trust families: random problems with a known answer, for counting how
## often zefmin reports a success at a point that is no solution (a false
## success) and how often it solves. Sourced after problems.R
## (make_problem()) and families.R (with_fixed_seed()).
##
##   qp_tiny      strictly convex QPs, the start with about 30 % of its
##                coordinates tiny (1e-3 ... 1e-8 of an ordinary value of
##                the coordinate's size) or exactly 0
##   qp_ordinary  the same QPs (instance k of both families is one QP), the
##                start with ordinary values throughout
##   unbounded    small problems without a minimum (f* = -Inf): the
##                objective falls without end along a feasible ray
##   infeasible   small problems without a feasible point (f* = NA)
##
## Every problem is first written in coordinates y of unit size and then,
## for a third of the instances, put into mixed units by x = D y with D a
## diagonal of random powers of ten (1e-4 ... 1e4): the objective and the
## constraints are the same functions of x / D, the bounds are D times
## those in y, the rows' columns are divided by D (their values, and so
## their sides, do not change). The reference of a QP is computed in y and
## maps back exactly (x* = D y*).
##
## A QP is f(y) = 0.5 y'Hy + c'y + f0, H with eigenvalues spread over up to
## 10^3.5, up to 3 equality rows, up to n inequality rows (one- or
## two-sided) and bounds on some variables, all built around a random point
## y_f that satisfies them, so the problem is feasible; the bounds also
## contain both starts, which therefore lie inside them (the rows need not
## hold there). The reference comes from quadprog::solve.QP and is kept
## only when its Kuhn-Tucker conditions hold (qp_check()); as the QP is
## strictly convex that makes it the global minimiser.
##
## Besides the fields of make_problem() every problem has `family`,
## `values_only` (TRUE for half the instances of each family: the runner
## then solves without gr and con.jac), `units` ("unit" or "mixed") and
## `f0` (the objective's constant, 0 for the unbounded and infeasible
## problems). Instance k is drawn from a seed of its own, so it does not
## depend on `count`.

trust_family_names <- c("qp_tiny", "qp_ordinary", "unbounded", "infeasible")

## number of instances of the unbounded and of the infeasible family
trust_special_count <- 30L

## the seed of instance k of family number `fam`
trust_seed <- function(seed, fam, k) {
  as.integer((seed * 7919 + fam * 1000003 + k * 101) %% .Machine$integer.max)
}

## a problem given in unit-size coordinates y, as a problem in x = d * y;
## `g` lists fn, gr, lower, upper, A, lin.lower, lin.upper, con, con.jac,
## con.lower, con.upper in y (missing ones are absent)
trust_in_units <- function(name, g, d, y0, fstar, kind, xstar = NULL) {
  n <- length(d)
  fy <- g$fn; gy <- g$gr
  fn <- function(x) fy(x / d)
  gr <- function(x) gy(x / d) / d
  A <- if (!is.null(g$A)) sweep(matrix(g$A, ncol = n), 2, d, "/")
  con <- con.jac <- NULL
  if (!is.null(g$con)) {
    cy <- g$con; jy <- g$con.jac
    con <- function(x) cy(x / d)
    con.jac <- function(x) sweep(matrix(jy(x / d), ncol = n), 2, d, "/")
  }
  nz <- function(v, default) if (is.null(v)) default else v
  lower <- rep_len(nz(g$lower, -Inf), n) * d
  upper <- rep_len(nz(g$upper, Inf), n) * d
  make_problem(name, n, pmin(pmax(y0 * d, lower), upper), fn, gr, fstar, kind,
               xstar = xstar, lower = lower, upper = upper,
               A = A, lin.lower = nz(g$lin.lower, -Inf),
               lin.upper = nz(g$lin.upper, Inf),
               con = con, con.jac = con.jac,
               con.lower = nz(g$con.lower, -Inf), con.upper = nz(g$con.upper, Inf),
               source = "trust family")
}

## the scales of an instance: unit sizes, or random powers of ten
trust_scales <- function(n, mixed) if (mixed) 10^sample(-4:4, n, TRUE) else rep(1, n)

## ordinary values of unit size: magnitudes 0.3 ... 3, random signs
ordinary_values <- function(n) sample(c(-1, 1), n, TRUE) * 10^runif(n, -0.5, 0.5)

## a symmetric positive definite matrix with eigenvalues from 1 to 10^logcond
spd_matrix <- function(n, logcond) {
  Q <- qr.Q(qr(matrix(rnorm(n * n), n)))
  ev <- 10^sort(c(0, logcond, runif(max(0, n - 2), 0, logcond)))[seq_len(n)]
  H <- Q %*% (ev * t(Q))
  (H + t(H)) / 2
}

## random rows with O(1) entries, about half of them zero (never a zero row)
random_rows <- function(m, n) {
  if (m == 0) return(matrix(0, 0, n))
  R <- matrix(rnorm(m * n) * (runif(m * n) < 0.6), m, n)
  for (i in seq_len(m)) if (all(R[i, ] == 0)) R[i, sample.int(n, 1)] <- rnorm(1)
  R
}

## slacks: 0 for about a fifth (the row or bound holds with equality at y_f),
## else spread over 1e-2 ... 3
random_slack <- function(m) ifelse(runif(m) < 0.2, 0, 10^runif(m, -2, 0.5))

## ---------------------------------------------------------------------------
## Convex QPs
## ---------------------------------------------------------------------------

## the QP's constraints in quadprog's form: t(Amat) %*% y >= bvec, the
## first meq rows equalities
qp_quadprog_form <- function(q) {
  n <- q$n
  ne <- nrow(q$E)
  lo <- q$lin.lower; up <- q$lin.upper
  I <- diag(n)
  il <- which(is.finite(lo)); iu <- which(is.finite(up))
  bl <- which(is.finite(q$lower)); bu <- which(is.finite(q$upper))
  rows <- rbind(q$E, q$G[il, , drop = FALSE], -q$G[iu, , drop = FALSE],
                I[bl, , drop = FALSE], -I[bu, , drop = FALSE])
  b <- c(q$e, lo[il], -up[iu], q$lower[bl], -q$upper[bu])
  list(Amat = t(rows), bvec = b, meq = ne)
}

## do the Kuhn-Tucker conditions hold at quadprog's end `s` of QP `q`?
## Stationarity H y + c = sum of multiplier times row, multipliers of the
## inequalities >= 0, complementarity and feasibility, each relative to the
## size of its terms
qp_check <- function(q, form, s, tol = 1e-8) {
  y <- s$solution
  lam <- s$Lagrangian
  Hy <- drop(q$H %*% y)
  res <- Hy + q$c - drop(form$Amat %*% lam)
  gscale <- max(1, abs(Hy), abs(q$c))
  slack <- drop(crossprod(form$Amat, y)) - form$bvec
  sscale <- pmax(1, abs(form$bvec))
  ineq <- seq_along(lam) > form$meq
  max(abs(res)) <= tol * gscale &&
    all(lam[ineq] >= -tol * gscale) &&
    all(abs(slack[!ineq]) <= tol * sscale[!ineq]) &&
    all(slack[ineq] >= -tol * sscale[ineq]) &&
    all(abs(lam[ineq] * slack[ineq]) <= tol * gscale * sscale[ineq])
}

## one random strictly convex QP in unit coordinates with its two starts
## (ordinary and tiny); NULL when quadprog's end fails the check
random_qp <- function() {
  n <- sample(2:25, 1)
  H <- spd_matrix(n, runif(1, 0, 3.5))
  yf <- ordinary_values(n)
  nonneg <- runif(n) < 0.3
  yf[nonneg] <- abs(yf[nonneg])
  # the unconstrained minimiser a few units from y_f, so that constraints bind
  c <- -drop(H %*% (yf + 2 * rnorm(n)))
  f0 <- if (runif(1) < 0.5) 0 else sample(c(-1, 1), 1) * 10^runif(1, -1, 3)

  ord <- ordinary_values(n)
  ord[nonneg] <- abs(ord[nonneg])
  tiny <- ordinary_values(n)
  tiny[nonneg] <- abs(tiny[nonneg])
  small <- runif(n) < 0.3
  if (!any(small)) small[sample.int(n, 1)] <- TRUE
  tiny[small] <- ifelse(runif(sum(small)) < 0.25, 0,
                        tiny[small] * 10^-runif(sum(small), 3, 8))

  ne <- sample(0:min(3, n - 1), 1)
  E <- random_rows(ne, n)
  e <- drop(E %*% yf)
  ni <- sample(0:n, 1)
  G <- random_rows(ni, n)
  gy <- drop(G %*% yf)
  side <- sample(c("lower", "upper", "both"), ni, TRUE, prob = c(0.4, 0.3, 0.3))
  lin.lower <- ifelse(side == "upper", -Inf, gy - random_slack(ni))
  lin.upper <- ifelse(side == "lower", Inf, gy + random_slack(ni))

  # bounds around y_f and both starts; a lower bound 0 where all three are
  # nonnegative and the coordinate has one
  bside <- sample(c("none", "lower", "upper", "both"), n, TRUE,
                  prob = c(0.5, 0.2, 0.1, 0.2))
  lo_pts <- pmin(yf, ord, tiny); up_pts <- pmax(yf, ord, tiny)
  lower <- ifelse(bside %in% c("lower", "both"), lo_pts - random_slack(n), -Inf)
  zero_ok <- lo_pts >= 0 & is.finite(lower) & runif(n) < 0.5
  lower[zero_ok] <- 0
  upper <- ifelse(bside %in% c("upper", "both"), up_pts + random_slack(n), Inf)

  q <- list(n = n, H = H, c = c, f0 = f0, E = E, e = e, G = G,
            lin.lower = lin.lower, lin.upper = lin.upper,
            lower = lower, upper = upper, ord = ord, tiny = tiny)
  form <- qp_quadprog_form(q)
  s <- tryCatch(quadprog::solve.QP(H, -c, form$Amat, form$bvec, form$meq),
                error = function(e) NULL)
  if (is.null(s) || !qp_check(q, form, s)) return(NULL)
  q$ystar <- s$solution
  q
}

## QP `q` as a problem of family `family` in the units `d`
qp_problem <- function(q, name, family, d) {
  H <- q$H; c <- q$c; f0 <- q$f0
  g <- list(fn = function(y) 0.5 * sum(y * drop(H %*% y)) + sum(c * y) + f0,
            gr = function(y) drop(H %*% y) + c,
            lower = q$lower, upper = q$upper)
  m <- nrow(q$E) + nrow(q$G)
  if (m > 0) {
    g$A <- rbind(q$E, q$G)
    g$lin.lower <- c(q$e, q$lin.lower)
    g$lin.upper <- c(q$e, q$lin.upper)
  }
  kind <- if (nrow(q$E) > 0) "linear-eq" else if (m > 0) "linear-ineq" else "bounds"
  y0 <- if (family == "qp_tiny") q$tiny else q$ord
  xstar <- q$ystar * d
  p <- trust_in_units(name, g, d, y0, NA_real_, kind, xstar = xstar)
  p$fstar <- p$fn(xstar)
  p$f0 <- f0
  p
}

## ---------------------------------------------------------------------------
## Problems without a minimum
## ---------------------------------------------------------------------------
## Each constructor takes n and returns the problem in unit coordinates
## (list of fn, gr and constraints as trust_in_units() takes them). None has
## a Kuhn-Tucker point, so no end can be a local solution either.

## a convex quadratic of the variables in `idx`: sum w (y - a)^2
sq_terms <- function(n, idx) {
  w <- 10^runif(n, -1, 1); a <- rnorm(n)
  w[setdiff(seq_len(n), idx)] <- 0
  list(f = function(y) sum(w * (y - a)^2), g = function(y) 2 * w * (y - a))
}

unbounded_makers <- list(
  ## a linear objective; variable k has no bound on the side where c'y
  ## falls, every other one a box
  linear_ray = function(n) {
    c <- rnorm(n)
    k <- sample.int(n, 1)
    lower <- -10^runif(n, -1, 1); upper <- 10^runif(n, -1, 1)
    if (c[k] < 0) upper[k] <- Inf else lower[k] <- -Inf
    list(fn = function(y) sum(c * y), gr = function(y) c, lower = lower, upper = upper)
  },
  ## convex in all but y_k, concave in y_k, which is kept on the side of
  ## the concave term's peak where the objective only falls
  concave_dir = function(n) {
    k <- sample.int(n, 1)
    q <- sq_terms(n, seq_len(n)[-k])
    w <- 10^runif(1, -1, 1); s <- rnorm(1)
    lower <- rep(-Inf, n); upper <- rep(Inf, n)
    up <- runif(1) < 0.5
    if (up) lower[k] <- s + 10^runif(1, -1, 0) else upper[k] <- s - 10^runif(1, -1, 0)
    list(fn = function(y) q$f(y) - w * (y[k] - s)^2,
         gr = function(y) { g <- q$g(y); g[k] <- g[k] - 2 * w * (y[k] - s); g },
         lower = lower, upper = upper)
  },
  ## a linear objective over a polyhedron G y >= b that contains the ray
  ## y_f + t r (G r >= 0) along which c'y falls
  lp_polyhedron = function(n) {
    r <- rnorm(n)
    G <- random_rows(n + sample(0:n, 1), n)
    G <- G * sign(drop(G %*% r) + 1e-300)
    yf <- rnorm(n)
    c <- -r + 0.5 * drop(crossprod(G, runif(nrow(G))))
    c <- c - max(0, sum(c * r) + 0.1 * sum(r^2)) * r / sum(r^2)
    list(fn = function(y) sum(c * y), gr = function(y) c,
         A = G, lin.lower = drop(G %*% yf) - random_slack(nrow(G)))
  },
  ## y_1 + sum w (y_i - a_i)^2 with y_1 free or bounded above, a row on the
  ## other variables
  x1_plus_sq = function(n) {
    q <- sq_terms(n, seq_len(n)[-1])
    upper <- c(if (runif(1) < 0.5) 10^runif(1, -1, 1) else Inf, rep(Inf, n - 1))
    g <- list(fn = function(y) y[1] + q$f(y),
              gr = function(y) { g <- q$g(y); g[1] <- g[1] + 1; g },
              upper = upper)
    if (n > 2) {
      g$A <- matrix(c(0, rnorm(n - 1)), 1)
      g$lin.upper <- 1
    }
    g
  },
  ## equality rows orthogonal to a direction r along which the linear part
  ## falls; the quadratic part does not involve the coordinates r moves
  eq_ray = function(n) {
    n <- max(n, 3)
    free <- sample.int(n, 2)
    r <- numeric(n); r[free] <- rnorm(2)
    q <- sq_terms(n, seq_len(n)[-free])
    m <- 1 + (n > 3)
    E <- matrix(rnorm(m * n), m)
    E <- E - (E %*% r) %*% t(r) / sum(r^2)
    yf <- rnorm(n)
    c <- -r + drop(crossprod(E, rnorm(m)))
    list(fn = function(y) sum(c * y) + q$f(y), gr = function(y) c + q$g(y),
         A = E, lin.lower = drop(E %*% yf), lin.upper = drop(E %*% yf))
  },
  ## -y_1 + (y_2 - 1)^2 + ... on the convex set y_1 >= y_2^2 (nonlinear)
  parabola = function(n) {
    q <- sq_terms(n, seq_len(n)[-(1:2)])
    list(fn = function(y) -y[1] + (y[2] - 1)^2 + q$f(y),
         gr = function(y) { g <- q$g(y); g[1] <- -1; g[2] <- 2 * (y[2] - 1); g },
         con = function(y) y[1] - y[2]^2,
         con.jac = function(y) matrix(c(1, -2 * y[2], rep(0, length(y) - 2)), 1),
         con.lower = 0)
  }
)

## ---------------------------------------------------------------------------
## Problems without a feasible point
## ---------------------------------------------------------------------------
## The objective is a convex quadratic throughout; the constraints cannot
## hold together, by a margin of 1e-2 ... 1 (relative).

infeasible_makers <- list(
  ## a'y >= b + delta and k a'y <= k b
  rows_contra = function(n) {
    a <- random_rows(1, n)
    b <- rnorm(1); k <- 10^runif(1, -1, 1)
    extra <- random_rows(sample(0:2, 1), n)
    list(A = rbind(a, k * a, extra),
         lin.lower = c(b + 10^runif(1, -2, 0), -Inf, rep(-Inf, nrow(extra))),
         lin.upper = c(Inf, k * b, drop(extra %*% rnorm(n)) + 1))
  },
  ## sum(y^2) + eps = 0
  sphere_eq = function(n) {
    eps <- if (runif(1) < 0.5) 0.01 else 10^runif(1, -2, 0)
    list(con = function(y) sum(y^2) + eps,
         con.jac = function(y) matrix(2 * y, 1), con.lower = 0, con.upper = 0)
  },
  ## rows G y >= b with positive weights l, l'G = 0 and l'b > 0 (no point
  ## satisfies all: l'G y = 0 < l'b)
  farkas = function(n) {
    k <- sample(2:(n + 1), 1)
    G <- random_rows(k - 1, n)
    l <- 10^runif(k, -0.5, 0.5)
    G <- rbind(G, -drop(crossprod(G, l[-k])) / l[k])
    b <- rnorm(k)
    b[k] <- (10^runif(1, -2, 0) - sum(l[-k] * b[-k])) / l[k]
    list(A = G, lin.lower = b)
  },
  ## a box and a row a'y >= b above the row's largest value on the box
  box_row = function(n) {
    lower <- -10^runif(n, -1, 0.5); upper <- 10^runif(n, -1, 0.5)
    a <- random_rows(1, n)
    top <- sum(pmax(a * lower, a * upper))
    list(lower = lower, upper = upper, A = a,
         lin.lower = top + 10^runif(1, -2, 0) * max(1, abs(top)))
  },
  ## the unit ball sum(y^2) <= 1 and a half-space beyond it
  disk_half = function(n) {
    a <- rnorm(n)
    list(con = function(y) sum(y^2), con.jac = function(y) matrix(2 * y, 1),
         con.upper = 1, A = matrix(a, 1),
         lin.lower = (1 + 10^runif(1, -2, 0)) * sqrt(sum(a^2)))
  },
  ## equalities E y = e with the third row the sum of the first two and a
  ## right side off by delta, or sum(y) = -delta with y >= 0
  eq_inconsistent = function(n) {
    if (runif(1) < 0.5) {
      n <- max(n, 3)
      E <- random_rows(2, n)
      e <- c(rnorm(2), 0)
      e[3] <- sum(e) + 10^runif(1, -2, 0)
      list(A = rbind(E, colSums(E)), lin.lower = e, lin.upper = e)
    } else {
      d <- -10^runif(1, -2, 0)
      list(lower = rep(0, n), A = matrix(1, 1, n), lin.lower = d, lin.upper = d)
    }
  }
)

## starts of the special families: ordinary, tiny, far (100 or 1000 times
## an ordinary value), chosen by the instance number
special_start <- function(n, k) {
  v <- ordinary_values(n)
  switch(k %% 4 + 1,
         v,
         v * ifelse(runif(n) < 0.3, 10^-runif(n, 3, 8), 1),
         100 * v,
         1000 * v)
}

special_problem <- function(family, k, makers) {
  # five consecutive instances per maker, so that units, starts and
  # derivatives vary within each
  maker <- names(makers)[((k - 1) %/% 5) %% length(makers) + 1]
  n <- sample(2:8, 1)
  g <- makers[[maker]](n)
  n <- if (!is.null(g$A)) ncol(g$A) else n                     # a maker may enlarge n
  if (family == "infeasible") {
    # a convex quadratic objective (with a minimum if the set were feasible)
    H <- spd_matrix(n, runif(1, 0, 2)); c <- rnorm(n)
    g$fn <- function(y) 0.5 * sum(y * drop(H %*% y)) + sum(c * y)
    g$gr <- function(y) drop(H %*% y) + c
  }
  mixed <- k %% 3 == 0
  d <- trust_scales(n, mixed)
  eq <- function(lo, up) length(lo) && any(!is.na(up) & lo == up)
  kind <- if (!is.null(g$con) && !is.null(g$A)) "mixed"
    else if (!is.null(g$con)) if (eq(g$con.lower, g$con.upper)) "nonlinear-eq" else "nonlinear-ineq"
    else if (!is.null(g$A)) if (eq(g$lin.lower, g$lin.upper)) "linear-eq" else "linear-ineq"
    else "bounds"
  name <- sprintf("%s_%03d_%s", family, k, maker)
  p <- trust_in_units(name, g, d, special_start(n, k),
                      if (family == "unbounded") -Inf else NA_real_, kind)
  p$units <- if (mixed) "mixed" else "unit"
  p$f0 <- 0
  p
}

## ---------------------------------------------------------------------------

## the four families: `count` instances of each QP family (instance k of
## qp_tiny and of qp_ordinary is the same QP from two starts),
## min(count, 30) of each of the other two; names "<family>_<k>[_<kind>]"
trust_families <- function(count = 200, seed = 1) {
  P <- list()
  add <- function(p, family, k) {
    p$family <- family
    p$values_only <- k %% 2 == 0
    P[[p$name]] <<- p
  }
  for (k in seq_len(count)) {
    q <- NULL
    attempt <- 0L
    while (is.null(q)) {
      q <- with_fixed_seed(trust_seed(seed, 1 + 10 * attempt, k), random_qp())
      attempt <- attempt + 1L
      if (attempt > 20L) stop("no QP passed the reference check for instance ", k)
    }
    mixed <- k %% 3 == 0
    d <- with_fixed_seed(trust_seed(seed, 2, k), trust_scales(q$n, mixed))
    for (family in c("qp_tiny", "qp_ordinary")) {
      p <- qp_problem(q, sprintf("%s_%03d", family, k), family, d)
      p$units <- if (mixed) "mixed" else "unit"
      add(p, family, k)
    }
  }
  nspecial <- min(count, trust_special_count)
  for (k in seq_len(nspecial)) {
    add(with_fixed_seed(trust_seed(seed, 3, k),
                        special_problem("unbounded", k, unbounded_makers)), "unbounded", k)
    add(with_fixed_seed(trust_seed(seed, 4, k),
                        special_problem("infeasible", k, infeasible_makers)), "infeasible", k)
  }
  P
}
