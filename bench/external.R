## Problems of kinds met outside the other collections, each written here with
## data and a formulation of our own: the registration of two point sets by a
## unit quaternion, a trip-distribution model with an entropy objective, a
## likelihood whose rate parameter sits at the small end of its box, the
## largest small polygon, a discretised arm motion, a minimiser at a cusp
## where no multipliers exist, and the hanging chain from a V-shaped start.
##
## Needs bench/problems.R (make_problem), bench/units.R (units_meta) and
## bench/families.R (with_fixed_seed, family_chain) sourced first.  `external_problems()`
## returns the collection, named by problem.  Every random draw is made under
## with_fixed_seed(), which leaves the caller's random state as it was.
##
## References: closed forms where there is one (rotation_quaternion,
## entropy_trips, cusp, chain_v), computed here from the data; otherwise
## (rate_small_end, polygon_10, arm_control) the value at which several
## solvers end, each noted beside its problem with how well they agree.

## --------------------------------------------------------------------------
## Registration of point sets
## --------------------------------------------------------------------------
## 30 points of a part, in mm, measured once in its own frame (P) and once in
## the machine's frame (Y = R P + t + noise of 0.2 mm).  Variables
## x = (q, t): a quaternion q = (w, x, y, z) with the one equality
## |q|^2 = 1, and the translation t in mm.  R(q) is the usual homogeneous
## quadratic form, a rotation for unit q.  Objective: the sum of the squared
## distances in mm^2, 8.8e6 at the start q = (1, 0, 0, 0), t = 0, and 2.86
## at the optimum (the noise), so that the judge asks for 3e-13 of the
## start's value.
## f*: the closed form of the least-squares rotation, the unit eigenvector
## of the largest eigenvalue of the 4 x 4 matrix built from the
## cross-covariance of the centred sets (q and -q are the same rotation: the
## one with w > 0 is kept), t* = mean(Y) - R(q*) mean(P); checked against the
## rotation from the SVD of the cross-covariance (Kabsch, with the sign of
## the determinant corrected), which gives the same f* to 1e-13 relative and
## the same rotation to 6e-16.

quat_rot <- function(q) {
  w <- q[1]; x <- q[2]; y <- q[3]; z <- q[4]
  matrix(c(w^2 + x^2 - y^2 - z^2, 2 * (x * y + w * z), 2 * (x * z - w * y),
           2 * (x * y - w * z), w^2 - x^2 + y^2 - z^2, 2 * (y * z + w * x),
           2 * (x * z + w * y), 2 * (y * z - w * x), w^2 - x^2 - y^2 + z^2), 3, 3)
}

## the derivatives of quat_rot(q) by w, x, y and z
quat_rot_d <- function(q) {
  w <- q[1]; x <- q[2]; y <- q[3]; z <- q[4]
  list(2 * matrix(c(w, z, -y, -z, w, x, y, -x, w), 3, 3),
       2 * matrix(c(x, y, z, y, -x, w, z, -w, -x), 3, 3),
       2 * matrix(c(-y, x, -w, x, y, z, w, z, -y), 3, 3),
       2 * matrix(c(-z, w, x, -w, -z, y, x, y, z), 3, 3))
}

