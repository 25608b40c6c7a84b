## Problems as users write them: engineering designs in their natural units,
## objectives and constraints whose sizes range from 1e-8 to 1e8, variables of
## very different magnitudes, logarithmic and entropy objectives that are
## undefined at their bounds, a mean-variance portfolio whose objective is of
## size 1e-4, badly scaled bound-only problems and far infeasible starts.
##
## Needs bench/problems.R (make_problem, problem_set, scalable_problems)
## sourced first.  `units_problems()` returns the collection, named by
## problem.  Every problem has the fields of problems.R and in addition
##   group        what the problem stands for: "design", "scales",
##                "magnitudes", "powers", "log", "portfolio", "far-start"
##   values.only  TRUE where the user would give values only (no gr, no
##                con.jac): the runner's "as users call it" view then uses
##                zefmin with differences; the analytic derivatives are
##                written all the same, for the checks and the other runs
##   fref, xref, lin.ref, con.ref
##                the natural size of the objective, of each variable, of
##                each linear row and of each nonlinear constraint (default
##                1).  The solved rule of the classical set,
##                |f - f*| <= 1e-6 max(1, |f*|) and violation <= 1e-6, is
##                applied to the problem divided by these sizes:
##                |f - f*| <= 1e-6 max(fref, |f*|), and each bound, row and
##                constraint violation divided by its size is <= 1e-6.  A
##                rescaled classical problem so gets exactly the rule of its
##                original; a stress limit of 30000 psi is judged relative
##                to 30000 psi; a 1e-4 objective relative to 1e-4.
##
## Where each f* comes from is in `source` and in bench/README.md;
## bench/verify_optima.R runs several solvers from several starts and
## reports what they reach against the stated f*.

## fill in the reference sizes and the grouping of a problem
units_meta <- function(p, group, values.only = FALSE, fref = 1, xref = 1,
                       lin.ref = 1, con.ref = 1) {
  p$group <- group
  p$values.only <- values.only
  p$fref <- fref
  p$xref <- rep_len(as.numeric(xref), p$n)
  p$lin.ref <- rep_len(as.numeric(lin.ref), n_lin(p))
  p$con.ref <- rep_len(as.numeric(con.ref), n_con(p))
  p
}

## A classical problem in other units.  The user's variables are
## y = xs * x (xs > 0, elementwise), the objective is fs * f, constraint i is
## cs[i] * c_i and linear row i is ls[i] * (A x)_i, bounds moved alike.
## Gradients follow by the chain rule, f* = fs * f*, and the reference sizes
## are the factors, so the solved rule is exactly the original's.
rescaled <- function(p, name, fs = 1, cs = 1, ls = 1, xs = 1, x0 = NULL,
                     group = "scales", source) {
  n <- p$n
  xs <- rep_len(xs, n)
  cs <- rep_len(cs, n_con(p))
  ls <- rep_len(ls, n_lin(p))
  fn0 <- p$fn; gr0 <- p$gr; con0 <- p$con; jac0 <- p$con.jac
  q <- make_problem(
    name, n, if (is.null(x0)) xs * p$x0 else x0,
    function(y) fs * fn0(y / xs),
    function(y) fs * gr0(y / xs) / xs,
    fs * p$fstar, p$kind,
    xstar = if (!is.null(p$xstar)) xs * p$xstar,
    lower = xs * p$lower, upper = xs * p$upper,
    A = if (!is.null(p$A)) sweep(ls * p$A, 2, xs, "/"),
    lin.lower = ls * p$lin.lower, lin.upper = ls * p$lin.upper,
    con = if (!is.null(con0)) function(y) cs * con0(y / xs),
    con.jac = if (!is.null(con0)) function(y) sweep(cs * jac0(y / xs), 2, xs, "/"),
    con.lower = cs * p$con.lower, con.upper = cs * p$con.upper,
    source = source)
  units_meta(q, group, fref = fs, xref = xs, lin.ref = ls, con.ref = cs)
}

## the same problem from another start point
far_start <- function(p, name, x0, source) {
  p$name <- name
  p$x0 <- as.numeric(x0)
  p$source <- source
  units_meta(p, "far-start")
}

## --------------------------------------------------------------------------
## Engineering designs in natural units
## --------------------------------------------------------------------------