rotation_quaternion <- function() {
  np <- 30L
  d <- with_fixed_seed(20270105, list(
    P = matrix(stats::runif(3 * np, 0, 400), 3, np),
    noise = matrix(stats::rnorm(3 * np, sd = 0.2), 3, np)))
  P <- d$P
  axis <- c(1, -2, 2) / 3
  ang <- 110 * pi / 180
  q_true <- c(cos(ang / 2), sin(ang / 2) * axis)
  t_true <- c(250, -120, 40)
  Y <- quat_rot(q_true) %*% P + t_true + d$noise
  fn <- function(x) {
    E <- quat_rot(x[1:4]) %*% P + x[5:7] - Y
    sum(E^2)
  }
  gr <- function(x) {
    E <- quat_rot(x[1:4]) %*% P + x[5:7] - Y
    G <- E %*% t(P)
    c(vapply(quat_rot_d(x[1:4]), function(D) 2 * sum(G * D), 0), 2 * rowSums(E))
  }
  ## the closed form
  pm <- rowMeans(P); ym <- rowMeans(Y)
  S <- (P - pm) %*% t(Y - ym)          # S[a, b] = sum p_a y_b, centred
  N <- matrix(c(
    S[1, 1] + S[2, 2] + S[3, 3], S[2, 3] - S[3, 2], S[3, 1] - S[1, 3], S[1, 2] - S[2, 1],
    S[2, 3] - S[3, 2], S[1, 1] - S[2, 2] - S[3, 3], S[1, 2] + S[2, 1], S[3, 1] + S[1, 3],
    S[3, 1] - S[1, 3], S[1, 2] + S[2, 1], -S[1, 1] + S[2, 2] - S[3, 3], S[2, 3] + S[3, 2],
    S[1, 2] - S[2, 1], S[3, 1] + S[1, 3], S[2, 3] + S[3, 2], -S[1, 1] - S[2, 2] + S[3, 3]),
    4, 4, byrow = TRUE)
  e <- eigen(N, symmetric = TRUE)
  qs <- e$vectors[, 1]
  qs <- qs * sign(qs[1]) / sqrt(sum(qs^2))
  ts <- drop(ym - quat_rot(qs) %*% pm)
  xs <- c(qs, ts)
  make_problem("rotation_quaternion", 7L, c(1, 0, 0, 0, 0, 0, 0), fn, gr, fn(xs),
               "nonlinear-eq", xstar = xs,
               con = function(x) sum(x[1:4]^2),
               con.jac = function(x) matrix(c(2 * x[1:4], 0, 0, 0), 1, 7),
               con.lower = 1, con.upper = 1,
               source = paste("registration of 30 points in mm by a unit quaternion;",
                              "f* in closed form (eigenvector of the largest",
                              "eigenvalue), confirmed by the SVD rotation"))
}

## --------------------------------------------------------------------------
## Trip distribution
## --------------------------------------------------------------------------
## Trips T_ij from 4 origins to 5 destinations (x = T by columns), with the
## trips leaving each origin and arriving at each destination given: 9
## linear equalities, one of them implied by the others (both totals are
## 1100).  Objective: sum T log T + beta sum d_ij T_ij, travel times d in
## minutes and beta = 0.1 per minute, written as a user writes it, so that
## 0 * log(0) is NaN at T_ij = 0 and the gradient log T + 1 + beta d is -Inf
## there; T >= 0.  Start: 55 trips on every pair (the totals' mean, not
## feasible for the rows).  f*: the minimiser has T_ij = a_i b_j
## exp(-beta d_ij), with a, b fixed by the totals; the balancing iteration
## below (alternately scaling rows and columns) runs until the totals hold
## to 1e-14 relative.
entropy_trips <- function() {
  O <- c(400, 250, 300, 150)
  D <- c(300, 200, 250, 150, 200)
  d <- matrix(c( 5, 12, 20, 25, 30,
                14,  6, 11, 19, 24,
                22, 13,  7, 10, 18,
                28, 21, 12,  8,  9), 4, 5, byrow = TRUE)
  cost <- 0.1 * as.vector(d)
  no <- length(O); nd <- length(D)
  n <- no * nd
  A <- rbind(t(sapply(seq_len(no), function(i) as.numeric(row(d) == i))),
             t(sapply(seq_len(nd), function(j) as.numeric(col(d) == j))))
  K <- exp(-0.1 * d)
  a <- rep(1, no); b <- rep(1, nd)
  for (it in 1:10000) {
    a <- O / drop(K %*% b)
    b <- D / drop(t(K) %*% a)
    Ts <- K * outer(a, b)
    if (max(abs(rowSums(Ts) - O) / O) <= 1e-14) break
  }
  xs <- as.vector(Ts)
  fn <- function(x) sum(x * log(x)) + sum(cost * x)
  make_problem("entropy_trips", n, rep(55, n), fn,
               function(x) log(x) + 1 + cost, fn(xs), "linear-eq", xstar = xs,
               lower = 0, A = A, lin.lower = c(O, D), lin.upper = c(O, D),
               source = paste("trip distribution with an entropy objective;",
                              "f* from the balancing iteration to 1e-14"))
}