## Welded beam (Ragsdell and Phillips 1976, in the form of Coello 2000):
## h, l, t, b in inches; shear stress and bending stress in psi, deflection
## in inches, buckling load in lb.  Values only.
welded_beam <- function() {
  P <- 6000; L <- 14; E <- 30e6; G <- 12e6
  kc <- 4.013 * E / (6 * L^2)            # buckling load = kc t b^3 (1 - cc t)
  cc <- sqrt(E / (4 * G)) / (2 * L)
  parts <- function(x) {
    h <- x[1]; l <- x[2]; t <- x[3]
    s <- (h + t) / 2
    a <- P / (sqrt(2) * h * l)                       # primary shear
    R <- sqrt(l^2 / 4 + s^2)
    M <- P * (L + l / 2)
    Q <- l^2 / 12 + s^2
    J <- 2 * sqrt(2) * h * l * Q
    bb <- M * R / J                                  # torsional shear
    T <- a^2 + a * bb * l / R + bb^2
    list(a = a, R = R, M = M, J = J, Q = Q, s = s, bb = bb, T = T)
  }
  cost <- function(x) 1.10471 * x[1]^2 * x[2] + 0.04811 * x[3] * x[4] * (14 + x[2])
  con <- function(x) {
    q <- parts(x); t <- x[3]; b <- x[4]
    c(sqrt(q$T),                                     # shear stress, psi
      6 * P * L / (b * t^2),                         # bending stress, psi
      4 * P * L^3 / (E * t^3 * b),                   # deflection, in
      kc * t * b^3 * (1 - cc * t),                   # buckling load, lb
      0.10471 * x[1]^2 + 0.04811 * t * b * (14 + x[2]))
  }
  con.jac <- function(x) {
    q <- parts(x); h <- x[1]; l <- x[2]; t <- x[3]; b <- x[4]
    da <- q$a * c(-1 / h, -1 / l, 0, 0)
    dR <- c(q$s / 2, l / 4, q$s / 2, 0) / q$R
    dM <- c(0, P / 2, 0, 0)
    dQ <- c(q$s, l / 6, q$s, 0)
    dJ <- 2 * sqrt(2) * (c(l, h, 0, 0) * q$Q + h * l * dQ)
    dbb <- q$bb * (dM / q$M + dR / q$R - dJ / q$J)
    dl <- c(0, 1, 0, 0)
    dT <- 2 * q$a * da + 2 * q$bb * dbb +
      (da * q$bb * l + q$a * dbb * l + q$a * q$bb * dl) / q$R -
      q$a * q$bb * l * dR / q$R^2
    sig <- 6 * P * L / (b * t^2)
    del <- 4 * P * L^3 / (E * t^3 * b)
    rbind(dT / (2 * sqrt(q$T)),
          sig * c(0, 0, -2 / t, -1 / b),
          del * c(0, 0, -3 / t, -1 / b),
          c(0, 0, kc * b^3 * (1 - 2 * cc * t), 3 * kc * t * b^2 * (1 - cc * t)),
          c(0.20942 * h, 0.04811 * t * b, 0.04811 * b * (14 + l), 0.04811 * t * (14 + l)))
  }
  p <- make_problem(
    "welded_beam", 4, c(1, 1, 1, 1), cost,
    function(x) c(2.20942 * x[1] * x[2], 1.10471 * x[1]^2 + 0.04811 * x[3] * x[4],
                  0.04811 * x[4] * (14 + x[2]), 0.04811 * x[3] * (14 + x[2])),
    1.724852309, "nonlinear-ineq",
    xstar = c(0.2057296398, 3.470488666, 9.036623911, 0.2057296398),
    lower = c(0.125, 0.1, 0.1, 0.1), upper = c(2, 10, 10, 2),
    A = matrix(c(1, 0, 0, -1), 1), lin.upper = 0,
    con = con, con.jac = con.jac,
    con.lower = c(-Inf, -Inf, -Inf, P, -Inf),
    con.upper = c(13600, 30000, 0.25, Inf, 5),
    source = "welded beam, Ragsdell & Phillips 1976 / Coello 2000")
  units_meta(p, "design", values.only = TRUE,
             con.ref = c(13600, 30000, 0.25, P, 5))
}