## --------------------------------------------------------------------------
## A rate at the small end of its box
## --------------------------------------------------------------------------
## Counts of a detector in 51 bins of time, t = 0, 2000, ..., 1e5 s, whose
## rate falls by a loss that grows exponentially in time:
##   mu(t) = a - b (exp(c t) - 1) / c,
## a in counts per bin, b in counts per bin and second, c in 1/s.  The data
## are Poisson draws with a = 1000, b = 3e-3, c = 2e-6.  Objective: half the
## Poisson deviance, sum mu - y - y log(mu / y) (21.6 at the optimum; as
## written it is NaN, not -Inf, where exp(c t) overflows),
## NaN where some mu < 0, which is most of the box c in [1e-6, 1] (at
## a = 1000, b = 3e-3 already from c = 4e-5 on); a in [1, 1e5], b in [0, 1].
## Start: a = 800, b = 2e-3, c = 1e-5.  The fit puts c on its lower bound
## (the draws bend down less than the model does at c = 1e-6), with the
## slope df/dc = 7.4e4 > 0 there, 0.074 over c's size 1e-6.  The variables'
## sizes (1000, 3e-3, 1e-6) are given as xref, so the derivative checks step
## by them and the judge measures bound violations relative to them.
## f* and x*: with c at 1e-6 the model is linear in (a, b), a Poisson
## regression with the identity link, solved by Newton's method to the last
## digit (gradient 1e-11); SLSQP, AUGLAG and zefmin on the problem in units
## of these sizes, from the start above and from (1200, 1e-3, 1e-6),
## (1000, 3e-3, 2e-6), (900, 2e-3, 5e-6), all end at c = 1e-6 and f within
## 2e-13 of it (solnp on the problem as written within 1.2e-6).
rate_small_end <- function() {
  t <- seq(0, 1e5, by = 2000)
  y <- with_fixed_seed(20270106, stats::rpois(length(t),
                                              1000 - 3e-3 * (exp(2e-6 * t) - 1) / 2e-6))
  fn <- function(x) {
    mu <- x[1] - x[2] * (exp(x[3] * t) - 1) / x[3]
    sum(mu - y - y * log(mu / y))
  }
  gr <- function(x) {
    a <- x[1]; b <- x[2]; c <- x[3]
    e <- exp(c * t)
    g <- (e - 1) / c
    mu <- a - b * g
    w <- 1 - y / mu
    c(sum(w), -sum(w * g), -b * sum(w * (t * e / c - g / c)))
  }
  p <- make_problem("rate_small_end", 3L, c(800, 2e-3, 1e-5), fn, gr,
               21.59216500189085, "bounds",
               xstar = c(985.3416415322905, 2.829510317205488e-3, 1e-6),
               lower = c(1, 0, 1e-6), upper = c(1e5, 1, 1),
               source = paste("Poisson likelihood of counts with an accelerating",
                              "loss; f* from Newton's method on (a, b) at c's bound,",
                              "confirmed by SLSQP, AUGLAG and zefmin from four starts"))
  units_meta(p, "magnitudes", xref = c(1000, 3e-3, 1e-6))
}