## Pressure vessel (Sandgren 1990; Kannan and Kramer 1994), continuous:
## shell and head thickness, radius and length in inches, volume in cubic
## inches (at least 1296000), cost in dollars.
pressure_vessel <- function() {
  p <- make_problem(
    "pressure_vessel", 4, c(1, 1, 10, 10),
    function(x) 0.6224 * x[1] * x[3] * x[4] + 1.7781 * x[2] * x[3]^2 +
      3.1661 * x[1]^2 * x[4] + 19.84 * x[1]^2 * x[3],
    function(x) c(0.6224 * x[3] * x[4] + 6.3322 * x[1] * x[4] + 39.68 * x[1] * x[3],
                  1.7781 * x[3]^2,
                  0.6224 * x[1] * x[4] + 3.5562 * x[2] * x[3] + 19.84 * x[1]^2,
                  0.6224 * x[1] * x[3] + 3.1661 * x[1]^2),
    5885.332774, "nonlinear-ineq",
    xstar = c(0.7781686414, 0.3846491626, 40.31961872, 200),
    lower = c(0, 0, 10, 10), upper = c(99, 99, 200, 200),
    A = rbind(c(-1, 0, 0.0193, 0), c(0, -1, 0.00954, 0)), lin.upper = 0,
    con = function(x) pi * x[3]^2 * x[4] + 4 / 3 * pi * x[3]^3,
    con.jac = function(x) matrix(c(0, 0, 2 * pi * x[3] * x[4] + 4 * pi * x[3]^2,
                                   pi * x[3]^2), 1),
    con.lower = 1296000,
    source = "pressure vessel, Sandgren 1990 (continuous)")
  units_meta(p, "design", con.ref = 1296000)
}

## Tension/compression spring (Belegundu 1982; Arora 1989): wire diameter d
## and coil diameter D in inches, N active coils; weight of size 1e-2.
spring <- function() {
  k2 <- 12566
  p <- make_problem(
    "spring", 3, c(0.2, 1, 10),
    function(x) (x[3] + 2) * x[2] * x[1]^2,
    function(x) c(2 * (x[3] + 2) * x[2] * x[1], (x[3] + 2) * x[1]^2, x[2] * x[1]^2),
    0.01266523279, "nonlinear-ineq",
    xstar = c(0.0516890631, 0.3567177883, 11.28896291),
    lower = c(0.05, 0.25, 2), upper = c(2, 1.3, 15),
    A = matrix(c(1, 1, 0), 1), lin.upper = 1.5,
    con = function(x) {
      d <- x[1]; D <- x[2]; N <- x[3]
      c(1 - D^3 * N / (71785 * d^4),
        (4 * D^2 - d * D) / (k2 * (D * d^3 - d^4)) + 1 / (5108 * d^2) - 1,
        1 - 140.45 * d / (D^2 * N))
    },
    con.jac = function(x) {
      d <- x[1]; D <- x[2]; N <- x[3]
      u <- 4 * D^2 - d * D
      v <- k2 * (D * d^3 - d^4)
      du <- c(-D, 8 * D - d)
      dv <- k2 * c(3 * D * d^2 - 4 * d^3, d^3)
      rbind(-c(-4 * D^3 * N / d^5, 3 * D^2 * N / d^4, D^3 / d^4) / 71785,
            c((du * v - u * dv) / v^2 + c(-2 / (5108 * d^3), 0), 0),
            c(-140.45 / (D^2 * N), 2 * 140.45 * d / (D^3 * N), 140.45 * d / (D^2 * N^2)))
    },
    con.upper = 0,
    source = "tension/compression spring, Belegundu 1982 / Arora 1989")
  units_meta(p, "design", fref = 0.01, xref = c(0.05, 0.3, 10))
}

## Speed reducer (Golinski 1970, bounds as in Ray and Liew 2003): face width,
## module, teeth, shaft lengths and diameters; the shaft stresses in their
## units (at most 1100 and 850), the other constraints as products.  Values
## only.
speed_reducer <- function() {
  shaft <- function(x, i, j, K) {        # stress of shaft with length x[i], diameter x[j]
    q <- 745 * x[i] / (x[2] * x[3])
    r <- sqrt(q^2 + K)
    list(val = r / (0.1 * x[j]^3), q = q, r = r)
  }
  shaft_grad <- function(x, i, j, K) {
    s <- shaft(x, i, j, K)
    g <- numeric(7)
    dq <- s$q / s$r / (0.1 * x[j]^3)
    g[i] <- dq * s$q / x[i]
    g[2] <- -dq * s$q / x[2]
    g[3] <- -dq * s$q / x[3]
    g[j] <- -3 * s$val / x[j]
    g
  }
  poly <- function(x) 3.3333 * x[3]^2 + 14.9334 * x[3] - 43.0934
  p <- make_problem(
    "speed_reducer", 7, c(3, 0.75, 22, 8, 8, 3.4, 5.25),
    function(x) 0.7854 * x[1] * x[2]^2 * poly(x) - 1.508 * x[1] * (x[6]^2 + x[7]^2) +
      7.4777 * (x[6]^3 + x[7]^3) + 0.7854 * (x[4] * x[6]^2 + x[5] * x[7]^2),
    function(x) c(0.7854 * x[2]^2 * poly(x) - 1.508 * (x[6]^2 + x[7]^2),
                  1.5708 * x[1] * x[2] * poly(x),
                  0.7854 * x[1] * x[2]^2 * (6.6666 * x[3] + 14.9334),
                  0.7854 * x[6]^2, 0.7854 * x[7]^2,
                  -3.016 * x[1] * x[6] + 22.4331 * x[6]^2 + 1.5708 * x[4] * x[6],
                  -3.016 * x[1] * x[7] + 22.4331 * x[7]^2 + 1.5708 * x[5] * x[7]),
    2994.471066, "nonlinear-ineq",
    xstar = c(3.5, 0.7, 17, 7.3, 7.715319911, 3.350214666, 5.286654465),
    lower = c(2.6, 0.7, 17, 7.3, 7.3, 2.9, 5), upper = c(3.6, 0.8, 28, 8.3, 8.3, 3.9, 5.5),
    A = rbind(c(-1, 5, 0, 0, 0, 0, 0),           # module at most face width / 5
              c(1, -12, 0, 0, 0, 0, 0),          # face width at most 12 modules
              c(0, 0, 0, -1, 0, 1.5, 0),         # shaft 1 length
              c(0, 0, 0, 0, -1, 0, 1.1)),        # shaft 2 length
    lin.upper = c(0, 0, -1.9, -1.9),
    con = function(x) c(x[1] * x[2]^2 * x[3], x[1] * x[2]^2 * x[3]^2,
                        x[2] * x[3] * x[6]^4 / x[4]^3, x[2] * x[3] * x[7]^4 / x[5]^3,
                        shaft(x, 4, 6, 16.9e6)$val, shaft(x, 5, 7, 157.5e6)$val,
                        x[2] * x[3]),
    con.jac = function(x) {
      c3 <- x[2] * x[3] * x[6]^4 / x[4]^3
      c4 <- x[2] * x[3] * x[7]^4 / x[5]^3
      rbind(c(x[2]^2 * x[3], 2 * x[1] * x[2] * x[3], x[1] * x[2]^2, 0, 0, 0, 0),
            c(x[2]^2 * x[3]^2, 2 * x[1] * x[2] * x[3]^2, 2 * x[1] * x[2]^2 * x[3], 0, 0, 0, 0),
            c(0, c3 / x[2], c3 / x[3], -3 * c3 / x[4], 0, 4 * c3 / x[6], 0),
            c(0, c4 / x[2], c4 / x[3], 0, -3 * c4 / x[5], 0, 4 * c4 / x[7]),
            shaft_grad(x, 4, 6, 16.9e6), shaft_grad(x, 5, 7, 157.5e6),
            c(0, x[3], x[2], 0, 0, 0, 0))
    },
    con.lower = c(27, 397.5, 1.93, 1.93, -Inf, -Inf, -Inf),
    con.upper = c(Inf, Inf, Inf, Inf, 1100, 850, 40),
    source = "speed reducer, Golinski 1970")
  units_meta(p, "design", values.only = TRUE,
             con.ref = c(27, 397.5, 1.93, 1.93, 1100, 850, 40))
}

## Heat exchanger design (Hock-Schittkowski 106, after Avriel and Williams
## 1971): variables from 100 to 10000, constraint terms of size 1e5 to 1e6.
heat_exchanger <- function() {
  p <- make_problem(
    "heat_exchanger", 8, c(5000, 5000, 5000, 200, 350, 150, 225, 425),
    function(x) x[1] + x[2] + x[3], function(x) c(1, 1, 1, 0, 0, 0, 0, 0),
    7049.248020, "nonlinear-ineq",
    xstar = c(579.3066844, 1359.970667, 5109.970669, 182.0176996, 295.6011732,
              217.9823004, 286.4165263, 395.6011732),
    lower = c(100, 1000, 1000, rep(10, 5)), upper = c(rep(10000, 3), rep(1000, 5)),
    A = rbind(c(0, 0, 0, 0.0025, 0, 0.0025, 0, 0),
              c(0, 0, 0, -0.0025, 0.0025, 0, 0.0025, 0),
              c(0, 0, 0, 0, -0.01, 0, 0, 0.01)),
    lin.upper = 1,
    con = function(x) c(x[1] * x[6] - 833.33252 * x[4] - 100 * x[1] + 83333.333,
                        x[2] * x[7] - 1250 * x[5] - x[2] * x[4] + 1250 * x[4],
                        x[3] * x[8] - 1250000 - x[3] * x[5] + 2500 * x[5]),
    con.jac = function(x) rbind(
      c(x[6] - 100, 0, 0, -833.33252, 0, x[1], 0, 0),
      c(0, x[7] - x[4], 0, 1250 - x[2], -1250, 0, x[2], 0),
      c(0, 0, x[8] - x[5], 0, 2500 - x[3], 0, 0, x[3])),
    con.lower = 0,
    source = "HS106 (heat exchanger)")
  ## sizes of the constraints: their largest term at the solution
  units_meta(p, "magnitudes", xref = c(1000, 1000, 1000, 100, 100, 100, 100, 100),
             con.ref = c(1.5e5, 4e5, 2e6))
}