## --------------------------------------------------------------------------
## The largest small polygon
## --------------------------------------------------------------------------
## 10 vertices in polar coordinates (r_i, theta_i), x = (r, theta); vertex
## 10 is the origin (r_10 = 0 and theta_10 = pi fixed by their bounds), so
## the polygon is the fan of triangles (origin, v_i, v_{i+1}).  Its diameter
## is at most 1: r_i^2 + r_j^2 - 2 r_i r_j cos(theta_i - theta_j) <= 1 for
## the 45 pairs i < j; the angles increase (9 linear rows
## theta_{i+1} - theta_i >= 0); 0 <= r <= 1, 0 <= theta <= pi.  Objective:
## minus the area, -1/2 sum r_{i+1} r_i sin(theta_{i+1} - theta_i).  Start:
## r_i = 4 i (11 - i) / 121, theta_i = pi i / 10, the start of the usual
## formulation of this problem in the literature's collections.
## f*: the largest area of a 10-gon of diameter 1 known is 0.749137 (to its
## six published digits).  SLSQP from the start above and from 7 starts
## moved from it at random (angles and radii by 0.1) ends at
## -0.74913734587783 every time (to 1e-14), zefmin with epsx = 1e-13 from
## the same starts within 1.3e-13 of it, AUGLAG from SLSQP's end 4e-12 below
## it with violations of 3e-11.  The minimiser is not isolated: the polygon
## turns about the origin while its angles stay in [0, pi], so x* below
## (SLSQP's end from the start) is one of a family.
polygon_10 <- function() {
  nv <- 10L
  ir <- seq_len(nv)
  it <- nv + ir
  pr <- utils::combn(nv, 2)
  pi_ <- pr[1, ]; pj <- pr[2, ]
  k <- seq_len(nv - 1L)
  fn <- function(x) {
    r <- x[ir]; th <- x[it]
    -0.5 * sum(r[k + 1] * r[k] * sin(th[k + 1] - th[k]))
  }
  gr <- function(x) {
    r <- x[ir]; th <- x[it]
    s <- sin(th[k + 1] - th[k]); co <- cos(th[k + 1] - th[k])
    g <- numeric(2L * nv)
    g[ir[k]] <- g[ir[k]] - 0.5 * r[k + 1] * s
    g[ir[k + 1]] <- g[ir[k + 1]] - 0.5 * r[k] * s
    g[it[k + 1]] <- g[it[k + 1]] - 0.5 * r[k + 1] * r[k] * co
    g[it[k]] <- g[it[k]] + 0.5 * r[k + 1] * r[k] * co
    g
  }
  con <- function(x) {
    r <- x[ir]; th <- x[it]
    r[pi_]^2 + r[pj]^2 - 2 * r[pi_] * r[pj] * cos(th[pi_] - th[pj])
  }
  con.jac <- function(x) {
    r <- x[ir]; th <- x[it]
    co <- cos(th[pi_] - th[pj]); s <- sin(th[pi_] - th[pj])
    m <- ncol(pr); rows <- seq_len(m)
    J <- matrix(0, m, 2L * nv)
    J[cbind(rows, ir[pi_])] <- 2 * r[pi_] - 2 * r[pj] * co
    J[cbind(rows, ir[pj])] <- 2 * r[pj] - 2 * r[pi_] * co
    J[cbind(rows, it[pi_])] <- 2 * r[pi_] * r[pj] * s
    J[cbind(rows, it[pj])] <- -2 * r[pi_] * r[pj] * s
    J
  }
  A <- matrix(0, nv - 1L, 2L * nv)
  A[cbind(k, it[k + 1])] <- 1
  A[cbind(k, it[k])] <- -1
  make_problem("polygon_10", 2L * nv,
               c(4 * ir * (nv + 1 - ir) / (nv + 1)^2, pi * ir / nv), fn, gr,
               -0.74913734587783, "nonlinear-ineq",
               xstar = c(0.337514142456638, 0.631363514673542, 0.845589895043246,
                         0.922573694773664, 1, 1, 0.888358004750195, 0.675264149775717,
                         0.366056204336825, 0, 0.390994871079092, 0.721511802176854,
                         1.04317665981462, 1.26754198901593, 1.47361128393813,
                         1.7922226798908, 2.1240997480839, 2.46366600265775,
                         2.86034190449698, pi),
               lower = c(rep(0, nv), rep(0, nv)),
               upper = c(rep(1, nv - 1L), 0, rep(pi, nv)),
               A = A, lin.lower = 0, lin.upper = Inf,
               con = con, con.jac = con.jac, con.upper = 1,
               source = paste("largest small polygon of 10 vertices;",
                              "f* the known area 0.749137, confirmed by solvers"))
}