## Alkylation process (Hock-Schittkowski 114, after Bracken and McCormick
## 1968): flows from 1e-5 to 16000, three nonlinear equalities.
alkylation <- function() {
  a <- 0.99; b <- 0.9
  ca <- function(x) 1.12 * x[1] + 0.13167 * x[1] * x[8] - 0.00667 * x[1] * x[8]^2
  cb <- function(x) 57.425 + 1.098 * x[8] - 0.038 * x[8]^2 + 0.325 * x[6]
  dca <- function(x) replace(numeric(10), c(1, 8),
                             c(1.12 + 0.13167 * x[8] - 0.00667 * x[8]^2,
                               0.13167 * x[1] - 0.01334 * x[1] * x[8]))
  dcb <- function(x) replace(numeric(10), c(6, 8), c(0.325, 1.098 - 0.076 * x[8]))
  e <- function(i, v) replace(numeric(10), i, v)
  p <- make_problem(
    "alkylation", 10, c(1745, 12000, 110, 3048, 1974, 89.2, 92.8, 8, 3.6, 145),
    function(x) 5.04 * x[1] + 0.035 * x[2] + 10 * x[3] + 3.36 * x[5] - 0.063 * x[4] * x[7],
    function(x) c(5.04, 0.035, 10, -0.063 * x[7], 3.36, 0, -0.063 * x[4], 0, 0, 0),
    -1768.80696, "mixed",
    xstar = c(1698.096743, 15818.86306, 54.10178734, 3031.226838, 2000, 90.11529838, 95,
              10.49343222, 1.561636364, 153.5353535),
    lower = c(rep(1e-5, 5), 85, 90, 3, 1.2, 145),
    upper = c(2000, 16000, 120, 5000, 2000, 93, 95, 12, 4, 162),
    A = rbind(e(c(9, 10), c(b, 0.222)),          # two-sided yield bounds, as rows
              e(c(9, 10), c(1 / b, 0.222)),
              e(c(7, 10), c(3, -a)),
              e(c(7, 10), c(3, -1 / a)),
              e(c(1, 4, 5), c(-1, 1.22, -1))),
    lin.lower = c(-Inf, 35.82, 133, -Inf, 0), lin.upper = c(35.82, Inf, Inf, 133, 0),
    con = function(x) c(ca(x) - a * x[4], ca(x) - x[4] / a,
                        cb(x) - a * x[7], cb(x) - x[7] / a,
                        98000 * x[3] / (x[4] * x[9] + 1000 * x[3]) - x[6],
                        (x[2] + x[5]) / x[1] - x[8]),
    con.jac = function(x) {
      D <- x[4] * x[9] + 1000 * x[3]
      rbind(dca(x) - e(4, a), dca(x) - e(4, 1 / a),
            dcb(x) - e(7, a), dcb(x) - e(7, 1 / a),
            e(c(3, 4, 6, 9), c(98000 * x[4] * x[9] / D^2, -98000 * x[3] * x[9] / D^2, -1,
                               -98000 * x[3] * x[4] / D^2)),
            e(c(1, 2, 5, 8), c(-(x[2] + x[5]) / x[1]^2, 1 / x[1], 1 / x[1], -1)))
    },
    con.lower = c(0, -Inf, 0, -Inf, 0, 0), con.upper = c(Inf, 0, Inf, 0, 0, 0),
    source = "HS114 (alkylation process)")
  ## sizes of the constraints: their largest term at the solution
  units_meta(p, "magnitudes", xref = c(1000, 10000, 100, 1000, 1000, 100, 100, 10, 1, 100),
             con.ref = c(3000, 3000, 100, 100, 100, 10))
}

## Three-bar truss (Nowacki 1974, as in Ray and Saini 2001): cross sections
## in cm^2, volume in cm^3, stresses in Pa (load and allowed stress
## 2 kN/cm^2 = 2e7 Pa).  Values only.
three_bar_truss <- function() {
  P <- 2e7; sig <- 2e7; l <- 100; r2 <- sqrt(2)
  p <- make_problem(
    "three_bar_truss", 2, c(0.5, 0.5),
    function(x) (2 * r2 * x[1] + x[2]) * l, function(x) c(2 * r2 * l, l),
    263.8958434, "nonlinear-ineq", xstar = c(0.7886751346, 0.4082482905),
    lower = 0, upper = 1,
    con = function(x) {
      v <- r2 * x[1]^2 + 2 * x[1] * x[2]
      P * c((r2 * x[1] + x[2]) / v, x[2] / v, 1 / (r2 * x[2] + x[1]))
    },
    con.jac = function(x) {
      v <- r2 * x[1]^2 + 2 * x[1] * x[2]
      dv <- c(2 * r2 * x[1] + 2 * x[2], 2 * x[1])
      u <- r2 * x[1] + x[2]
      P * rbind((c(r2, 1) * v - u * dv) / v^2,
                (c(0, 1) * v - x[2] * dv) / v^2,
                -c(1, r2) / (r2 * x[2] + x[1])^2)
    },
    con.upper = sig,
    source = "three-bar truss, Nowacki 1974")
  units_meta(p, "design", values.only = TRUE, fref = 100, con.ref = sig)
}

## --------------------------------------------------------------------------
## Bounds only, badly scaled
## --------------------------------------------------------------------------

## Sums of powers, f* = 0 at x = 0 (each term is nonnegative): flat in
## some directions, steep in others.  `sum_powers`: weights from 1e-8 to
## 1e8 and powers 2, 4, 6; `sum_powers_high`: weights from 1e-4 to 1e4 and
## powers 2, 4, ..., 20.
sum_powers <- function(name = "sum_powers", n = 10, wmax = 1e8, pw = 2 + 2 * ((seq_len(n) - 1) %% 3)) {
  i <- seq_len(n)
  w <- wmax^(-1 + 2 * (i - 1) / (n - 1))
  p <- make_problem(
    name, n, rep(1.5, n),
    function(x) sum(w * x^pw), function(x) w * pw * x^(pw - 1),
    0, "bounds", xstar = rep(0, n), lower = -2, upper = 2,
    source = sprintf("weighted sum of powers %s ... %s (f* = 0 at 0)", min(pw), max(pw)))
  units_meta(p, "powers")
}

## Brown's badly scaled function (More, Garbow and Hillstrom 1981, no. 4):
## minimiser (1e6, 2e-6).
brown_badly_scaled <- function() {
  p <- make_problem(
    "brown_badly_scaled", 2, c(1, 1),
    function(x) (x[1] - 1e6)^2 + (x[2] - 2e-6)^2 + (x[1] * x[2] - 2)^2,
    function(x) c(2 * (x[1] - 1e6) + 2 * (x[1] * x[2] - 2) * x[2],
                  2 * (x[2] - 2e-6) + 2 * (x[1] * x[2] - 2) * x[1]),
    0, "bounds", xstar = c(1e6, 2e-6),
    source = "Brown badly scaled, More, Garbow & Hillstrom 1981 (4)")
  units_meta(p, "powers", xref = c(1e6, 1e-6))
}

## Powell's badly scaled function (More, Garbow and Hillstrom 1981, no. 3):
## minimiser (1.098159e-5, 9.106146).
powell_badly_scaled <- function() {
  p <- make_problem(
    "powell_badly_scaled", 2, c(0, 1),
    function(x) (1e4 * x[1] * x[2] - 1)^2 + (exp(-x[1]) + exp(-x[2]) - 1.0001)^2,
    function(x) {
      r1 <- 1e4 * x[1] * x[2] - 1
      r2 <- exp(-x[1]) + exp(-x[2]) - 1.0001
      c(2e4 * r1 * x[2] - 2 * r2 * exp(-x[1]), 2e4 * r1 * x[1] - 2 * r2 * exp(-x[2]))
    },
    0, "bounds", xstar = c(1.098159329e-5, 9.106146740),
    source = "Powell badly scaled, More, Garbow & Hillstrom 1981 (3)")
  units_meta(p, "powers", xref = c(1e-5, 1))
}