## --------------------------------------------------------------------------
## An arm driven by a motor
## --------------------------------------------------------------------------
## A one-link arm on a DC motor, with angle th (0 hanging down), angular
## velocity om and motor current i; the voltage v is the control:
##   th' = om,  om' = i - sin(th) - 0.2 om,  0.1 i' = v - i - om
## (inertia, torque constant, gravity torque and resistance 1, damping 0.2,
## inductance 0.1).  In T = 3 the arm moves from rest hanging down to rest
## at th = pi/2 (horizontal), with least electrical effort h sum v_k^2.
## N = 30 steps of h = 0.1, the voltage constant on each (v_k on step k),
## the states at t_1 .. t_N the variables beside it; the trapezoidal rule
##   s_k - s_{k-1} - h/2 (F(s_{k-1}, v_k) + F(s_k, v_k)) = 0,  k = 1 .. N,
## and th_N = pi/2, om_N = 0: 120 variables, 92 equalities; |v| <= 1.5.
## Start: v = 0 and every state at rest hanging down.
## f*: zefmin (epsx = 1e-13) from the start ends at 5.175691499463582, SLSQP
## from zefmin's end at 5.175691499463547 (violations below 1e-15), SLSQP and
## zefmin with defaults from the start and from a start moved at random
## (states by 0.3, voltages by up to 1) within 4e-12 of it.  The voltage is
## on its upper bound on 18 of the 30 steps.  x*: SLSQP's end above, to 15
## digits (violation 8e-15).
arm_xstar <- c(
  0.00180622772853829, 0.00965317318926380, 0.02674778157880230,
  0.05399412225021360, 0.09132138000033160, 0.13804378835000500,
  0.19298244303483800, 0.25472512693699101, 0.32185751269003499,
  0.39305364457269998, 0.46711126858803997, 0.54296482809244695,
  0.61968863187427103, 0.69649495294630603, 0.77272893260614794,
  0.84786115300454501, 0.92147843142022701, 0.99327331975948796,
  1.06303278367887000, 1.13062652134624009, 1.19599534373363992,
  1.25913997752734996, 1.31989184995889008, 1.37751928505320009,
  1.43069875165399996, 1.47778172818306008, 1.51697860178782995,
  1.54648251862233010, 1.56469236289712010, 1.57079632679490011,
  0.03612455457076590, 0.12081435464374400, 0.22107781314702499,
  0.32384900028120001, 0.42269615472116101, 0.51175201227231604,
  0.58702108142433296, 0.64783259661873405, 0.69481511844213295,
  0.72910751921116401, 0.75204496109565699, 0.76502622899247597,
  0.76944984664399596, 0.76667657479671802, 0.75800301840011197,
  0.74464138956781800, 0.72770417874583704, 0.70819358803937005,
  0.68699569034823005, 0.66487906299914201, 0.64249738474897200,
  0.62039529112509495, 0.59464215750581095, 0.55790654438046805,
  0.50568278763547403, 0.43597674294568900, 0.34796072914980303,
  0.24211760754009001, 0.12207927795563001, 0.00000000000000000,
  0.73152222907588504, 1.00512080424314010, 1.10492441492115989,
  1.14019717336144999, 1.13121733945303005, 1.06558972415317998,
  0.98893887681884496, 0.91802839959192595, 0.85846022817701995,
  0.81151253017457403, 0.77678668328925105, 0.75323849773370599,
  0.73958747403241099, 0.73448701753056600, 0.73660247477791196,
  0.74465268893666003, 0.75743570687433504, 0.77384598002970995,
  0.79288556721403702, 0.81367027128888902, 0.83543127451359200,
  0.85751286621317502, 0.79094718550292797, 0.65491861150981001,
  0.48490656042778602, 0.29518408761660198, 0.09551256678725700,
  -0.09610272197809730, -0.23213868781465499, -0.18504964483660499,
  1.11534562089921008, 1.22038954643402997, 1.32577230415556002,
  1.43029695929570000, 1.50000000000000000, 1.50000000000000000,
  1.50000000000000000, 1.50000000000000000, 1.50000000000000000,
  1.50000000000000000, 1.50000000000000000, 1.50000000000000000,
  1.50000000000000000, 1.50000000000000000, 1.50000000000000000,
  1.50000000000000000, 1.50000000000000000, 1.50000000000000000,
  1.50000000000000000, 1.50000000000000000, 1.50000000000000000,
  1.50000000000000000, 1.36518306946326007, 1.16317867545638998,
  0.93169520089474500, 0.67115261650159197, 0.38764554242033000,
  0.10312880198417200, -0.11805822798507400, -0.10046548436976500)