## --------------------------------------------------------------------------
## Logarithmic and entropy objectives, undefined at their bounds
## --------------------------------------------------------------------------

## max sum log x_i on a budget sum i x_i <= n, x >= 0, from x = 100
## (far outside the budget): x*_i = 1/i, f* = log n!.
log_budget <- function(n = 8) {
  i <- seq_len(n)
  p <- make_problem(
    "log_budget", n, rep(100, n),
    function(x) -sum(log(x)), function(x) -1 / x,
    sum(log(i)), "linear-ineq", xstar = 1 / i, lower = 0,
    A = matrix(i, 1), lin.upper = n,
    source = "log utility on a budget (closed form)")
  units_meta(p, "log")
}

## min -sum log x_i in the ellipsoid sum (x_i / r_i)^2 <= 1 with axes
## r = 1, 10, ..., 1e4, from x = 1000: x*_i = r_i / sqrt(n).
log_ellipsoid <- function(n = 5) {
  r <- 10^(seq_len(n) - 1)
  p <- make_problem(
    "log_ellipsoid", n, rep(1000, n),
    function(x) -sum(log(x)), function(x) -1 / x,
    -sum(log(r / sqrt(n))), "nonlinear-ineq", xstar = r / sqrt(n), lower = 0,
    con = function(x) sum((x / r)^2), con.jac = function(x) matrix(2 * x / r^2, 1),
    con.upper = 1,
    source = "log barrier of an ellipsoid (closed form)")
  units_meta(p, "log", xref = r)
}

## Maximum entropy on 1..n with a given mean: min sum x log x subject to
## sum x = 1, sum i x_i = mean, x >= 0, from x = 5.  The minimiser is the
## Gibbs distribution x_i ~ exp(theta i), theta solved from the mean.
entropy_mean <- function(n = 10, mean = 3) {
  i <- seq_len(n)
  gibbs <- function(th) { w <- exp(th * (i - mean)); w / sum(w) }
  th <- uniroot(function(th) sum(i * gibbs(th)) - mean, c(-5, 5),
                tol = .Machine$double.eps^0.75)$root
  xs <- gibbs(th)
  p <- make_problem(
    "entropy_mean", n, rep(5, n),
    function(x) sum(x * log(x)), function(x) log(x) + 1,
    sum(xs * log(xs)), "linear-eq", xstar = xs, lower = 0,
    A = rbind(rep(1, n), i), lin.lower = c(1, mean), lin.upper = c(1, mean),
    source = "maximum entropy with a mean (closed form, Gibbs)")
  units_meta(p, "log")
}

## Chemical equilibrium (Hock-Schittkowski 112, after White, Johnson and
## Dantzig 1958): free energy sum x_j (c_j + log(x_j / sum x)), with the
## bounds at 0 where the collection has 1e-6.
chem_equilibrium <- function() {
  cj <- c(-6.089, -17.164, -34.054, -5.914, -24.721, -14.986, -24.1, -10.708,
          -26.662, -22.179)
  p <- make_problem(
    "chem_equilibrium", 10, rep(0.1, 10),
    function(x) sum(x * (cj + log(x / sum(x)))),
    function(x) cj + log(x / sum(x)),
    -47.76109086, "linear-eq",
    xstar = c(0.04066808725, 0.1477303545, 0.7831533539, 0.001414219816, 0.4852466487,
              0.0006931720881, 0.02739931073, 0.01794727957, 0.03731436594, 0.09687132395),
    lower = 0,
    A = rbind(c(1, 2, 2, 0, 0, 1, 0, 0, 0, 1),
              c(0, 0, 0, 1, 2, 1, 1, 0, 0, 0),
              c(0, 0, 1, 0, 0, 0, 1, 1, 2, 1)),
    lin.lower = c(2, 1, 1), lin.upper = c(2, 1, 1),
    source = "HS112 (chemical equilibrium), bounds at 0")
  units_meta(p, "log")
}

## --------------------------------------------------------------------------
## Mean-variance portfolios: daily covariances (size 1e-4) and returns
## --------------------------------------------------------------------------

## ten assets, one-factor covariance, daily expected returns 1.5e-4 ... 6e-4
portfolio_data <- function(n = 10) {
  i <- seq_len(n)
  beta <- 0.5 + 0.1 * i
  idio <- 0.005 + 0.001 * i
  list(S = 1e-4 * tcrossprod(beta) + diag(idio^2), mu = 1e-4 * (1 + 0.5 * i))
}

## min variance, long only with at most 22% per asset, fully invested,
## expected return at least 5e-4.  f* is the exact minimiser on the active
## set that the peers agree on (bench/verify_optima.R).
portfolio_minvar <- function() {
  d <- portfolio_data()
  S <- d$S
  p <- make_problem(
    "portfolio_minvar", 10, rep(0.1, 10),
    function(w) sum(w * (S %*% w)), function(w) drop(2 * S %*% w),
    2.01813203866e-04, "linear-ineq",
    xstar = c(0, 0, 0, 0, 0.0733140375214, 0.1310760159572, 0.1693680007604,
              0.1947798005218, 0.2114621452391, 0.22),
    lower = 0, upper = 0.22,
    A = rbind(rep(1, 10), d$mu), lin.lower = c(1, 5e-4), lin.upper = c(1, Inf),
    source = "mean-variance portfolio (exact on the active set)")
  units_meta(p, "portfolio", fref = 1e-4, lin.ref = c(1, 5e-4))
}

## max expected return, fully invested (long-short), variance at most
## 2e-4: the efficient frontier in closed form.
portfolio_maxret <- function(v = 2e-4) {
  d <- portfolio_data()
  S <- d$S; mu <- d$mu; one <- rep(1, 10)
  Si1 <- solve(S, one); Sim <- solve(S, mu)
  A <- sum(Si1); B <- sum(Sim); C <- sum(mu * Sim); D <- A * C - B^2
  r <- (B + sqrt(D * (A * v - 1))) / A
  ws <- ((C - B * r) * Si1 + (A * r - B) * Sim) / D
  p <- make_problem(
    "portfolio_maxret", 10, rep(0.1, 10),
    function(w) -sum(mu * w), function(w) -mu, -r, "nonlinear-ineq", xstar = ws,
    A = matrix(1, 1, 10), lin.lower = 1, lin.upper = 1,
    con = function(w) sum(w * (S %*% w)), con.jac = function(w) matrix(2 * S %*% w, 1),
    con.upper = v,
    source = "efficient frontier (closed form)")
  units_meta(p, "portfolio", fref = 1e-4, con.ref = v)
}

## --------------------------------------------------------------------------
## The collection
## --------------------------------------------------------------------------

units_problems <- function() {
  hs <- problem_set()
  P <- list(
    welded_beam(), pressure_vessel(), spring(), speed_reducer(), three_bar_truss(),
    heat_exchanger(), alkylation(),
    rescaled(hs$hs071, "hs071_f1e-8", fs = 1e-8, source = "HS71, objective x 1e-8"),
    rescaled(hs$hs043, "hs043_f1e8", fs = 1e8, source = "HS43, objective x 1e8"),
    rescaled(hs$hs078, "hs078_c_mixed", cs = c(1e8, 1, 1e-8),
             source = "HS78, constraints x 1e8, 1, 1e-8"),
    rescaled(hs$hs100, "hs100_c1e-6", cs = 1e-6, source = "HS100, constraints x 1e-6"),
    rescaled(hs$hs076, "hs076_rows_mixed", ls = c(1e6, 1, 1e-6), fs = 1e-3,
             source = "HS76, objective x 1e-3, linear rows x 1e6, 1, 1e-6"),
    rescaled(hs$hs113, "hs113_x_wide", xs = 10^c(-3, -2, -1, 0, 1, 2, 3, 4, 0, 2),
             group = "magnitudes", source = "HS113, variables x 1e-3 ... 1e4"),
    rescaled(hs$hs065, "hs065_x_wide", xs = c(1e4, 1, 1e-4), group = "magnitudes",
             source = "HS65, variables x 1e4, 1, 1e-4"),
    sum_powers(), sum_powers("sum_powers_high", wmax = 1e4, pw = 2 * seq_len(10)),
    brown_badly_scaled(), powell_badly_scaled(),
    log_budget(), log_ellipsoid(), entropy_mean(), chem_equilibrium(),
    portfolio_minvar(), portfolio_maxret(),
    far_start(hs$hs006, "hs006_far", c(-120, 100),
              source = "HS6 from (-120, 100)"),
    far_start(hs$hs039, "hs039_far", c(50, -50, 30, 30),
              source = "HS39 from (50, -50, 30, 30)"),
    far_start(scalable_spheres(10), "spheres_10_far",
              rep(100, 10), source = "spheres_10 from x = 100")
  )
  names(P) <- vapply(P, `[[`, "", "name")
  P
}