arm_control <- function() {
  N <- 30L
  h <- 3 / N
  vmax <- 1.5
  k <- seq_len(N)
  ith <- k; iom <- N + k; ic <- 2L * N + k; iv <- 3L * N + k
  n <- 4L * N
  st <- function(x) list(th = c(0, x[ith]), om = c(0, x[iom]), i = c(0, x[ic]), v = x[iv])
  fn <- function(x) h * sum(x[iv]^2)
  gr <- function(x) { g <- numeric(n); g[iv] <- 2 * h * x[iv]; g }
  con <- function(x) {
    s <- st(x)
    th <- s$th; om <- s$om; cu <- s$i; v <- s$v
    a <- k; b <- k + 1L                      # t_{k-1} and t_k in the state vectors
    c(th[b] - th[a] - h / 2 * (om[a] + om[b]),
      om[b] - om[a] - h / 2 * (cu[a] - sin(th[a]) - 0.2 * om[a] +
                               cu[b] - sin(th[b]) - 0.2 * om[b]),
      cu[b] - cu[a] - h / 2 * 10 * (2 * v - cu[a] - om[a] - cu[b] - om[b]),
      th[N + 1] - pi / 2, om[N + 1])
  }
  con.jac <- function(x) {
    th <- c(0, x[ith])
    J <- matrix(0, 3L * N + 2L, n)
    r1 <- k; r2 <- N + k; r3 <- 2L * N + k
    p <- k[-1]                               # the previous state is a variable from k = 2 on
    ## theta rows
    J[cbind(r1, ith)] <- 1
    J[cbind(r1, iom)] <- -h / 2
    J[cbind(r1[p], ith[p - 1])] <- -1
    J[cbind(r1[p], iom[p - 1])] <- -h / 2
    ## omega rows
    J[cbind(r2, iom)] <- 1 + 0.1 * h
    J[cbind(r2, ic)] <- -h / 2
    J[cbind(r2, ith)] <- h / 2 * cos(th[k + 1])
    J[cbind(r2[p], iom[p - 1])] <- -1 + 0.1 * h
    J[cbind(r2[p], ic[p - 1])] <- -h / 2
    J[cbind(r2[p], ith[p - 1])] <- h / 2 * cos(th[p])
    ## current rows
    J[cbind(r3, ic)] <- 1 + 5 * h
    J[cbind(r3, iom)] <- 5 * h
    J[cbind(r3, iv)] <- -10 * h
    J[cbind(r3[p], ic[p - 1])] <- -1 + 5 * h
    J[cbind(r3[p], iom[p - 1])] <- 5 * h
    ## the end at rest, horizontal
    J[3L * N + 1L, ith[N]] <- 1
    J[3L * N + 2L, iom[N]] <- 1
    J
  }
  make_problem("arm_control", n, numeric(n), fn, gr, 5.175691499463547, "nonlinear-eq",
               xstar = arm_xstar,
               lower = c(rep(-Inf, 3L * N), rep(-vmax, N)),
               upper = c(rep(Inf, 3L * N), rep(vmax, N)),
               con = con, con.jac = con.jac, con.lower = 0, con.upper = 0,
               source = paste("arm on a DC motor moved to the horizontal,",
                              "trapezoidal steps; f* from solves by several solvers"))
}

## --------------------------------------------------------------------------
## A minimiser at a cusp
## --------------------------------------------------------------------------
## min -x1 subject to (1 - x1)^3 - (x2 - 2) >= 0 and (1 - x1)^3 + (x2 - 2) >= 0.
## The feasible set is |x2 - 2| <= (1 - x1)^3, which forces x1 <= 1; its tip,
## the cusp x* = (1, 2), is the only minimiser, f* = -1.  There both
## constraints are active with gradients (0, -1) and (0, 1), and the
## objective's gradient (-1, 0) is no combination of them: no multipliers
## exist (the constraint qualification fails).  Start (-1, 1), feasible.
## Past the tip both constraints are violated by only (x1 - 1)^3: a point
## with x1 = 1 + 1e-2 violates them by 1e-6 and is 1e-2 below f*, so only an
## end very near the feasible set's tip is solved by the judge's rule.
cusp <- function() {
  make_problem("cusp", 2L, c(-1, 1), function(x) -x[1], function(x) c(-1, 0),
               -1, "degenerate", xstar = c(1, 2),
               con = function(x) c((1 - x[1])^3 - (x[2] - 2), (1 - x[1])^3 + (x[2] - 2)),
               con.jac = function(x) {
                 d <- -3 * (1 - x[1])^2
                 matrix(c(d, d, -1, 1), 2, 2)
               },
               con.lower = 0,
               source = "minimiser at a cusp without multipliers (closed form)")
}

## --------------------------------------------------------------------------
## The hanging chain from a V
## --------------------------------------------------------------------------
## family_chain(200) of families.R, started from the V of two straight
## halves, each of 100 links of the chain, from the ends (0, 0) and (1, 0) down
## to the middle joint at (1/2, -sqrt(3)/2): feasible, every link of its
## length, but far from the catenary.  Same f* as chain_200.
chain_v <- function() {
  p <- family_chain(200)
  links <- 200L
  j <- seq_len(links - 1L)
  half <- links %/% 2L
  s <- ifelse(j <= half, j / half, (links - j) / half)   # 0 at the ends, 1 at the middle
  x0 <- numeric(p$n)
  x0[2L * j - 1L] <- j / links
  x0[2L * j] <- -sqrt(3) / 2 * s
  p$name <- "chain_v"
  p$x0 <- x0
  p$source <- paste("hanging chain of 200 links from a V-shaped start;",
                    "f* of chain_200 (equilibrium of forces)")
  p
}

external_problems <- function() {
  P <- list(rotation_quaternion(), entropy_trips(), rate_small_end(), polygon_10(),
            arm_control(), cusp(), chain_v())
  names(P) <- vapply(P, `[[`, "", "name")
  P
}
