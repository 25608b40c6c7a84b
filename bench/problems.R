## Test problems for the benchmark and for tests that want classical cases.
##
## Every problem is a list with the fields
##   name, n, x0, fn, gr, lower, upper, A, lin.lower, lin.upper,
##   con, con.jac, con.lower, con.upper, fstar, kind
## and, where it is known in closed form or from the literature, `xstar`
## (a minimiser) and `source`.
##
## Conventions (the same as zefmin's arguments):
##   lower <= x <= upper                      (length n, +-Inf where free)
##   lin.lower <= A %*% x <= lin.upper        (A is nlin x n, or NULL)
##   con.lower <= con(x) <= con.upper         (con returns m values, or NULL)
##   con.jac(x) is the m x n Jacobian of con; equal bounds mean an equality.
##
## `kind` is one of
##   "bounds"          simple bounds only (or no constraints)
##   "linear-eq"       linear equalities (and possibly bounds)
##   "linear-ineq"     linear inequalities (and possibly bounds)
##   "nonlinear-eq"    nonlinear equalities (possibly with linear constraints, bounds)
##   "nonlinear-ineq"  nonlinear inequalities (possibly with linear constraints, bounds)
##   "mixed"           nonlinear and equality/inequality constraints of both sorts
##   "degenerate"      constraint qualification fails at the solution, or the
##                     minimiser is singular (zero curvature, flat objective)
##
## Classical problems are numbered as in the Hock-Schittkowski collection
## ("Test examples for nonlinear programming codes", 1981); start points are
## the collection's, so some lie outside the bounds (the runner projects
## every start point onto the bounds for every solver alike).
## Left out of the collection's numbers: hs047, whose cubic term makes the
## published f* = 0 only a local minimum (the peers find feasible points
## below it); hs067, whose functions are defined through an iterative
## procedure (the inner loops of an alkylation process model); hs087, whose
## objective is piecewise linear with jumps at x1 = 300 and x2 = 100, 200
## (nonsmooth, even discontinuous); hs082, hs094 and hs105, for which no
## definition that reproduces the collection's optimum could be written
## with confidence (hs105 is a likelihood over a table of 235 observations);
## the collection has no problem 115.
##
## `problem_set()` returns the classical problems, `scalable_problems(ns)` the
## three size-parameterised families, each at the sizes in `ns`.

make_problem <- function(name, n, x0, fn, gr, fstar, kind, xstar = NULL,
                         lower = -Inf, upper = Inf,
                         A = NULL, lin.lower = -Inf, lin.upper = Inf,
                         con = NULL, con.jac = NULL,
                         con.lower = -Inf, con.upper = Inf,
                         source = NULL) {
  stopifnot(length(x0) == n)
  if (!is.null(A)) {
    A <- matrix(as.double(A), ncol = n)
    nlin <- nrow(A)
    lin.lower <- rep_len(as.numeric(lin.lower), nlin)
    lin.upper <- rep_len(as.numeric(lin.upper), nlin)
  } else {
    lin.lower <- numeric(0)
    lin.upper <- numeric(0)
  }
  if (!is.null(con)) {
    m <- length(con(x0))
    con.lower <- rep_len(as.numeric(con.lower), m)
    con.upper <- rep_len(as.numeric(con.upper), m)
  } else {
    con.jac <- NULL
    con.lower <- numeric(0)
    con.upper <- numeric(0)
  }
  list(name = name, n = as.integer(n), x0 = as.numeric(x0), fn = fn, gr = gr,
       lower = rep_len(as.numeric(lower), n),
       upper = rep_len(as.numeric(upper), n),
       A = A, lin.lower = lin.lower, lin.upper = lin.upper,
       con = con, con.jac = con.jac, con.lower = con.lower, con.upper = con.upper,
       fstar = fstar, kind = kind, xstar = xstar,
       source = if (is.null(source)) name else source)
}

## number of linear and of nonlinear constraints of a problem
n_lin <- function(p) if (is.null(p$A)) 0L else nrow(p$A)
n_con <- function(p) length(p$con.lower)

## maximal violation of all constraints of `p` at `x` (bounds, linear,
## nonlinear), 0 when every constraint holds; absolute, or with
## `relative = TRUE` each violation divided by the natural size of its
## variable, row or constraint (the fields xref, lin.ref, con.ref of the
## collection in units.R; problems without them have size 1 throughout)
max_violation <- function(p, x, relative = FALSE) {
  size <- function(ref, m) if (relative && !is.null(ref)) ref else rep(1, m)
  xr <- size(p$xref, p$n)
  v <- c(0, (p$lower - x) / xr, (x - p$upper) / xr)
  if (!is.null(p$A)) {
    ax <- drop(p$A %*% x)
    lr <- size(p$lin.ref, nrow(p$A))
    v <- c(v, (p$lin.lower - ax) / lr, (ax - p$lin.upper) / lr)
  }
  if (!is.null(p$con)) {
    cx <- p$con(x)
    cr <- size(p$con.ref, length(cx))
    v <- c(v, (p$con.lower - cx) / cr, (cx - p$con.upper) / cr)
  }
  v <- v[!is.na(v)]
  max(v)
}

## the absolute objective tolerance of the solved rule: `tol` times
## max(1, |f*|), where 1 becomes the problem's natural objective size `fref`
## when it has one
f_tolerance <- function(p, tol = 1e-6) {
  tol * max(if (is.null(p$fref)) 1 else p$fref, abs(p$fstar))
}

## --------------------------------------------------------------------------
## Classical problems
## --------------------------------------------------------------------------

rosen_f <- function(x) 100 * (x[2] - x[1]^2)^2 + (1 - x[1])^2
rosen_g <- function(x) c(-400 * x[1] * (x[2] - x[1]^2) - 2 * (1 - x[1]),
                         200 * (x[2] - x[1]^2))

## HS46 and HS77 share their constraint form up to the constants
hs46_con <- function(r1, r2) {
  list(con = function(x) c(x[1]^2 * x[4] + sin(x[4] - x[5]) - r1,
                           x[2] + x[3]^4 * x[4]^2 - r2),
       jac = function(x) rbind(
         c(2 * x[1] * x[4], 0, 0, x[1]^2 + cos(x[4] - x[5]), -cos(x[4] - x[5])),
         c(0, 1, 4 * x[3]^3 * x[4]^2, 2 * x[3]^4 * x[4], 0)))
}

## constraints shared by HS78, HS80, HS81
hs78_con <- function(x) c(sum(x^2) - 10, x[2] * x[3] - 5 * x[4] * x[5],
                          x[1]^3 + x[2]^3 + 1)
hs78_jac <- function(x) rbind(2 * x,
                              c(0, x[3], x[2], -5 * x[5], -5 * x[4]),
                              c(3 * x[1]^2, 3 * x[2]^2, 0, 0, 0))
## gradient of prod(x) without dividing by x
prod_grad <- function(x) vapply(seq_along(x), function(i) prod(x[-i]), 0)

## HS79 and HS47 share a structure; HS79's objective
hs79_f <- function(x) (x[1] - 1)^2 + (x[1] - x[2])^2 + (x[2] - x[3])^2 +
  (x[3] - x[4])^4 + (x[4] - x[5])^4

problem_set <- function() {
  P <- list()
  add <- function(p) P[[length(P) + 1L]] <<- p
  s3 <- sqrt(3)
  s2 <- sqrt(2)

  add(make_problem("hs001", 2, c(-2, 1), rosen_f, rosen_g, 0, "bounds",
                   xstar = c(1, 1), lower = c(-Inf, -1.5)))

  ## x1 solves 200 x1 (1.5 - x1^2) = x1 - 1 on the right branch
  add(make_problem("hs002", 2, c(-2, 1), rosen_f, rosen_g, 0.0504261879, "bounds",
                   xstar = c(1.224370748, 1.5), lower = c(-Inf, 1.5)))

  add(make_problem("hs003", 2, c(10, 1),
                   function(x) x[2] + 1e-5 * (x[2] - x[1])^2,
                   function(x) c(-2e-5 * (x[2] - x[1]), 1 + 2e-5 * (x[2] - x[1])),
                   0, "bounds", xstar = c(0, 0), lower = c(-Inf, 0)))

  add(make_problem("hs004", 2, c(1.125, 0.125),
                   function(x) (x[1] + 1)^3 / 3 + x[2],
                   function(x) c((x[1] + 1)^2, 1),
                   8 / 3, "bounds", xstar = c(1, 0), lower = c(1, 0)))

  add(make_problem("hs005", 2, c(0, 0),
                   function(x) sin(x[1] + x[2]) + (x[1] - x[2])^2 - 1.5 * x[1] +
                     2.5 * x[2] + 1,
                   function(x) c(cos(x[1] + x[2]) + 2 * (x[1] - x[2]) - 1.5,
                                 cos(x[1] + x[2]) - 2 * (x[1] - x[2]) + 2.5),
                   -s3 / 2 - pi / 3, "bounds",
                   xstar = c(0.5 - pi / 3, -0.5 - pi / 3),
                   lower = c(-1.5, -3), upper = c(4, 3)))

  add(make_problem("hs006", 2, c(-1.2, 1),
                   function(x) (1 - x[1])^2, function(x) c(-2 * (1 - x[1]), 0),
                   0, "nonlinear-eq", xstar = c(1, 1),
                   con = function(x) 10 * (x[2] - x[1]^2),
                   con.jac = function(x) matrix(c(-20 * x[1], 10), 1),
                   con.lower = 0, con.upper = 0))

  add(make_problem("hs007", 2, c(2, 2),
                   function(x) log(1 + x[1]^2) - x[2],
                   function(x) c(2 * x[1] / (1 + x[1]^2), -1),
                   -s3, "nonlinear-eq", xstar = c(0, s3),
                   con = function(x) (1 + x[1]^2)^2 + x[2]^2 - 4,
                   con.jac = function(x) matrix(c(4 * x[1] * (1 + x[1]^2), 2 * x[2]), 1),
                   con.lower = 0, con.upper = 0))

  ## constant objective: a pure feasibility problem
  add(make_problem("hs008", 2, c(2, 1),
                   function(x) -1, function(x) c(0, 0),
                   -1, "degenerate",
                   xstar = c(sqrt(43) + sqrt(7), sqrt(43) - sqrt(7)) / 2,
                   con = function(x) c(x[1]^2 + x[2]^2 - 25, x[1] * x[2] - 9),
                   con.jac = function(x) rbind(c(2 * x[1], 2 * x[2]), c(x[2], x[1])),
                   con.lower = 0, con.upper = 0))

  add(make_problem("hs009", 2, c(0, 0),
                   function(x) sin(pi * x[1] / 12) * cos(pi * x[2] / 16),
                   function(x) c(pi / 12 * cos(pi * x[1] / 12) * cos(pi * x[2] / 16),
                                 -pi / 16 * sin(pi * x[1] / 12) * sin(pi * x[2] / 16)),
                   -0.5, "linear-eq", xstar = c(-3, -4),
                   A = matrix(c(4, -3), 1), lin.lower = 0, lin.upper = 0))

  add(make_problem("hs010", 2, c(-10, 10),
                   function(x) x[1] - x[2], function(x) c(1, -1),
                   -1, "nonlinear-ineq", xstar = c(0, 1),
                   con = function(x) -3 * x[1]^2 + 2 * x[1] * x[2] - x[2]^2 + 1,
                   con.jac = function(x) matrix(c(-6 * x[1] + 2 * x[2],
                                                  2 * x[1] - 2 * x[2]), 1),
                   con.lower = 0))

  add(make_problem("hs011", 2, c(4.9, 0.1),
                   function(x) (x[1] - 5)^2 + x[2]^2 - 25,
                   function(x) c(2 * (x[1] - 5), 2 * x[2]),
                   -8.498464223, "nonlinear-ineq",
                   xstar = c(1.234679196, 1.524432667),
                   con = function(x) -x[1]^2 + x[2],
                   con.jac = function(x) matrix(c(-2 * x[1], 1), 1),
                   con.lower = 0))

  add(make_problem("hs012", 2, c(0, 0),
                   function(x) 0.5 * x[1]^2 + x[2]^2 - x[1] * x[2] - 7 * x[1] - 7 * x[2],
                   function(x) c(x[1] - x[2] - 7, 2 * x[2] - x[1] - 7),
                   -30, "nonlinear-ineq", xstar = c(2, 3),
                   con = function(x) 25 - 4 * x[1]^2 - x[2]^2,
                   con.jac = function(x) matrix(c(-8 * x[1], -2 * x[2]), 1),
                   con.lower = 0))

  ## the constraint qualification fails at the solution (cusp)
  add(make_problem("hs013", 2, c(-2, -2),
                   function(x) (x[1] - 2)^2 + x[2]^2,
                   function(x) c(2 * (x[1] - 2), 2 * x[2]),
                   1, "degenerate", xstar = c(1, 0), lower = c(0, 0),
                   con = function(x) (1 - x[1])^3 - x[2],
                   con.jac = function(x) matrix(c(-3 * (1 - x[1])^2, -1), 1),
                   con.lower = 0))

  add(make_problem("hs014", 2, c(2, 2),
                   function(x) (x[1] - 2)^2 + (x[2] - 1)^2,
                   function(x) c(2 * (x[1] - 2), 2 * (x[2] - 1)),
                   9 - 23 * sqrt(7) / 8, "mixed",
                   xstar = c((sqrt(7) - 1) / 2, (sqrt(7) + 1) / 4),
                   A = matrix(c(1, -2), 1), lin.lower = -1, lin.upper = -1,
                   con = function(x) -x[1]^2 / 4 - x[2]^2 + 1,
                   con.jac = function(x) matrix(c(-x[1] / 2, -2 * x[2]), 1),
                   con.lower = 0))

  add(make_problem("hs015", 2, c(-2, 1), rosen_f, rosen_g, 306.5, "nonlinear-ineq",
                   xstar = c(0.5, 2), upper = c(0.5, Inf),
                   con = function(x) c(x[1] * x[2] - 1, x[1] + x[2]^2),
                   con.jac = function(x) rbind(c(x[2], x[1]), c(1, 2 * x[2])),
                   con.lower = 0))

  add(make_problem("hs016", 2, c(-2, 1), rosen_f, rosen_g, 0.25, "nonlinear-ineq",
                   xstar = c(0.5, 0.25), lower = c(-0.5, -Inf), upper = c(0.5, 1),
                   con = function(x) c(x[1] + x[2]^2, x[1]^2 + x[2]),
                   con.jac = function(x) rbind(c(1, 2 * x[2]), c(2 * x[1], 1)),
                   con.lower = 0))

  add(make_problem("hs017", 2, c(-2, 1), rosen_f, rosen_g, 1, "nonlinear-ineq",
                   xstar = c(0, 0), lower = c(-0.5, -Inf), upper = c(0.5, 1),
                   con = function(x) c(x[2]^2 - x[1], x[1]^2 - x[2]),
                   con.jac = function(x) rbind(c(-1, 2 * x[2]), c(2 * x[1], -1)),
                   con.lower = 0))

  add(make_problem("hs018", 2, c(2, 2),
                   function(x) 0.01 * x[1]^2 + x[2]^2,
                   function(x) c(0.02 * x[1], 2 * x[2]),
                   5, "nonlinear-ineq", xstar = c(sqrt(250), sqrt(2.5)),
                   lower = c(2, 0), upper = c(50, 50),
                   con = function(x) c(x[1] * x[2] - 25, x[1]^2 + x[2]^2 - 25),
                   con.jac = function(x) rbind(c(x[2], x[1]), c(2 * x[1], 2 * x[2])),
                   con.lower = 0))

  ## both circles meet at x1 = 14.095
  add(make_problem("hs019", 2, c(20.1, 5.84),
                   function(x) (x[1] - 10)^3 + (x[2] - 20)^3,
                   function(x) c(3 * (x[1] - 10)^2, 3 * (x[2] - 20)^2),
                   -6961.81387558, "nonlinear-ineq",
                   xstar = c(14.095, 5 - sqrt(100 - 9.095^2)),
                   lower = c(13, 0), upper = c(100, 100),
                   con = function(x) c((x[1] - 5)^2 + (x[2] - 5)^2 - 100,
                                       -(x[2] - 5)^2 - (x[1] - 6)^2 + 82.81),
                   con.jac = function(x) rbind(c(2 * (x[1] - 5), 2 * (x[2] - 5)),
                                               c(-2 * (x[1] - 6), -2 * (x[2] - 5))),
                   con.lower = 0))

  add(make_problem("hs020", 2, c(-2, 1), rosen_f, rosen_g, 81.5 - 25 * s3,
                   "nonlinear-ineq", xstar = c(0.5, s3 / 2),
                   lower = c(-0.5, -Inf), upper = c(0.5, Inf),
                   con = function(x) c(x[1] + x[2]^2, x[1]^2 + x[2],
                                       x[1]^2 + x[2]^2 - 1),
                   con.jac = function(x) rbind(c(1, 2 * x[2]), c(2 * x[1], 1),
                                               c(2 * x[1], 2 * x[2])),
                   con.lower = 0))

  add(make_problem("hs021", 2, c(-1, -1),
                   function(x) 0.01 * x[1]^2 + x[2]^2 - 100,
                   function(x) c(0.02 * x[1], 2 * x[2]),
                   -99.96, "linear-ineq", xstar = c(2, 0),
                   lower = c(2, -50), upper = c(50, 50),
                   A = matrix(c(10, -1), 1), lin.lower = 10))

  add(make_problem("hs022", 2, c(2, 2),
                   function(x) (x[1] - 2)^2 + (x[2] - 1)^2,
                   function(x) c(2 * (x[1] - 2), 2 * (x[2] - 1)),
                   1, "nonlinear-ineq", xstar = c(1, 1),
                   A = matrix(c(1, 1), 1), lin.upper = 2,
                   con = function(x) -x[1]^2 + x[2],
                   con.jac = function(x) matrix(c(-2 * x[1], 1), 1),
                   con.lower = 0))

  add(make_problem("hs023", 2, c(3, 1),
                   function(x) x[1]^2 + x[2]^2, function(x) 2 * x,
                   2, "nonlinear-ineq", xstar = c(1, 1), lower = -50, upper = 50,
                   A = matrix(c(1, 1), 1), lin.lower = 1,
                   con = function(x) c(x[1]^2 + x[2]^2 - 1, 9 * x[1]^2 + x[2]^2 - 9,
                                       x[1]^2 - x[2], x[2]^2 - x[1]),
                   con.jac = function(x) rbind(2 * x, c(18 * x[1], 2 * x[2]),
                                               c(2 * x[1], -1), c(-1, 2 * x[2])),
                   con.lower = 0))

  add(make_problem("hs024", 2, c(1, 0.5),
                   function(x) ((x[1] - 3)^2 - 9) * x[2]^3 / (27 * s3),
                   function(x) c(2 * (x[1] - 3) * x[2]^3 / (27 * s3),
                                 ((x[1] - 3)^2 - 9) * 3 * x[2]^2 / (27 * s3)),
                   -1, "linear-ineq", xstar = c(3, s3), lower = c(0, 0),
                   A = rbind(c(1 / s3, -1), c(1, s3), c(-1, -s3)),
                   lin.lower = c(0, 0, -6)))

  ## u_i > 25.6 keeps (u_i - x2)^x3 defined in the box; for large x1 every
  ## residual is near 1 - 0.01 i whatever x2 and x3 are: a plateau around
  ## the start
  u25 <- 25 + (-50 * log(0.01 * (1:99)))^(2 / 3)
  add(make_problem("hs025", 3, c(100, 12.5, 3),
                   function(x) sum((exp(-(u25 - x[2])^x[3] / x[1]) - 0.01 * (1:99))^2),
                   function(x) {
                     d <- u25 - x[2]; p <- d^x[3]; e <- exp(-p / x[1])
                     re <- (e - 0.01 * (1:99)) * e
                     2 * c(sum(re * p) / x[1]^2, sum(re * x[3] * d^(x[3] - 1)) / x[1],
                           -sum(re * p * log(d)) / x[1])
                   },
                   0, "bounds", xstar = c(50, 25, 1.5),
                   lower = c(0.1, 0, 0), upper = c(100, 25.6, 5)))

  ## singular minimiser: the objective is quartic along the solution set
  add(make_problem("hs026", 3, c(-2.6, 2, 2),
                   function(x) (x[1] - x[2])^2 + (x[2] - x[3])^4,
                   function(x) c(2 * (x[1] - x[2]),
                                 -2 * (x[1] - x[2]) + 4 * (x[2] - x[3])^3,
                                 -4 * (x[2] - x[3])^3),
                   0, "degenerate", xstar = c(1, 1, 1),
                   con = function(x) (1 + x[2]^2) * x[1] + x[3]^4 - 3,
                   con.jac = function(x) matrix(c(1 + x[2]^2, 2 * x[1] * x[2],
                                                  4 * x[3]^3), 1),
                   con.lower = 0, con.upper = 0))

  add(make_problem("hs027", 3, c(2, 2, 2),
                   function(x) 0.01 * (x[1] - 1)^2 + (x[2] - x[1]^2)^2,
                   function(x) c(0.02 * (x[1] - 1) - 4 * x[1] * (x[2] - x[1]^2),
                                 2 * (x[2] - x[1]^2), 0),
                   0.04, "nonlinear-eq", xstar = c(-1, 1, 0),
                   con = function(x) x[1] + x[3]^2 + 1,
                   con.jac = function(x) matrix(c(1, 0, 2 * x[3]), 1),
                   con.lower = 0, con.upper = 0))

  add(make_problem("hs028", 3, c(-4, 1, 1),
                   function(x) (x[1] + x[2])^2 + (x[2] + x[3])^2,
                   function(x) c(2 * (x[1] + x[2]), 2 * (x[1] + x[2]) + 2 * (x[2] + x[3]),
                                 2 * (x[2] + x[3])),
                   0, "linear-eq", xstar = c(0.5, -0.5, 0.5),
                   A = matrix(c(1, 2, 3), 1), lin.lower = 1, lin.upper = 1))

  add(make_problem("hs029", 3, c(1, 1, 1),
                   function(x) -prod(x), function(x) -prod_grad(x),
                   -16 * s2, "nonlinear-ineq", xstar = c(4, 2 * s2, 2),
                   con = function(x) -x[1]^2 - 2 * x[2]^2 - 4 * x[3]^2 + 48,
                   con.jac = function(x) matrix(c(-2 * x[1], -4 * x[2], -8 * x[3]), 1),
                   con.lower = 0))

  ## at the solution the bound x1 >= 1 and the constraint have parallel gradients
  add(make_problem("hs030", 3, c(1, 1, 1),
                   function(x) sum(x^2), function(x) 2 * x,
                   1, "degenerate", xstar = c(1, 0, 0),
                   lower = c(1, -10, -10), upper = 10,
                   con = function(x) x[1]^2 + x[2]^2 - 1,
                   con.jac = function(x) matrix(c(2 * x[1], 2 * x[2], 0), 1),
                   con.lower = 0))

  add(make_problem("hs031", 3, c(1, 1, 1),
                   function(x) 9 * x[1]^2 + x[2]^2 + 9 * x[3]^2,
                   function(x) c(18 * x[1], 2 * x[2], 18 * x[3]),
                   6, "nonlinear-ineq", xstar = c(1 / s3, s3, 0),
                   lower = c(-10, 1, -10), upper = c(10, 10, 1),
                   con = function(x) x[1] * x[2] - 1,
                   con.jac = function(x) matrix(c(x[2], x[1], 0), 1),
                   con.lower = 0))

  add(make_problem("hs032", 3, c(0.1, 0.7, 0.2),
                   function(x) (x[1] + 3 * x[2] + x[3])^2 + 4 * (x[1] - x[2])^2,
                   function(x) {
                     s <- 2 * (x[1] + 3 * x[2] + x[3]); d <- 8 * (x[1] - x[2])
                     c(s + d, 3 * s - d, s)
                   },
                   1, "mixed", xstar = c(0, 0, 1), lower = 0,
                   A = matrix(c(1, 1, 1), 1), lin.lower = 1, lin.upper = 1,
                   con = function(x) 6 * x[2] + 4 * x[3] - x[1]^3 - 3,
                   con.jac = function(x) matrix(c(-3 * x[1]^2, 6, 4), 1),
                   con.lower = 0))

  add(make_problem("hs033", 3, c(0, 0, 3),
                   function(x) (x[1] - 1) * (x[1] - 2) * (x[1] - 3) + x[3],
                   function(x) c(3 * x[1]^2 - 12 * x[1] + 11, 0, 1),
                   s2 - 6, "nonlinear-ineq", xstar = c(0, s2, s2),
                   lower = 0, upper = c(Inf, Inf, 5),
                   con = function(x) c(x[3]^2 - x[1]^2 - x[2]^2,
                                       x[1]^2 + x[2]^2 + x[3]^2 - 4),
                   con.jac = function(x) rbind(c(-2 * x[1], -2 * x[2], 2 * x[3]), 2 * x),
                   con.lower = 0))

  add(make_problem("hs034", 3, c(0, 1.05, 2.9),
                   function(x) -x[1], function(x) c(-1, 0, 0),
                   -log(log(10)), "nonlinear-ineq",
                   xstar = c(log(log(10)), log(10), 10),
                   lower = 0, upper = c(100, 100, 10),
                   con = function(x) c(x[2] - exp(x[1]), x[3] - exp(x[2])),
                   con.jac = function(x) rbind(c(-exp(x[1]), 1, 0), c(0, -exp(x[2]), 1)),
                   con.lower = 0))

  add(make_problem("hs035", 3, c(0.5, 0.5, 0.5),
                   function(x) 9 - 8 * x[1] - 6 * x[2] - 4 * x[3] + 2 * x[1]^2 +
                     2 * x[2]^2 + x[3]^2 + 2 * x[1] * x[2] + 2 * x[1] * x[3],
                   function(x) c(-8 + 4 * x[1] + 2 * x[2] + 2 * x[3],
                                 -6 + 4 * x[2] + 2 * x[1], -4 + 2 * x[3] + 2 * x[1]),
                   1 / 9, "linear-ineq", xstar = c(4 / 3, 7 / 9, 4 / 9), lower = 0,
                   A = matrix(c(1, 1, 2), 1), lin.upper = 3))

  add(make_problem("hs036", 3, c(10, 10, 10),
                   function(x) -prod(x), function(x) -prod_grad(x),
                   -3300, "linear-ineq", xstar = c(20, 11, 15),
                   lower = 0, upper = c(20, 11, 42),
                   A = matrix(c(1, 2, 2), 1), lin.upper = 72))

  ## a two-sided linear constraint
  add(make_problem("hs037", 3, c(10, 10, 10),
                   function(x) -prod(x), function(x) -prod_grad(x),
                   -3456, "linear-ineq", xstar = c(24, 12, 12),
                   lower = 0, upper = 42,
                   A = matrix(c(1, 2, 2), 1), lin.lower = 0, lin.upper = 72))

  add(make_problem("hs038", 4, c(-3, -1, -3, -1),
                   function(x) 100 * (x[2] - x[1]^2)^2 + (1 - x[1])^2 +
                     90 * (x[4] - x[3]^2)^2 + (1 - x[3])^2 +
                     10.1 * ((x[2] - 1)^2 + (x[4] - 1)^2) + 19.8 * (x[2] - 1) * (x[4] - 1),
                   function(x) c(-400 * x[1] * (x[2] - x[1]^2) - 2 * (1 - x[1]),
                                 200 * (x[2] - x[1]^2) + 20.2 * (x[2] - 1) + 19.8 * (x[4] - 1),
                                 -360 * x[3] * (x[4] - x[3]^2) - 2 * (1 - x[3]),
                                 180 * (x[4] - x[3]^2) + 20.2 * (x[4] - 1) + 19.8 * (x[2] - 1)),
                   0, "bounds", xstar = c(1, 1, 1, 1), lower = -10, upper = 10))

  add(make_problem("hs039", 4, c(2, 2, 2, 2),
                   function(x) -x[1], function(x) c(-1, 0, 0, 0),
                   -1, "nonlinear-eq", xstar = c(1, 1, 0, 0),
                   con = function(x) c(x[2] - x[1]^3 - x[3]^2, x[1]^2 - x[2] - x[4]^2),
                   con.jac = function(x) rbind(c(-3 * x[1]^2, 1, -2 * x[3], 0),
                                               c(2 * x[1], -1, 0, -2 * x[4])),
                   con.lower = 0, con.upper = 0))

  add(make_problem("hs040", 4, c(0.8, 0.8, 0.8, 0.8),
                   function(x) -prod(x), function(x) -prod_grad(x),
                   -0.25, "nonlinear-eq",
                   xstar = 2^c(-1 / 3, -1 / 2, -11 / 12, -1 / 4),
                   con = function(x) c(x[1]^3 + x[2]^2 - 1, x[1]^2 * x[4] - x[3],
                                       x[4]^2 - x[2]),
                   con.jac = function(x) rbind(c(3 * x[1]^2, 2 * x[2], 0, 0),
                                               c(2 * x[1] * x[4], 0, -1, x[1]^2),
                                               c(0, -1, 0, 2 * x[4])),
                   con.lower = 0, con.upper = 0))

  add(make_problem("hs041", 4, c(2, 2, 2, 2),
                   function(x) 2 - x[1] * x[2] * x[3],
                   function(x) c(-x[2] * x[3], -x[1] * x[3], -x[1] * x[2], 0),
                   52 / 27, "linear-eq", xstar = c(2 / 3, 1 / 3, 1 / 3, 2),
                   lower = 0, upper = c(1, 1, 1, 2),
                   A = matrix(c(1, 2, 2, -1), 1), lin.lower = 0, lin.upper = 0))

  add(make_problem("hs042", 4, c(1, 1, 1, 1),
                   function(x) sum((x - 1:4)^2), function(x) 2 * (x - 1:4),
                   28 - 10 * s2, "nonlinear-eq", xstar = c(2, 2, 0.6 * s2, 0.8 * s2),
                   A = matrix(c(1, 0, 0, 0), 1), lin.lower = 2, lin.upper = 2,
                   con = function(x) x[3]^2 + x[4]^2 - 2,
                   con.jac = function(x) matrix(c(0, 0, 2 * x[3], 2 * x[4]), 1),
                   con.lower = 0, con.upper = 0))

  ## Rosen-Suzuki
  add(make_problem("hs043", 4, c(0, 0, 0, 0),
                   function(x) x[1]^2 + x[2]^2 + 2 * x[3]^2 + x[4]^2 - 5 * x[1] -
                     5 * x[2] - 21 * x[3] + 7 * x[4],
                   function(x) c(2 * x[1] - 5, 2 * x[2] - 5, 4 * x[3] - 21, 2 * x[4] + 7),
                   -44, "nonlinear-ineq", xstar = c(0, 1, 2, -1),
                   con = function(x) c(
                     8 - sum(x^2) - x[1] + x[2] - x[3] + x[4],
                     10 - x[1]^2 - 2 * x[2]^2 - x[3]^2 - 2 * x[4]^2 + x[1] + x[4],
                     5 - 2 * x[1]^2 - x[2]^2 - x[3]^2 - 2 * x[1] + x[2] + x[4]),
                   con.jac = function(x) rbind(
                     c(-2 * x[1] - 1, -2 * x[2] + 1, -2 * x[3] - 1, -2 * x[4] + 1),
                     c(-2 * x[1] + 1, -4 * x[2], -2 * x[3], -4 * x[4] + 1),
                     c(-4 * x[1] - 2, -2 * x[2] + 1, -2 * x[3], 1)),
                   con.lower = 0))

  ## indefinite quadratic over a polytope (has several local minima)
  add(make_problem("hs044", 4, c(0, 0, 0, 0),
                   function(x) x[1] - x[2] - x[3] - x[1] * x[3] + x[1] * x[4] +
                     x[2] * x[3] - x[2] * x[4],
                   function(x) c(1 - x[3] + x[4], -1 + x[3] - x[4],
                                 -1 - x[1] + x[2], x[1] - x[2]),
                   -15, "linear-ineq", xstar = c(0, 3, 0, 4), lower = 0,
                   A = rbind(c(1, 2, 0, 0), c(4, 1, 0, 0), c(3, 4, 0, 0),
                             c(0, 0, 2, 1), c(0, 0, 1, 2), c(0, 0, 1, 1)),
                   lin.upper = c(8, 12, 12, 8, 8, 5)))

  add(make_problem("hs045", 5, rep(2, 5),
                   function(x) 2 - prod(x) / 120, function(x) -prod_grad(x) / 120,
                   1, "bounds", xstar = 1:5, lower = 0, upper = 1:5))

  c46 <- hs46_con(1, 2)
  add(make_problem("hs046", 5, c(0.5 * s2, 1.75, 0.5, 2, 2),
                   function(x) (x[1] - x[2])^2 + (x[3] - 1)^2 + (x[4] - 1)^4 + (x[5] - 1)^6,
                   function(x) c(2 * (x[1] - x[2]), -2 * (x[1] - x[2]), 2 * (x[3] - 1),
                                 4 * (x[4] - 1)^3, 6 * (x[5] - 1)^5),
                   0, "degenerate", xstar = rep(1, 5),
                   con = c46$con, con.jac = c46$jac, con.lower = 0, con.upper = 0))

  add(make_problem("hs048", 5, c(3, 5, -3, 2, -2),
                   function(x) (x[1] - 1)^2 + (x[2] - x[3])^2 + (x[4] - x[5])^2,
                   function(x) c(2 * (x[1] - 1), 2 * (x[2] - x[3]), -2 * (x[2] - x[3]),
                                 2 * (x[4] - x[5]), -2 * (x[4] - x[5])),
                   0, "linear-eq", xstar = rep(1, 5),
                   A = rbind(rep(1, 5), c(0, 0, 1, -2, -2)),
                   lin.lower = c(5, -3), lin.upper = c(5, -3)))

  ## singular minimiser: fourth- and sixth-order terms
  add(make_problem("hs049", 5, c(10, 7, 2, -3, 0.8),
                   function(x) (x[1] - x[2])^2 + (x[3] - 1)^2 + (x[4] - 1)^4 + (x[5] - 1)^6,
                   function(x) c(2 * (x[1] - x[2]), -2 * (x[1] - x[2]), 2 * (x[3] - 1),
                                 4 * (x[4] - 1)^3, 6 * (x[5] - 1)^5),
                   0, "degenerate", xstar = rep(1, 5),
                   A = rbind(c(1, 1, 1, 4, 0), c(0, 0, 1, 0, 5)),
                   lin.lower = c(7, 6), lin.upper = c(7, 6)))

  add(make_problem("hs050", 5, c(35, -31, 11, 5, -5),
                   function(x) (x[1] - x[2])^2 + (x[2] - x[3])^2 + (x[3] - x[4])^4 +
                     (x[4] - x[5])^2,
                   function(x) c(2 * (x[1] - x[2]),
                                 -2 * (x[1] - x[2]) + 2 * (x[2] - x[3]),
                                 -2 * (x[2] - x[3]) + 4 * (x[3] - x[4])^3,
                                 -4 * (x[3] - x[4])^3 + 2 * (x[4] - x[5]),
                                 -2 * (x[4] - x[5])),
                   0, "linear-eq", xstar = rep(1, 5),
                   A = rbind(c(1, 2, 3, 0, 0), c(0, 1, 2, 3, 0), c(0, 0, 1, 2, 3)),
                   lin.lower = 6, lin.upper = 6))

  add(make_problem("hs051", 5, c(2.5, 0.5, 2, -1, 0.5),
                   function(x) (x[1] - x[2])^2 + (x[2] + x[3] - 2)^2 + (x[4] - 1)^2 +
                     (x[5] - 1)^2,
                   function(x) c(2 * (x[1] - x[2]),
                                 -2 * (x[1] - x[2]) + 2 * (x[2] + x[3] - 2),
                                 2 * (x[2] + x[3] - 2), 2 * (x[4] - 1), 2 * (x[5] - 1)),
                   0, "linear-eq", xstar = rep(1, 5),
                   A = rbind(c(1, 3, 0, 0, 0), c(0, 0, 1, 1, -2), c(0, 1, 0, 0, -1)),
                   lin.lower = c(4, 0, 0), lin.upper = c(4, 0, 0)))

  add(make_problem("hs052", 5, rep(2, 5),
                   function(x) (4 * x[1] - x[2])^2 + (x[2] + x[3] - 2)^2 + (x[4] - 1)^2 +
                     (x[5] - 1)^2,
                   function(x) c(8 * (4 * x[1] - x[2]),
                                 -2 * (4 * x[1] - x[2]) + 2 * (x[2] + x[3] - 2),
                                 2 * (x[2] + x[3] - 2), 2 * (x[4] - 1), 2 * (x[5] - 1)),
                   1859 / 349, "linear-eq",
                   xstar = c(-33, 11, 180, -158, 11) / 349,
                   A = rbind(c(1, 3, 0, 0, 0), c(0, 0, 1, 1, -2), c(0, 1, 0, 0, -1)),
                   lin.lower = 0, lin.upper = 0))

  add(make_problem("hs053", 5, rep(2, 5),
                   function(x) (x[1] - x[2])^2 + (x[2] + x[3] - 2)^2 + (x[4] - 1)^2 +
                     (x[5] - 1)^2,
                   function(x) c(2 * (x[1] - x[2]),
                                 -2 * (x[1] - x[2]) + 2 * (x[2] + x[3] - 2),
                                 2 * (x[2] + x[3] - 2), 2 * (x[4] - 1), 2 * (x[5] - 1)),
                   176 / 43, "linear-eq", xstar = c(-33, 11, 27, -5, 11) / 43,
                   lower = -10, upper = 10,
                   A = rbind(c(1, 3, 0, 0, 0), c(0, 0, 1, 1, -2), c(0, 1, 0, 0, -1)),
                   lin.lower = 0, lin.upper = 0))

  ## badly scaled: the variables range over 1e-3 ... 1e8 and f hardly depends
  ## on x3 and x6; f = -exp(-h/2) with h a convex quadratic, so the minimiser
  ## of h on the line is the global one
  hs54_h <- function(x) {
    y1 <- x[1] - 1e4; y2 <- x[2] - 1
    (y1^2 / 6.4e7 + y1 * y2 / 2e4 + y2^2) / 0.96 + (x[3] - 2e6)^2 / 4.9e13 +
      (x[4] - 10)^2 / 2.5e3 + (x[5] - 1e-3)^2 / 2.5e-3 + (x[6] - 1e8)^2 / 2.5e17
  }
  p54 <- make_problem("hs054", 6, c(6e3, 1.5, 4e6, 2, 3e-3, 5e7),
                   function(x) -exp(-hs54_h(x) / 2),
                   function(x) {
                     y1 <- x[1] - 1e4; y2 <- x[2] - 1
                     0.5 * exp(-hs54_h(x) / 2) *
                       c((2 * y1 / 6.4e7 + y2 / 2e4) / 0.96, (y1 / 2e4 + 2 * y2) / 0.96,
                         2 * (x[3] - 2e6) / 4.9e13, 2 * (x[4] - 10) / 2.5e3,
                         2 * (x[5] - 1e-3) / 2.5e-3, 2 * (x[6] - 1e8) / 2.5e17)
                   },
                   -exp(-27 / 280), "linear-eq",
                   xstar = c(91600 / 7, 79 / 70, 2e6, 10, 1e-3, 1e8),
                   lower = c(0, -10, 0, 0, -1, 0), upper = c(2e4, 10, 1e7, 20, 1, 2e8),
                   A = matrix(c(1, 4e3, 0, 0, 0, 0), 1), lin.lower = 1.76e4,
                   lin.upper = 1.76e4)
  ## no peer reaches f* from the collection's starts: verify_optima.R checks
  ## it against the minimiser of h on the line, from its Kuhn-Tucker system
  ## (the bounds are inactive there)
  p54$exact <- function() {
    # h's centre, moved along H^-1 a (only x1, x2 enter the row and the
    # 2 x 2 block of H) onto the line x1 + 4000 x2 = 17600
    H <- matrix(c(2 / 6.4e7, 1 / 2e4, 1 / 2e4, 2), 2) / 0.96
    c0 <- c(1e4, 1)
    a <- c(1, 4e3)
    d <- solve(H, a)
    c(c0 + d * (1.76e4 - sum(a * c0)) / sum(a * d), 2e6, 10, 1e-3, 1e8)
  }
  add(p54)

  ## the six equalities have rank five (rows 2 + 3 = rows 4 + 5 + 6), and the
  ## bound x1 >= 0 is active as well; on the feasible segment, parameterised
  ## by x1 in [0, 1], x1 = 1 is a second local minimum (f = 7)
  add(make_problem("hs055", 6, c(1, 2, 0, 0, 0, 2),
                   function(x) x[1] + 2 * x[2] + 4 * x[5] + exp(x[1] * x[4]),
                   function(x) c(1 + x[4] * exp(x[1] * x[4]), 2, 0,
                                 x[1] * exp(x[1] * x[4]), 4, 0),
                   19 / 3, "degenerate", xstar = c(0, 4 / 3, 5 / 3, 1, 2 / 3, 1 / 3),
                   lower = 0, upper = c(1, Inf, Inf, 1, Inf, Inf),
                   A = rbind(c(1, 2, 0, 0, 5, 0), c(1, 1, 1, 0, 0, 0), c(0, 0, 0, 1, 1, 1),
                             c(1, 0, 0, 1, 0, 0), c(0, 1, 0, 0, 1, 0), c(0, 0, 1, 0, 0, 1)),
                   lin.lower = c(6, 3, 2, 1, 2, 2), lin.upper = c(6, 3, 2, 1, 2, 2)))

  a56 <- asin(sqrt(1 / 4.2))
  add(make_problem("hs056", 7, c(1, 1, 1, a56, a56, a56, asin(sqrt(5 / 7.2))),
                   function(x) -x[1] * x[2] * x[3],
                   function(x) c(-x[2] * x[3], -x[1] * x[3], -x[1] * x[2], 0, 0, 0, 0),
                   -3.456, "nonlinear-eq",
                   xstar = c(2.4, 1.2, 1.2, asin(sqrt(2.4 / 4.2)), asin(sqrt(1.2 / 4.2)),
                             asin(sqrt(1.2 / 4.2)), pi / 2),
                   con = function(x) c(x[1] - 4.2 * sin(x[4])^2, x[2] - 4.2 * sin(x[5])^2,
                                       x[3] - 4.2 * sin(x[6])^2,
                                       x[1] + 2 * x[2] + 2 * x[3] - 7.2 * sin(x[7])^2),
                   con.jac = function(x) rbind(
                     c(1, 0, 0, -4.2 * sin(2 * x[4]), 0, 0, 0),
                     c(0, 1, 0, 0, -4.2 * sin(2 * x[5]), 0, 0),
                     c(0, 0, 1, 0, 0, -4.2 * sin(2 * x[6]), 0),
                     c(1, 2, 2, 0, 0, 0, -7.2 * sin(2 * x[7]))),
                   con.lower = 0, con.upper = 0))

  ## least squares fit to 44 observations (b_i at times a_i); f* and x*
  ## refined by solving (SLSQP, AUGLAG, COBYLA from five starts agree)
  a57 <- c(8, 8, rep(10, 4), rep(12, 4), rep(14, 3), rep(16, 3), 18, 18, rep(20, 3),
           rep(22, 3), rep(24, 3), rep(26, 3), 28, 28, rep(30, 3), 32, 32, 34, 36, 36,
           38, 38, 40, 42)
  b57 <- c(0.49, 0.49, 0.48, 0.47, 0.48, 0.47, 0.46, 0.46, 0.45, 0.43, 0.45, 0.43, 0.43,
           0.44, 0.43, 0.43, 0.46, 0.45, 0.42, 0.42, 0.43, 0.41, 0.41, 0.40, 0.42, 0.40,
           0.40, 0.41, 0.40, 0.41, 0.41, 0.40, 0.40, 0.40, 0.38, 0.41, 0.40, 0.40, 0.41,
           0.38, 0.40, 0.40, 0.39, 0.39)
  add(make_problem("hs057", 2, c(0.42, 5),
                   function(x) sum((b57 - x[1] - (0.49 - x[1]) * exp(-x[2] * (a57 - 8)))^2),
                   function(x) {
                     e <- exp(-x[2] * (a57 - 8))
                     r <- b57 - x[1] - (0.49 - x[1]) * e
                     2 * c(sum(r * (e - 1)), sum(r * (0.49 - x[1]) * (a57 - 8) * e))
                   },
                   0.028459669723, "nonlinear-ineq",
                   xstar = c(0.4199526507, 1.284845192),
                   lower = c(0.4, -4),
                   con = function(x) 0.49 * x[2] - x[1] * x[2] - 0.09,
                   con.jac = function(x) matrix(c(-x[2], 0.49 - x[1]), 1),
                   con.lower = 0))

  ## the solution is the corner where x1^2 = x2 and x1^2 + x2^2 = 1 meet
  g58 <- (sqrt(5) - 1) / 2
  add(make_problem("hs058", 2, c(-2, 1), rosen_f, rosen_g, (1 + sqrt(g58))^2,
                   "nonlinear-ineq", xstar = c(-sqrt(g58), g58),
                   lower = c(-2, -Inf), upper = c(0.5, Inf),
                   con = function(x) c(x[2]^2 - x[1], x[1]^2 - x[2], x[1]^2 + x[2]^2 - 1),
                   con.jac = function(x) rbind(c(-1, 2 * x[2]), c(2 * x[1], -1), 2 * x),
                   con.lower = 0))

  ## a fitted polynomial surface with several local minima (one at
  ## (46.40, 52.22) with f = -6.7495); the start lies outside the box.  f* and
  ## x* refined by solving (published -7.8027894; SLSQP, AUGLAG, solnp,
  ## COBYLA agree)
  add(make_problem("hs059", 2, c(90, 10),
                   function(x) {
                     x1 <- x[1]; x2 <- x[2]
                     -75.196 + 3.8112 * x1 - 0.12694 * x1^2 + 0.0020567 * x1^3 -
                       1.0345e-5 * x1^4 + 6.8306 * x2 - 0.030234 * x1 * x2 +
                       1.28134e-3 * x2 * x1^2 + 2.266e-7 * x1^4 * x2 - 0.25645 * x2^2 +
                       0.0034604 * x2^3 - 1.3514e-5 * x2^4 + 28.106 / (x2 + 1) +
                       5.2375e-6 * x1^2 * x2^2 + 6.3e-8 * x1^3 * x2^2 -
                       7e-10 * x1^3 * x2^3 - 3.405e-4 * x1 * x2^2 + 1.6638e-6 * x1 * x2^3 +
                       2.8673 * exp(0.0005 * x1 * x2) - 3.5256e-5 * x1^3 * x2
                   },
                   function(x) {
                     x1 <- x[1]; x2 <- x[2]; e <- 2.8673 * 0.0005 * exp(0.0005 * x1 * x2)
                     c(3.8112 - 2 * 0.12694 * x1 + 3 * 0.0020567 * x1^2 -
                         4 * 1.0345e-5 * x1^3 - 0.030234 * x2 + 2 * 1.28134e-3 * x2 * x1 +
                         4 * 2.266e-7 * x1^3 * x2 + 2 * 5.2375e-6 * x1 * x2^2 +
                         3 * 6.3e-8 * x1^2 * x2^2 - 3 * 7e-10 * x1^2 * x2^3 -
                         3.405e-4 * x2^2 + 1.6638e-6 * x2^3 + e * x2 -
                         3 * 3.5256e-5 * x1^2 * x2,
                       6.8306 - 0.030234 * x1 + 1.28134e-3 * x1^2 + 2.266e-7 * x1^4 -
                         2 * 0.25645 * x2 + 3 * 0.0034604 * x2^2 - 4 * 1.3514e-5 * x2^3 -
                         28.106 / (x2 + 1)^2 + 2 * 5.2375e-6 * x1^2 * x2 +
                         2 * 6.3e-8 * x1^3 * x2 - 3 * 7e-10 * x1^3 * x2^2 -
                         2 * 3.405e-4 * x1 * x2 + 3 * 1.6638e-6 * x1 * x2^2 + e * x1 -
                         3.5256e-5 * x1^3)
                   },
                   -7.8027894715, "nonlinear-ineq",
                   xstar = c(13.55014232, 51.65997399),
                   lower = 0, upper = c(75, 65),
                   con = function(x) c(x[1] * x[2] - 700, x[2] - x[1]^2 / 125,
                                       (x[2] - 50)^2 - 5 * (x[1] - 55)),
                   con.jac = function(x) rbind(c(x[2], x[1]), c(-2 * x[1] / 125, 1),
                                               c(-5, 2 * (x[2] - 50))),
                   con.lower = 0))

  add(make_problem("hs060", 3, c(2, 2, 2),
                   function(x) (x[1] - 1)^2 + (x[1] - x[2])^2 + (x[2] - x[3])^4,
                   function(x) c(2 * (x[1] - 1) + 2 * (x[1] - x[2]),
                                 -2 * (x[1] - x[2]) + 4 * (x[2] - x[3])^3,
                                 -4 * (x[2] - x[3])^3),
                   0.0325682003, "nonlinear-eq",
                   xstar = c(1.104859024, 1.196674194, 1.535262257),
                   lower = -10, upper = 10,
                   con = function(x) x[1] * (1 + x[2]^2) + x[3]^4 - 4 - 3 * s2,
                   con.jac = function(x) matrix(c(1 + x[2]^2, 2 * x[1] * x[2],
                                                  4 * x[3]^3), 1),
                   con.lower = 0, con.upper = 0))

  add(make_problem("hs061", 3, c(0, 0, 0),
                   function(x) 4 * x[1]^2 + 2 * x[2]^2 + 2 * x[3]^2 - 33 * x[1] +
                     16 * x[2] - 24 * x[3],
                   function(x) c(8 * x[1] - 33, 4 * x[2] + 16, 4 * x[3] - 24),
                   -143.6461422, "nonlinear-eq",
                   xstar = c(5.326770157, -2.118998639, 3.210464239),
                   con = function(x) c(3 * x[1] - 2 * x[2]^2 - 7, 4 * x[1] - x[3]^2 - 11),
                   con.jac = function(x) rbind(c(3, -4 * x[2], 0), c(4, 0, -2 * x[3])),
                   con.lower = 0, con.upper = 0))

  hs62_f <- function(x) {
    b1 <- x[1] + x[2] + x[3] + 0.03; c1 <- 0.09 * x[1] + x[2] + x[3] + 0.03
    b2 <- x[2] + x[3] + 0.03;        c2 <- 0.07 * x[2] + x[3] + 0.03
    b3 <- x[3] + 0.03;               c3 <- 0.13 * x[3] + 0.03
    -32.174 * (255 * log(b1 / c1) + 280 * log(b2 / c2) + 290 * log(b3 / c3))
  }
  hs62_g <- function(x) {
    b1 <- x[1] + x[2] + x[3] + 0.03; c1 <- 0.09 * x[1] + x[2] + x[3] + 0.03
    b2 <- x[2] + x[3] + 0.03;        c2 <- 0.07 * x[2] + x[3] + 0.03
    b3 <- x[3] + 0.03;               c3 <- 0.13 * x[3] + 0.03
    -32.174 * c(255 * (1 / b1 - 0.09 / c1),
                255 * (1 / b1 - 1 / c1) + 280 * (1 / b2 - 0.07 / c2),
                255 * (1 / b1 - 1 / c1) + 280 * (1 / b2 - 1 / c2) +
                  290 * (1 / b3 - 0.13 / c3))
  }
  add(make_problem("hs062", 3, c(0.7, 0.2, 0.1), hs62_f, hs62_g,
                   -26272.51448, "linear-eq",
                   xstar = c(0.6178126908, 0.3282022162, 0.05398509295),
                   lower = 0, upper = 1,
                   A = matrix(1, 1, 3), lin.lower = 1, lin.upper = 1))

  add(make_problem("hs063", 3, c(2, 2, 2),
                   function(x) 1000 - x[1]^2 - 2 * x[2]^2 - x[3]^2 - x[1] * x[2] -
                     x[1] * x[3],
                   function(x) c(-2 * x[1] - x[2] - x[3], -4 * x[2] - x[1],
                                 -2 * x[3] - x[1]),
                   961.7151721, "nonlinear-eq",
                   xstar = c(3.512118414, 0.2169881741, 3.552174034), lower = 0,
                   A = matrix(c(8, 14, 7), 1), lin.lower = 56, lin.upper = 56,
                   con = function(x) sum(x^2) - 25,
                   con.jac = function(x) matrix(2 * x, 1),
                   con.lower = 0, con.upper = 0))

  ## badly scaled: the solution is about 1e2 away from a start at 1
  add(make_problem("hs064", 3, c(1, 1, 1),
                   function(x) 5 * x[1] + 50000 / x[1] + 20 * x[2] + 72000 / x[2] +
                     10 * x[3] + 144000 / x[3],
                   function(x) c(5 - 50000 / x[1]^2, 20 - 72000 / x[2]^2,
                                 10 - 144000 / x[3]^2),
                   6299.842428, "nonlinear-ineq",
                   xstar = c(108.7347175, 85.12613942, 204.3247078), lower = 1e-5,
                   con = function(x) 1 - 4 / x[1] - 32 / x[2] - 120 / x[3],
                   con.jac = function(x) matrix(c(4 / x[1]^2, 32 / x[2]^2,
                                                  120 / x[3]^2), 1),
                   con.lower = 0))

  add(make_problem("hs065", 3, c(-5, 5, 0),
                   function(x) (x[1] - x[2])^2 + (x[1] + x[2] - 10)^2 / 9 + (x[3] - 5)^2,
                   function(x) c(2 * (x[1] - x[2]) + 2 * (x[1] + x[2] - 10) / 9,
                                 -2 * (x[1] - x[2]) + 2 * (x[1] + x[2] - 10) / 9,
                                 2 * (x[3] - 5)),
                   0.9535288567, "nonlinear-ineq",
                   xstar = c(3.650461821, 3.650461821, 4.620417051),
                   lower = c(-4.5, -4.5, -5), upper = c(4.5, 4.5, 5),
                   con = function(x) 48 - sum(x^2),
                   con.jac = function(x) matrix(-2 * x, 1),
                   con.lower = 0))

  add(make_problem("hs066", 3, c(0, 1.05, 2.9),
                   function(x) 0.2 * x[3] - 0.8 * x[1], function(x) c(-0.8, 0, 0.2),
                   0.5181632741, "nonlinear-ineq",
                   xstar = c(0.1841264879, 1.202167873, 3.327322322),
                   lower = 0, upper = c(100, 100, 10),
                   con = function(x) c(x[2] - exp(x[1]), x[3] - exp(x[2])),
                   con.jac = function(x) rbind(c(-exp(x[1]), 1, 0), c(0, -exp(x[2]), 1)),
                   con.lower = 0))

  ## HS68 and HS69 share their form up to the constants (a, b, d, n); pnorm
  ## is the standard normal distribution function Phi of the collection
  hs68 <- function(a, b, d, nn) {
    s <- d * sqrt(nn)
    list(fn = function(x) {
           E <- expm1(x[1])
           (a * nn - (b * E - x[3]) * x[4] / (E + x[4])) / x[1]
         },
         gr = function(x) {
           E <- expm1(x[1]); D <- E + x[4]; q <- (b * E - x[3]) * x[4] / D
           c((-exp(x[1]) * x[4] * (b * x[4] + x[3]) / D^2 - (a * nn - q) / x[1]) / x[1],
             0, x[4] / (D * x[1]), -(b * E - x[3]) * E / (D^2 * x[1]))
         },
         con = function(x) c(x[3] - 2 * pnorm(-x[2]),
                             x[4] - pnorm(-x[2] + s) - pnorm(-x[2] - s)),
         jac = function(x) rbind(c(0, 2 * dnorm(x[2]), 1, 0),
                                 c(0, dnorm(-x[2] + s) + dnorm(-x[2] - s), 0, 1)))
  }
  ## f* and x* refined by solving (SLSQP, AUGLAG, solnp agree); the published
  ## f* = -0.920425026 is rounded, and its x4 = 0.894323 misses the second
  ## constraint by 5e-4
  c68 <- hs68(1e-4, 1, 1, 24)
  add(make_problem("hs068", 4, c(1, 1, 1, 1), c68$fn, c68$gr,
                   -0.92042500364, "nonlinear-eq",
                   xstar = c(0.06785857713, 3.646210855, 2.661356263e-4, 0.8948550396),
                   lower = c(1e-4, 0, 0, 0), upper = c(100, 100, 2, 2),
                   con = c68$con, con.jac = c68$jac, con.lower = 0, con.upper = 0))

  ## f* and x* refined by solving (published -956.71288)
  c69 <- hs68(0.1, 1000, 1, 4)
  add(make_problem("hs069", 4, c(1, 1, 1, 1), c69$fn, c69$gr,
                   -956.71288665, "nonlinear-eq",
                   xstar = c(0.02937141743, 1.190253450, 0.2339467907, 0.7916678113),
                   lower = c(1e-4, 0, 0, 0), upper = c(100, 100, 2, 2),
                   con = c69$con, con.jac = c69$jac, con.lower = 0, con.upper = 0))

  ## least squares fit of a mixture of two gamma densities (Stirling's
  ## approximation of Gamma) to 19 observations y at c; the lower bounds keep
  ## b / x4 and the powers defined, and the constraint b >= 0 holds
  ## throughout the box.  f* and x* refined by solving (published 0.007498464;
  ## SLSQP, AUGLAG, solnp, ISRES agree)
  c70 <- c(0.1, 1:18)
  y70 <- c(0.00189, 0.1038, 0.268, 0.506, 0.577, 0.604, 0.725, 0.898, 0.947, 0.845,
           0.702, 0.528, 0.385, 0.257, 0.159, 0.0869, 0.0453, 0.01509, 0.00189)
  hs70_terms <- function(x) {
    b <- x[3] + (1 - x[3]) * x[4]
    l <- log(c70 / 7.658)
    a1 <- b^x[2] * sqrt(x[2] / 6.2832) * exp((x[2] - 1) * l + x[2] - b * c70 * x[2] / 7.658) /
      (1 + 1 / (12 * x[2]))
    a2 <- (b / x[4])^x[1] * sqrt(x[1] / 6.2832) *
      exp((x[1] - 1) * l + x[1] - b * c70 * x[1] / (7.658 * x[4])) / (1 + 1 / (12 * x[1]))
    list(b = b, l = l, a1 = a1, a2 = a2, r = x[3] * a1 + (1 - x[3]) * a2 - y70)
  }
  add(make_problem("hs070", 4, c(2, 4, 0.04, 2),
                   function(x) sum(hs70_terms(x)$r^2),
                   function(x) {
                     t <- hs70_terms(x); b <- t$b
                     ## derivatives of log a1 and log a2
                     l1x2 <- 1 / (x[2] * (12 * x[2] + 1)) + log(b) + 0.5 / x[2] + t$l + 1 -
                       b * c70 / 7.658
                     l1b <- x[2] / b - c70 * x[2] / 7.658
                     l2x1 <- 1 / (x[1] * (12 * x[1] + 1)) + log(b / x[4]) + 0.5 / x[1] + t$l +
                       1 - b * c70 / (7.658 * x[4])
                     l2b <- x[1] / b - c70 * x[1] / (7.658 * x[4])
                     l2x4 <- -x[1] / x[4] + b * c70 * x[1] / (7.658 * x[4]^2)
                     w1 <- x[3] * t$a1; w2 <- (1 - x[3]) * t$a2
                     rb <- w1 * l1b + w2 * l2b
                     2 * c(sum(t$r * w2 * l2x1), sum(t$r * w1 * l1x2),
                           sum(t$r * (t$a1 - t$a2 + rb * (1 - x[4]))),
                           sum(t$r * (rb * (1 - x[3]) + w2 * l2x4)))
                   },
                   0.0074984635744, "nonlinear-ineq",
                   xstar = c(12.27697913, 4.631748163, 0.3128646302, 2.029282825),
                   lower = 1e-5, upper = c(100, 100, 1, 100),
                   con = function(x) x[3] + (1 - x[3]) * x[4],
                   con.jac = function(x) matrix(c(0, 0, 1 - x[4], 1 - x[3]), 1),
                   con.lower = 0))

  add(make_problem("hs071", 4, c(1, 5, 5, 1),
                   function(x) x[1] * x[4] * (x[1] + x[2] + x[3]) + x[3],
                   function(x) c(x[4] * (2 * x[1] + x[2] + x[3]), x[1] * x[4],
                                 x[1] * x[4] + 1, x[1] * (x[1] + x[2] + x[3])),
                   17.0140173, "mixed",
                   xstar = c(1, 4.742999637, 3.821149984, 1.379408293),
                   lower = 1, upper = 5,
                   con = function(x) c(prod(x) - 25, sum(x^2) - 40),
                   con.jac = function(x) rbind(prod_grad(x), 2 * x),
                   con.lower = c(0, 0), con.upper = c(Inf, 0)))

  ## convex; f* and x* from the Kuhn-Tucker conditions solved to full
  ## accuracy (both constraints active, x_i = sqrt(l1 a_i + l2 b_i) with a, b
  ## the coefficients of the two rows; published 727.67937).  The multipliers
  ## are large (about 7.7e3 and 4.1e4), so a violation of 1e-6 buys a
  ## decrease of f by about 0.05
  add(make_problem("hs072", 4, c(1, 1, 1, 1),
                   function(x) 1 + sum(x), function(x) rep(1, 4),
                   727.67935779, "nonlinear-ineq",
                   xstar = c(193.4074273, 179.5470760, 185.0180634, 168.7067911),
                   lower = 0.001, upper = c(4e5, 3e5, 2e5, 1e5),
                   con = function(x) c(0.0401 - 4 / x[1] - 2.25 / x[2] - 1 / x[3] - 0.25 / x[4],
                                       0.010085 - 0.16 / x[1] - 0.36 / x[2] - 0.64 / x[3] -
                                         0.64 / x[4]),
                   con.jac = function(x) rbind(c(4, 2.25, 1, 0.25) / x^2,
                                               c(0.16, 0.36, 0.64, 0.64) / x^2),
                   con.lower = 0))

  ## the square root is not differentiable at x = 0, which the equality
  ## keeps out of the feasible set; x2 ends at its bound.  f* and x* refined
  ## by solving (published 29.894378; SLSQP, AUGLAG, solnp agree)
  hs73_q <- function(x) 0.28 * x[1]^2 + 0.19 * x[2]^2 + 20.5 * x[3]^2 + 0.62 * x[4]^2
  add(make_problem("hs073", 4, c(1, 1, 1, 1),
                   function(x) 24.55 * x[1] + 26.75 * x[2] + 39 * x[3] + 40.5 * x[4],
                   function(x) c(24.55, 26.75, 39, 40.5),
                   29.894378159, "mixed",
                   xstar = c(0.6355215686, 0, 0.3127018808, 0.05177655061), lower = 0,
                   A = rbind(c(2.3, 5.6, 11.1, 1.3), c(1, 1, 1, 1)),
                   lin.lower = c(5, 1), lin.upper = c(Inf, 1),
                   con = function(x) 12 * x[1] + 11.9 * x[2] + 41.8 * x[3] + 52.1 * x[4] - 21 -
                     1.645 * sqrt(hs73_q(x)),
                   con.jac = function(x) matrix(c(12, 11.9, 41.8, 52.1) - 1.645 *
                                                  c(0.28, 0.19, 20.5, 0.62) * x /
                                                  sqrt(hs73_q(x)), 1),
                   con.lower = 0))

  ## HS74 and HS75 differ in the half-width a of the box and of the band
  ## -a <= x4 - x3 <= a.  f* and x* refined by solving (published 5126.4981
  ## and 5174.4129; for hs075 only SLSQP reaches the optimum from the five
  ## starts of verify_optima.R)
  hs74 <- function(a) list(
    lower = c(0, 0, -a, -a), upper = c(1200, 1200, a, a),
    A = matrix(c(0, 0, -1, 1), 1), lin.lower = -a, lin.upper = a)
  hs74_f <- function(x) 3 * x[1] + 1e-6 * x[1]^3 + 2 * x[2] + 2e-6 / 3 * x[2]^3
  hs74_g <- function(x) c(3 + 3e-6 * x[1]^2, 2 + 2e-6 * x[2]^2, 0, 0)
  hs74_con <- function(x) c(
    1000 * sin(-x[3] - 0.25) + 1000 * sin(-x[4] - 0.25) + 894.8 - x[1],
    1000 * sin(x[3] - 0.25) + 1000 * sin(x[3] - x[4] - 0.25) + 894.8 - x[2],
    1000 * sin(x[4] - 0.25) + 1000 * sin(x[4] - x[3] - 0.25) + 1294.8)
  hs74_jac <- function(x) {
    c34 <- 1000 * cos(x[3] - x[4] - 0.25); c43 <- 1000 * cos(x[4] - x[3] - 0.25)
    rbind(c(-1, 0, -1000 * cos(-x[3] - 0.25), -1000 * cos(-x[4] - 0.25)),
          c(0, -1, 1000 * cos(x[3] - 0.25) + c34, -c34),
          c(0, 0, -c43, 1000 * cos(x[4] - 0.25) + c43))
  }
  b74 <- hs74(0.55)
  add(make_problem("hs074", 4, c(0, 0, 0, 0), hs74_f, hs74_g,
                   5126.4981096, "mixed",
                   xstar = c(679.9453766, 1026.067072, 0.1188763241, -0.3962335724),
                   lower = b74$lower, upper = b74$upper,
                   A = b74$A, lin.lower = b74$lin.lower, lin.upper = b74$lin.upper,
                   con = hs74_con, con.jac = hs74_jac, con.lower = 0, con.upper = 0))

  b75 <- hs74(0.48)
  add(make_problem("hs075", 4, c(0, 0, 0, 0), hs74_f, hs74_g,
                   5174.4126954, "mixed",
                   xstar = c(776.1590266, 925.1951385, 0.05110892854, -0.4288910715),
                   lower = b75$lower, upper = b75$upper,
                   A = b75$A, lin.lower = b75$lin.lower, lin.upper = b75$lin.upper,
                   con = hs74_con, con.jac = hs74_jac, con.lower = 0, con.upper = 0))

  add(make_problem("hs076", 4, c(0.5, 0.5, 0.5, 0.5),
                   function(x) x[1]^2 + 0.5 * x[2]^2 + x[3]^2 + 0.5 * x[4]^2 -
                     x[1] * x[3] + x[3] * x[4] - x[1] - 3 * x[2] + x[3] - x[4],
                   function(x) c(2 * x[1] - x[3] - 1, x[2] - 3,
                                 2 * x[3] - x[1] + x[4] + 1, x[4] + x[3] - 1),
                   -4.681818182, "linear-ineq",
                   xstar = c(3 / 11, 23 / 11, 0, 6 / 11), lower = 0,
                   A = rbind(c(1, 2, 1, 1), c(3, 1, 2, -1), c(0, 1, 4, 0)),
                   lin.lower = c(-Inf, -Inf, 1.5), lin.upper = c(5, 4, Inf)))

  c77 <- hs46_con(2 * s2, 8 + s2)
  add(make_problem("hs077", 5, rep(2, 5),
                   function(x) (x[1] - 1)^2 + (x[1] - x[2])^2 + (x[3] - 1)^2 +
                     (x[4] - 1)^4 + (x[5] - 1)^6,
                   function(x) c(2 * (x[1] - 1) + 2 * (x[1] - x[2]), -2 * (x[1] - x[2]),
                                 2 * (x[3] - 1), 4 * (x[4] - 1)^3, 6 * (x[5] - 1)^5),
                   0.2415051288, "nonlinear-eq",
                   xstar = c(1.166172, 1.182111, 1.380257, 1.506036, 0.6109203),
                   con = c77$con, con.jac = c77$jac, con.lower = 0, con.upper = 0))

  add(make_problem("hs078", 5, c(-2, 1.5, 2, -1, -1),
                   function(x) prod(x), prod_grad,
                   -2.919700409, "nonlinear-eq",
                   xstar = c(-1.717143573, 1.595709694, 1.827245748, -0.7636430909,
                             -0.7636430649),
                   con = hs78_con, con.jac = hs78_jac, con.lower = 0, con.upper = 0))

  add(make_problem("hs079", 5, rep(2, 5), hs79_f,
                   function(x) c(2 * (x[1] - 1) + 2 * (x[1] - x[2]),
                                 -2 * (x[1] - x[2]) + 2 * (x[2] - x[3]),
                                 -2 * (x[2] - x[3]) + 4 * (x[3] - x[4])^3,
                                 -4 * (x[3] - x[4])^3 + 4 * (x[4] - x[5])^3,
                                 -4 * (x[4] - x[5])^3),
                   0.07877682094, "nonlinear-eq",
                   xstar = c(1.191127, 1.362603, 1.472818, 1.635017, 1.679081),
                   con = function(x) c(x[1] + x[2]^2 + x[3]^3 - 2 - 3 * s2,
                                       x[2] - x[3]^2 + x[4] + 2 - 2 * s2,
                                       x[1] * x[5] - 2),
                   con.jac = function(x) rbind(c(1, 2 * x[2], 3 * x[3]^2, 0, 0),
                                               c(0, 1, -2 * x[3], 1, 0),
                                               c(x[5], 0, 0, 0, x[1])),
                   con.lower = 0, con.upper = 0))

  b80l <- c(-2.3, -2.3, -3.2, -3.2, -3.2)
  add(make_problem("hs080", 5, c(-2, 2, 2, -1, -1),
                   function(x) exp(prod(x)), function(x) exp(prod(x)) * prod_grad(x),
                   0.05394984777, "nonlinear-eq",
                   xstar = c(-1.717143, 1.595709, 1.827247, -0.7636413, -0.7636450),
                   lower = b80l, upper = -b80l,
                   con = hs78_con, con.jac = hs78_jac, con.lower = 0, con.upper = 0))

  add(make_problem("hs081", 5, c(-2, 2, 2, -1, -1),
                   function(x) exp(prod(x)) - 0.5 * (x[1]^3 + x[2]^3 + 1)^2,
                   function(x) exp(prod(x)) * prod_grad(x) -
                     (x[1]^3 + x[2]^3 + 1) * c(3 * x[1]^2, 3 * x[2]^2, 0, 0, 0),
                   0.05394984777, "nonlinear-eq",
                   xstar = c(-1.717143, 1.595709, 1.827247, -0.7636413, -0.7636450),
                   lower = b80l, upper = -b80l,
                   con = hs78_con, con.jac = hs78_jac, con.lower = 0, con.upper = 0))

  ## Colville's problem 3: two-sided nonlinear constraints
  add(make_problem("hs083", 5, c(78, 33, 27, 27, 27),
                   function(x) 5.3578547 * x[3]^2 + 0.8356891 * x[1] * x[5] +
                     37.293239 * x[1] - 40792.141,
                   function(x) c(0.8356891 * x[5] + 37.293239, 0, 10.7157094 * x[3], 0,
                                 0.8356891 * x[1]),
                   -30665.53867, "nonlinear-ineq",
                   xstar = c(78, 33, 29.99525603, 45, 36.77581291),
                   lower = c(78, 33, 27, 27, 27), upper = c(102, 45, 45, 45, 45),
                   con = function(x) c(
                     85.334407 + 0.0056858 * x[2] * x[5] + 0.0006262 * x[1] * x[4] -
                       0.0022053 * x[3] * x[5],
                     80.51249 + 0.0071317 * x[2] * x[5] + 0.0029955 * x[1] * x[2] +
                       0.0021813 * x[3]^2,
                     9.300961 + 0.0047026 * x[3] * x[5] + 0.0012547 * x[1] * x[3] +
                       0.0019085 * x[3] * x[4]),
                   con.jac = function(x) rbind(
                     c(0.0006262 * x[4], 0.0056858 * x[5], -0.0022053 * x[5],
                       0.0006262 * x[1], 0.0056858 * x[2] - 0.0022053 * x[3]),
                     c(0.0029955 * x[2], 0.0071317 * x[5] + 0.0029955 * x[1],
                       0.0043626 * x[3], 0, 0.0071317 * x[2]),
                     c(0.0012547 * x[3], 0,
                       0.0047026 * x[5] + 0.0012547 * x[1] + 0.0019085 * x[4],
                       0.0019085 * x[3], 0.0047026 * x[3])),
                   con.lower = c(0, 90, 20), con.upper = c(92, 110, 25)))

  ## f and the three two-sided constraints are x1 times a linear form in
  ## x2..x5; at the minimiser x2..x5 are at their upper bounds and x1 is set
  ## by the third constraint, so x* and f* are in closed form (the collection
  ## gives f* = -5280335.133).  Badly scaled: f is about 5e6 at x1 about 5.
  a84 <- c(-24345, -8720288.849, 150512.5253, -156.6950325, 476470.3222, 729482.8271,
           -145421.402, 2931.1506, -40.427932, 5106.192, 15711.36,
           -155011.1084, 4360.53352, 12.9492344, 10236.884, 13176.786,
           -326669.5104, 7390.68412, -27.8986976, 16643.076, 30988.146)
  c84 <- rbind(a84[7:11], a84[12:16], a84[17:21])
  ## The constraints take values up to 3e5: their violations are judged
  ## relative to that size (con.ref, as in the units collection), since 1e-6
  ## absolute would be 3e-12 of their values.
  p84 <- make_problem("hs084", 5, c(2.52, 2, 37.5, 9.25, 6.8),
                   function(x) -a84[1] - x[1] * sum(a84[2:6] * c(1, x[2:5])),
                   function(x) -c(sum(a84[2:6] * c(1, x[2:5])), x[1] * a84[3:6]),
                   -5280335.133215, "nonlinear-ineq",
                   xstar = c(4.5374309746554, 2.4, 60, 9.3, 7),
                   lower = c(0, 1.2, 20, 9, 6.5), upper = c(1000, 2.4, 60, 9.3, 7),
                   con = function(x) x[1] * drop(c84 %*% c(1, x[2:5])),
                   con.jac = function(x) cbind(drop(c84 %*% c(1, x[2:5])),
                                               x[1] * c84[, 2:5]),
                   con.lower = 0, con.upper = c(294000, 294000, 277200))
  p84$con.ref <- c(294000, 294000, 277200)
  add(p84)

  ## 17 intermediate quantities y, c computed in sequence from x, with
  ## bounds on y2..y17 and three further nonlinear constraints; the
  ## collection's 1.5 x2 >= x3 and 213.1 <= y1 = x2 + x3 + 41.6 <= 405.23 are
  ## linear rows.  hs85_eval carries each quantity as c(value, gradient)
  ## through the sequence; the divisions stay away from zero on the box.
  ## The feasible set is a thin part of the box (about 1 in 10^4 random
  ## points of it).  Degenerate: at x* the bound x2 >= 68.6 and both linear
  ## rows are active with dependent gradients (1.5 * 68.6 = 102.9 = 171.5 -
  ## 68.6), and x* is a vertex of the active constraints.  f* refined by
  ## Newton's method on the Kuhn-Tucker system (the collection gives
  ## -1.905155258).
  hs85_eval <- function(x) {
    K <- function(v) c(v, 0, 0, 0, 0, 0)
    X <- lapply(1:5, function(i) c(x[i], replace(numeric(5), i, 1)))
    m <- function(u, v) c(u[1] * v[1], u[1] * v[-1] + v[1] * u[-1])
    q <- function(u, v) c(u[1] / v[1], (u[-1] * v[1] - u[1] * v[-1]) / v[1]^2)
    y <- cc <- vector("list", 17)
    y[[1]] <- X[[2]] + X[[3]] + K(41.6)
    cc[[1]] <- 0.024 * X[[4]] - K(4.62)
    y[[2]] <- q(K(12.5), cc[[1]]) + K(12)
    cc[[2]] <- 0.0003535 * m(X[[1]], X[[1]]) + 0.5311 * X[[1]] +
      0.08705 * m(y[[2]], X[[1]])
    cc[[3]] <- 0.052 * X[[1]] + K(78) + 0.002377 * m(y[[2]], X[[1]])
    y[[3]] <- q(cc[[2]], cc[[3]])
    y[[4]] <- 19 * y[[3]]
    d13 <- X[[1]] - y[[3]]
    cc[[4]] <- 0.04782 * d13 + 0.1956 * q(m(d13, d13), X[[2]]) + 0.6376 * y[[4]] +
      1.594 * y[[3]]
    cc[[5]] <- 100 * X[[2]]
    cc[[6]] <- X[[1]] - y[[3]] - y[[4]]
    cc[[7]] <- K(0.95) - q(cc[[4]], cc[[5]])
    y[[5]] <- m(cc[[6]], cc[[7]])
    y[[6]] <- X[[1]] - y[[5]] - y[[4]] - y[[3]]
    cc[[8]] <- 0.995 * (y[[5]] + y[[4]])
    y[[7]] <- q(cc[[8]], y[[1]])
    y[[8]] <- cc[[8]] / 3798
    cc[[9]] <- y[[7]] - 0.0663 * q(y[[7]], y[[8]]) - K(0.3153)
    y[[9]] <- q(K(96.82), cc[[9]]) + 0.321 * y[[1]]
    y[[10]] <- 1.29 * y[[5]] + 1.258 * y[[4]] + 2.29 * y[[3]] + 1.71 * y[[6]]
    y[[11]] <- 1.71 * X[[1]] - 0.452 * y[[4]] + 0.58 * y[[3]]
    cc[[10]] <- K(12.3 / 752.3)
    cc[[11]] <- m(1.75 * y[[2]], 0.995 * X[[1]])
    cc[[12]] <- 0.995 * y[[10]] + K(1998)
    y[[12]] <- m(cc[[10]], X[[1]]) + q(cc[[11]], cc[[12]])
    y[[13]] <- cc[[12]] - 1.75 * y[[2]]
    y[[14]] <- K(3623) + 64.4 * X[[2]] + 58.4 * X[[3]] + q(K(146312), y[[9]] + X[[5]])
    cc[[13]] <- 0.995 * y[[10]] + 60.8 * X[[2]] + 48 * X[[4]] - 0.1121 * y[[14]] -
      K(5095)
    y[[15]] <- q(y[[13]], cc[[13]])
    y[[16]] <- K(148000) - 331000 * y[[15]] + 40 * y[[13]] - 61 * m(y[[15]], y[[13]])
    cc[[14]] <- 2324 * y[[10]] - 28740000 * y[[2]]
    y[[17]] <- K(14130000) - 1328 * y[[10]] - 531 * y[[11]] + q(cc[[14]], cc[[12]])
    cc[[15]] <- q(y[[13]], y[[15]]) - y[[13]] / 0.52
    cc[[16]] <- K(1.104) - 0.72 * y[[15]]
    cc[[17]] <- y[[9]] + X[[5]]
    f <- -5.843e-7 * y[[17]] + 1.17e-4 * y[[14]] + 2.358e-5 * y[[13]] +
      1.502e-6 * y[[16]] + 0.0321 * y[[12]] + 0.004324 * y[[5]] +
      1e-4 * q(cc[[15]], cc[[16]]) + 37.48 * q(y[[2]], cc[[12]]) + K(0.1365)
    g <- c(y[2:17],
           list(y[[4]] - 0.28 / 0.72 * y[[5]], K(21) - 3496 * q(y[[2]], cc[[12]]),
                q(K(62212), cc[[17]]) - y[[1]]))
    list(f = f, g = do.call(rbind, g))
  }
  ## bounds of y2..y17
  l85 <- c(17.505, 11.275, 214.228, 7.458, 0.961, 1.612, 0.146, 107.99, 922.693,
           926.832, 18.766, 1072.163, 8961.448, 0.063, 71084.33, 2802713)
  u85 <- c(1053.6667, 35.03, 665.585, 584.463, 265.916, 7.046, 0.222, 273.366,
           1286.105, 1444.046, 537.141, 3247.039, 26844.086, 0.386, 140000, 12146108)
  add(make_problem("hs085", 5, c(900, 80, 115, 267, 27),
                   function(x) hs85_eval(x)$f[1], function(x) hs85_eval(x)$f[-1],
                   -1.905155258535, "degenerate",
                   xstar = c(705.1745370701, 68.6, 102.9, 282.3249315937,
                             37.58411642581),
                   lower = c(704.4148, 68.6, 0, 193, 25),
                   upper = c(906.3855, 288.88, 134.75, 287.0966, 84.1988),
                   A = rbind(c(0, 1.5, -1, 0, 0), c(0, 1, 1, 0, 0)),
                   lin.lower = c(0, 171.5), lin.upper = c(Inf, 363.63),
                   con = function(x) hs85_eval(x)$g[, 1],
                   con.jac = function(x) hs85_eval(x)$g[, -1],
                   con.lower = c(l85, 0, 0, 110.6), con.upper = c(u85, Inf, Inf, Inf)))

  ## Colville's problem 1: a cubic objective (not convex) on ten linear
  ## inequalities; x1 = 0.3, x3 = 0.4 from two active rows, the rest by a
  ## line minimisation on two more (the collection gives f* = -32.34867897)
  e86 <- c(-15, -27, -36, -18, -12)
  c86 <- rbind(c(30, -20, -10, 32, -10), c(-20, 39, -6, -31, 32),
               c(-10, -6, 10, -6, -10), c(32, -31, -6, 39, -20),
               c(-10, 32, -10, -20, 30))
  d86 <- c(4, 8, 10, 6, 2)
  add(make_problem("hs086", 5, c(0, 0, 0, 0, 1),
                   function(x) sum(e86 * x) + sum(x * drop(c86 %*% x)) +
                     sum(d86 * x^3),
                   function(x) e86 + 2 * drop(c86 %*% x) + 3 * d86 * x^2,
                   -32.34867896572, "linear-ineq",
                   xstar = c(0.3, 0.333467606534607, 0.4, 0.428310104781699,
                             0.223964873560798),
                   lower = 0,
                   A = rbind(c(-16, 2, 0, 1, 0), c(0, -2, 0, 0.4, 2),
                             c(-3.5, 0, 2, 0, 0), c(0, -2, 0, -4, -1),
                             c(0, -9, -2, 1, -2.8), c(2, 0, -4, 0, 0),
                             c(-1, -1, -1, -1, -1), c(-1, -2, -3, -2, -1),
                             c(1, 2, 3, 4, 5), c(1, 1, 1, 1, 1)),
                   lin.lower = c(-40, -2, -0.25, -4, -4, -1, -40, -60, 5, 1)))

  ## HS88-HS92: optimal heating of a slab, n = 2..6 switching times.  h(x) is
  ## the squared L2 distance on [0, 1] of the truncated series
  ## sum_j mu_j^2 A_j rho_j(x) cos(mu_j s) (30 terms) from 0.5 (1 - s^2),
  ## integrated in closed form; mu_j are the roots of mu tan(mu) = 1, one in
  ## each ((j - 1) pi, (j - 1) pi + pi / 2).  h depends on the x_i^2 only, so
  ## the signs of the solution are free, and x = 0 is a stationary point of
  ## h (infeasible: h(0) = 2/15) where first-order methods can stall.  The
  ## collection's constraint 1e-4 - h(x) >= 0 is stated as 1e4 h(x) <= 1, so
  ## that the violation tolerance (1e-6 absolute) is 1e-6 of its bound, as it
  ## is for the other problems, and not 1e-2.
  mu88 <- vapply(1:30, function(j) {
    m <- uniroot(function(m) m * sin(m) - cos(m), (j - 1) * pi + c(0, pi / 2),
                 tol = 1e-14)$root
    for (k in 1:3) m <- m - (m * sin(m) - cos(m)) / (2 * sin(m) + m * cos(m))
    m
  }, 0)
  A88 <- 2 * sin(mu88) / (mu88 + sin(mu88) * cos(mu88))
  w88 <- mu88^2 * A88
  ## h = rho' C rho + d' rho + 2/15
  C88 <- outer(mu88, mu88, function(a, b) {
    dab <- ifelse(a == b, 1, a - b)
    ifelse(a == b, 0, sin(a + b) / (a + b) + sin(a - b) / dab)
  }) * outer(w88, w88) / 2
  diag(C88) <- w88^2 * (1 + sin(2 * mu88) / (2 * mu88)) / 2
  d88 <- -w88 * (2 * sin(mu88) / mu88^3 - 2 * cos(mu88) / mu88^2)
  hs88_con <- function(n) {
    sg <- c(1, 2 * (-1)^seq_len(n - 1))
    ## E[j, i] = sg_i exp(-mu_j^2 (x_i^2 + ... + x_n^2))
    terms <- function(x) sweep(exp(-outer(mu88^2, rev(cumsum(rev(x^2))))), 2, sg, `*`)
    rho <- function(E) -(rowSums(E) + (-1)^n) / mu88^2
    list(con = function(x) {
           r <- rho(terms(x))
           1e4 * (sum(r * drop(C88 %*% r)) + sum(d88 * r) + 2 / 15)
         },
         jac = function(x) {
           E <- terms(x)
           r <- rho(E)
           dr <- sweep(t(apply(E, 1, cumsum)), 2, 2 * x, `*`)
           matrix(1e4 * drop(crossprod(2 * drop(C88 %*% r) + d88, dr)), 1)
         })
  }
  ## f* = 1.362656815 for every n (the collection gives 1.36265681; refined
  ## by Newton's method on the Kuhn-Tucker system).  For n >= 3 zeros in x
  ## make terms of rho cancel, which reduces the problem to HS88: x* is
  ## HS88's (a, b) padded with zeros.  From n = 4 on the minimisers are not
  ## isolated (for n = 4 every (a cos t, 0, a sin t, b) and
  ## (a, b cos t, 0, b sin t) is one).
  ab88 <- c(1.074318731203, -0.4566137083747)
  xs88 <- list(ab88, c(ab88, 0), c(ab88[1], 0, 0, ab88[2]),
               c(ab88[1], 0, 0, ab88[2], 0), c(ab88[1], 0, 0, 0, 0, ab88[2]))
  for (n88 in 2:6) {
    c88 <- hs88_con(n88)
    add(make_problem(sprintf("hs%03d", 86 + n88), n88, rep_len(c(0.5, -0.5), n88),
                     function(x) sum(x^2), function(x) 2 * x,
                     1.36265681489, if (n88 >= 4) "degenerate" else "nonlinear-ineq",
                     xstar = xs88[[n88 - 1]],
                     con = c88$con, con.jac = c88$jac, con.upper = 1))
  }

  ## transformer design (the collection gives f* = 135.075961; refined by
  ## Newton's method on the Kuhn-Tucker system); f and the second
  ## constraint are both of the form
  ##   x1 x4 (c1 + c2 x5^2) (x1 + x2 + x3) + x2 x3 (c3 + c4 x6^2) (x1 + 1.57 x2 + x4)
  form93 <- function(cf) list(
    f = function(x) x[1] * x[4] * (cf[1] + cf[2] * x[5]^2) * (x[1] + x[2] + x[3]) +
      x[2] * x[3] * (cf[3] + cf[4] * x[6]^2) * (x[1] + 1.57 * x[2] + x[4]),
    g = function(x) {
      p <- x[1] + x[2] + x[3]; q <- x[1] + 1.57 * x[2] + x[4]
      k5 <- cf[1] + cf[2] * x[5]^2; k6 <- cf[3] + cf[4] * x[6]^2
      a <- x[1] * x[4] * k5; b <- x[2] * x[3] * k6
      c(x[4] * k5 * p + a + b, a + x[3] * k6 * q + 1.57 * b, a + x[2] * k6 * q,
        x[1] * k5 * p + b, 2 * cf[2] * x[1] * x[4] * x[5] * p,
        2 * cf[4] * x[2] * x[3] * x[6] * q)
    })
  f93 <- form93(c(0.0204, 0.0607, 0.0187, 0.0437))
  g93 <- form93(c(0, 0.00062, 0, 0.00058))
  add(make_problem("hs093", 6, c(5.54, 4.4, 12.02, 11.82, 0.702, 0.852), f93$f, f93$g,
                   135.0759628292, "nonlinear-ineq",
                   xstar = c(5.332666335529, 4.656744059172, 10.43299194047,
                             12.08230634006, 0.7526074362238, 0.8786508746591),
                   lower = 0,
                   con = function(x) c(0.001 * prod(x), g93$f(x)),
                   con.jac = function(x) rbind(0.001 * prod_grad(x), g93$g(x)),
                   con.lower = c(2.07, -Inf), con.upper = c(Inf, 1)))

  ## HS95-HS98 differ only in the right-hand sides b; each has local minima
  ## besides the global one
  hs95_con <- function(x) c(
    17.1 * x[1] + 38.2 * x[2] + 204.2 * x[3] + 212.3 * x[4] + 623.4 * x[5] +
      1495.5 * x[6] - 169 * x[1] * x[3] - 3580 * x[3] * x[5] - 3810 * x[4] * x[5] -
      18500 * x[4] * x[6] - 24300 * x[5] * x[6],
    17.9 * x[1] + 36.8 * x[2] + 113.9 * x[3] + 169.7 * x[4] + 337.8 * x[5] +
      1385.2 * x[6] - 139 * x[1] * x[3] - 2450 * x[4] * x[5] - 16600 * x[4] * x[6] -
      17200 * x[5] * x[6],
    -273 * x[2] - 70 * x[4] - 819 * x[5] + 26000 * x[4] * x[5],
    159.9 * x[1] - 311 * x[2] + 587 * x[4] + 391 * x[5] + 2198 * x[6] -
      14000 * x[1] * x[6])
  hs95_jac <- function(x) rbind(
    c(17.1 - 169 * x[3], 38.2, 204.2 - 169 * x[1] - 3580 * x[5],
      212.3 - 3810 * x[5] - 18500 * x[6],
      623.4 - 3580 * x[3] - 3810 * x[4] - 24300 * x[6],
      1495.5 - 18500 * x[4] - 24300 * x[5]),
    c(17.9 - 139 * x[3], 36.8, 113.9 - 139 * x[1], 169.7 - 2450 * x[5] - 16600 * x[6],
      337.8 - 2450 * x[4] - 17200 * x[6], 1385.2 - 16600 * x[4] - 17200 * x[5]),
    c(0, -273, 0, -70 + 26000 * x[5], -819 + 26000 * x[4], 0),
    c(159.9 - 14000 * x[6], -311, 0, 587, 391, 2198 - 14000 * x[1]))
  c95 <- c(4.3, 31.8, 63.3, 15.8, 68.5, 4.7)
  u95 <- c(0.31, 0.046, 0.068, 0.042, 0.028, 0.0134)
  b95 <- list(hs095 = c(4.97, -1.88, -29.08, -78.02),
              hs096 = c(4.97, -1.88, -69.08, -118.02),
              hs097 = c(32.97, 25.12, -29.08, -78.02),
              hs098 = c(32.97, 25.12, -124.08, -173.02))
  ## x* and f* in closed form.  HS95, HS96: x6 alone meets the first
  ## constraint; HS97, HS98: x5, x6 at their upper bounds and x1 from the
  ## first constraint
  x95 <- c(0, 0, 0, 0, 0, 4.97 / 1495.5)
  x97 <- c((32.97 - 623.4 * 0.028 - 1495.5 * 0.0134 + 24300 * 0.028 * 0.0134) / 17.1,
           0, 0, 0, 0.028, 0.0134)
  for (nm in names(b95)) {
    xs95 <- if (nm %in% c("hs095", "hs096")) x95 else x97
    add(make_problem(nm, 6, rep(0, 6), function(x) sum(c95 * x), function(x) c95,
                     sum(c95 * xs95), "nonlinear-ineq", xstar = xs95,
                     lower = 0, upper = u95,
                     con = hs95_con, con.jac = hs95_jac, con.lower = b95[[nm]]))
  }

  ## the collection states r8, q8, s8 by recursions over the time steps
  ## t_i; q8 and s8 are sums of u_i = a_i sin(x_{i-1}) - b (b = 32) with
  ## fixed weights, and r8 a sum of a_i dt_i cos(x_{i-1}).  Badly scaled:
  ## f is about -8e8, the equalities 1e5 and 1e3.  f* refined by Newton's
  ## method on the Kuhn-Tucker system (the collection gives -0.831079892e9)
  a99 <- c(50, 50, 75, 75, 75, 100, 100)
  t99 <- c(0, 25, 50, 100, 150, 200, 290, 380)
  dt99 <- diff(t99)
  wq99 <- dt99 * (0.5 * dt99 + 380 - t99[-1])
  add(make_problem("hs099", 7, rep(0.5, 7),
                   function(x) -sum(a99 * dt99 * cos(x))^2,
                   function(x) 2 * sum(a99 * dt99 * cos(x)) * a99 * dt99 * sin(x),
                   -831079891.5101, "nonlinear-eq",
                   xstar = c(0.5424678162123, 0.529021424202, 0.5084491553164,
                             0.4802688509618, 0.4512363497966, 0.409183082421,
                             0.3527878917811),
                   lower = 0, upper = 1.58,
                   con = function(x) {
                     u <- a99 * sin(x) - 32
                     c(sum(wq99 * u), sum(dt99 * u))
                   },
                   con.jac = function(x) rbind(wq99 * a99 * cos(x),
                                               dt99 * a99 * cos(x)),
                   con.lower = c(1e5, 1e3), con.upper = c(1e5, 1e3)))

  add(make_problem("hs100", 7, c(1, 2, 0, 4, 0, 1, 1),
                   function(x) (x[1] - 10)^2 + 5 * (x[2] - 12)^2 + x[3]^4 +
                     3 * (x[4] - 11)^2 + 10 * x[5]^6 + 7 * x[6]^2 + x[7]^4 -
                     4 * x[6] * x[7] - 10 * x[6] - 8 * x[7],
                   function(x) c(2 * (x[1] - 10), 10 * (x[2] - 12), 4 * x[3]^3,
                                 6 * (x[4] - 11), 60 * x[5]^5,
                                 14 * x[6] - 4 * x[7] - 10, 4 * x[7]^3 - 4 * x[6] - 8),
                   680.6300573, "nonlinear-ineq",
                   xstar = c(2.330499, 1.951372, -0.4775414, 4.365726, -0.6244870,
                             1.038131, 1.594227),
                   con = function(x) c(
                     127 - 2 * x[1]^2 - 3 * x[2]^4 - x[3] - 4 * x[4]^2 - 5 * x[5],
                     282 - 7 * x[1] - 3 * x[2] - 10 * x[3]^2 - x[4] + x[5],
                     196 - 23 * x[1] - x[2]^2 - 6 * x[6]^2 + 8 * x[7],
                     -4 * x[1]^2 - x[2]^2 + 3 * x[1] * x[2] - 2 * x[3]^2 - 5 * x[6] +
                       11 * x[7]),
                   con.jac = function(x) rbind(
                     c(-4 * x[1], -12 * x[2]^3, -1, -8 * x[4], -5, 0, 0),
                     c(-7, -3, -20 * x[3], -1, 1, 0, 0),
                     c(-23, -2 * x[2], 0, 0, 0, -12 * x[6], 8),
                     c(-8 * x[1] + 3 * x[2], -2 * x[2] + 3 * x[1], -4 * x[3], 0, 0, -5, 11)),
                   con.lower = 0))

  ## posynomial sum_k cf[k] prod_i x_i^E[k, i] (x > 0) and its gradient, for
  ## HS101-HS104
  posy <- function(cf, E) {
    E <- matrix(E, ncol = length(E) %/% length(cf), byrow = TRUE)
    list(f = function(x) sum(cf * exp(drop(E %*% log(x)))),
         g = function(x) drop((cf * exp(drop(E %*% log(x)))) %*% E) / x)
  }
  ## HS101-HS103: posynomial objective with the exponent `a` of x7 in its
  ## first term, four posynomial constraints 1 - p_j(x) >= 0 and the objective
  ## itself kept in [100, 3000]
  hs101 <- function(name, a, fstar, xstar) {
    obj <- posy(c(10, 15, 20, 25),
                c(1, -1, 0, 2, 0, -3, a,
                  -1, -2, 1, 1, -1, 0, -0.5,
                  -2, 1, 0, -1, -2, 1, 0,
                  2, 2, -1, 0, 0.5, -2, 1))
    cons <- list(
      posy(c(0.5, 0.7, 0.2),
           c(0.5, 0, -1, 0, 0, -2, 1,
             3, 1, -2, 0, 0, 1, 0.5,
             0, -1, 1, -0.5, 0, 2 / 3, 0.25)),
      posy(c(1.3, 0.8, 3.1),
           c(-0.5, 1, -1, 0, -1, 1, 0,
             0, 0, 1, -1, -1, 2, 0,
             -1, 0.5, 0, -2, -1, 1 / 3, 0)),
      posy(c(2, 0.1, 1, 0.65),
           c(1, 0, -1.5, 0, 1, -1, 1 / 3,
             0, 1, -0.5, 0, 1, -1, -0.5,
             -1, 1, 0.5, 0, 1, 0, 0,
             0, -2, 1, 0, 1, -1, 1)),
      posy(c(0.2, 0.3, 0.4, 0.5),
           c(-2, 1, 0, -1, 0.5, 0, 1 / 3,
             0.5, 2, 1, 1 / 3, -2 / 3, 0, 0.25,
             -3, -2, 1, 0, 1, 0, 0.75,
             0, 0, -2, 1, 0, 0, 0.5)))
    make_problem(name, 7, rep(6, 7), obj$f, obj$g, fstar, "nonlinear-ineq",
                 xstar = xstar, lower = c(rep(0.1, 6), 0.01), upper = 10,
                 con = function(x) c(1 - vapply(cons, function(p) p$f(x), 0),
                                     obj$f(x)),
                 con.jac = function(x) rbind(-t(vapply(cons, function(p) p$g(x), x)),
                                             obj$g(x)),
                 con.lower = c(0, 0, 0, 0, 100),
                 con.upper = c(Inf, Inf, Inf, Inf, 3000))
  }
  ## f* of HS101-HS103 refined from the collection's nine digits by solving
  ## the Kuhn-Tucker system at the best of several peers' ends; convex in
  ## log x (a geometric programme), so that point is the global minimiser,
  ## but the peers stop at higher values from some starts
  add(hs101("hs101", -0.25, 1809.764765571,
            c(2.856158556, 0.6108230308, 2.150812562, 4.712873709, 0.9994875409,
              1.347507505, 0.0316527665)))
  add(hs101("hs102", 0.125, 911.8805714301,
            c(3.896253191, 0.8093587601, 2.664385994, 4.300912875, 0.8535549352,
              1.095287445, 0.02731045966)))
  add(hs101("hs103", 0.5, 543.6679584663,
            c(4.394104511, 0.8544687388, 2.843230314, 3.399978668, 0.722926133,
              0.8704063818, 0.02463882633)))

  o104 <- posy(c(0.4, 0.4, -1, -1),
               c(0.67, 0, 0, 0, 0, 0, -0.67, 0,
                 0, 0.67, 0, 0, 0, 0, 0, -0.67,
                 1, 0, 0, 0, 0, 0, 0, 0,
                 0, 1, 0, 0, 0, 0, 0, 0))
  c104 <- list(
    posy(c(0.0588, 0.1), c(0, 0, 0, 0, 1, 0, 1, 0,  1, 0, 0, 0, 0, 0, 0, 0)),
    posy(c(0.0588, 0.1, 0.1), c(0, 0, 0, 0, 0, 1, 0, 1,  1, 0, 0, 0, 0, 0, 0, 0,
                                0, 1, 0, 0, 0, 0, 0, 0)),
    posy(c(4, 2, 0.0588), c(0, 0, 1, 0, -1, 0, 0, 0,  0, 0, -0.71, 0, -1, 0, 0, 0,
                            0, 0, -1.3, 0, 0, 0, 1, 0)),
    posy(c(4, 2, 0.0588), c(0, 0, 0, 1, 0, -1, 0, 0,  0, 0, 0, -0.71, 0, -1, 0, 0,
                            0, 0, 0, -1.3, 0, 0, 0, 1)))
  add(make_problem("hs104", 8, c(6, 3, 0.4, 0.2, 6, 6, 1, 0.5),
                   function(x) o104$f(x) + 10, o104$g,
                   3.9511634401, "nonlinear-ineq",
                   xstar = c(6.465114028, 2.232708648, 0.6673974913, 0.5957564229,
                             5.932675678, 5.527234565, 1.013322009, 0.4006682291),
                   lower = 0.1, upper = 10,
                   con = function(x) c(1 - vapply(c104, function(p) p$f(x), 0),
                                       o104$f(x) + 10),
                   con.jac = function(x) rbind(-t(vapply(c104, function(p) p$g(x), x)),
                                               o104$g(x)),
                   con.lower = c(0, 0, 0, 0, 1),
                   con.upper = c(Inf, Inf, Inf, Inf, 4.2)))

  ## heat exchanger design, badly scaled (x up to 1e4, constraint terms up to
  ## 1e6).  The collection prints f* = 7049.330923 at a point that is not
  ## quite optimal; the Kuhn-Tucker point (all six constraints active, signs
  ## checked) has f = 7049.248020529, and the peers reach it
  ## The nonlinear constraints are sums of terms up to 1.25e6 that cancel at
  ## the solution: their violations are judged relative to the size of
  ## their terms there (con.ref), since 1e-6 absolute would be 1e-12 of it.
  p106 <- make_problem("hs106", 8, c(5000, 5000, 5000, 200, 350, 150, 225, 425),
                   function(x) x[1] + x[2] + x[3],
                   function(x) c(1, 1, 1, 0, 0, 0, 0, 0),
                   7049.248020529, "nonlinear-ineq",
                   xstar = c(579.306684425, 1359.97066805, 5109.97066805, 182.017699581,
                             295.601173278, 217.982300419, 286.416526303, 395.601173278),
                   lower = c(100, 1000, 1000, rep(10, 5)),
                   upper = c(10000, 10000, 10000, rep(1000, 5)),
                   A = rbind(c(0, 0, 0, 0.0025, 0, 0.0025, 0, 0),
                             c(0, 0, 0, -0.0025, 0.0025, 0, 0.0025, 0),
                             c(0, 0, 0, 0, -0.01, 0, 0, 0.01)),
                   lin.upper = 1,
                   con = function(x) c(
                     x[1] * x[6] - 833.33252 * x[4] - 100 * x[1] + 83333.333,
                     x[2] * x[7] - 1250 * x[5] - x[2] * x[4] + 1250 * x[4],
                     x[3] * x[8] - 1250000 - x[3] * x[5] + 2500 * x[5]),
                   con.jac = function(x) rbind(
                     c(x[6] - 100, 0, 0, -833.33252, 0, x[1], 0, 0),
                     c(0, x[7] - x[4], 0, 1250 - x[2], -1250, 0, x[2], 0),
                     c(0, 0, x[8] - x[5], 0, 2500 - x[3], 0, 0, x[3])),
                   con.lower = 0)
  p106$con.ref <- c(1.5e5, 3.9e5, 2.0e6)
  add(p106)

  ## static power scheduling: c = (48.4 / 50.176) sin(0.25),
  ## d = (48.4 / 50.176) cos(0.25); f* refined from the collection's
  ## 5055.011803 by solving the Kuhn-Tucker system
  c107 <- 48.4 / 50.176 * sin(0.25)
  d107 <- 48.4 / 50.176 * cos(0.25)
  hs107_con <- function(x) {
    cc <- c107; d <- d107
    y1 <- sin(x[8]); y2 <- cos(x[8]); y3 <- sin(x[9]); y4 <- cos(x[9])
    y5 <- sin(x[8] - x[9]); y6 <- cos(x[8] - x[9])
    c(0.4 - x[1] + 2 * cc * x[5]^2 - x[5] * x[6] * (d * y1 + cc * y2) -
        x[5] * x[7] * (d * y3 + cc * y4),
      0.4 - x[2] + 2 * cc * x[6]^2 + x[5] * x[6] * (d * y1 - cc * y2) +
        x[6] * x[7] * (d * y5 - cc * y6),
      0.8 + 2 * cc * x[7]^2 + x[5] * x[7] * (d * y3 - cc * y4) -
        x[6] * x[7] * (d * y5 + cc * y6),
      0.2 - x[3] + 2 * d * x[5]^2 + x[5] * x[6] * (cc * y1 - d * y2) +
        x[5] * x[7] * (cc * y3 - d * y4),
      0.2 - x[4] + 2 * d * x[6]^2 - x[5] * x[6] * (cc * y1 + d * y2) -
        x[6] * x[7] * (cc * y5 + d * y6),
      -0.337 + 2 * d * x[7]^2 - x[5] * x[7] * (cc * y3 + d * y4) +
        x[6] * x[7] * (cc * y5 - d * y6))
  }
  ## row i: the derivatives by x5, x6, x7 through the bracket factors A, B of
  ## its two products, by x8, x9 through their derivatives
  hs107_jac <- function(x) {
    cc <- c107; d <- d107
    y1 <- sin(x[8]); y2 <- cos(x[8]); y3 <- sin(x[9]); y4 <- cos(x[9])
    y5 <- sin(x[8] - x[9]); y6 <- cos(x[8] - x[9])
    x5 <- x[5]; x6 <- x[6]; x7 <- x[7]
    J <- matrix(0, 6, 9)
    J[1, 1] <- -1; J[2, 2] <- -1; J[4, 3] <- -1; J[5, 4] <- -1
    A <- d * y1 + cc * y2; B <- d * y3 + cc * y4
    J[1, 5:9] <- c(4 * cc * x5 - x6 * A - x7 * B, -x5 * A, -x5 * B,
                   -x5 * x6 * (d * y2 - cc * y1), -x5 * x7 * (d * y4 - cc * y3))
    A <- d * y1 - cc * y2; B <- d * y5 - cc * y6; e <- d * y6 + cc * y5
    J[2, 5:9] <- c(x6 * A, 4 * cc * x6 + x5 * A + x7 * B, x6 * B,
                   x5 * x6 * (d * y2 + cc * y1) + x6 * x7 * e, -x6 * x7 * e)
    A <- d * y3 - cc * y4; B <- d * y5 + cc * y6; e <- d * y6 - cc * y5
    J[3, 5:9] <- c(x7 * A, -x7 * B, 4 * cc * x7 + x5 * A - x6 * B,
                   -x6 * x7 * e, x5 * x7 * (d * y4 + cc * y3) + x6 * x7 * e)
    A <- cc * y1 - d * y2; B <- cc * y3 - d * y4
    J[4, 5:9] <- c(4 * d * x5 + x6 * A + x7 * B, x5 * A, x5 * B,
                   x5 * x6 * (cc * y2 + d * y1), x5 * x7 * (cc * y4 + d * y3))
    A <- cc * y1 + d * y2; B <- cc * y5 + d * y6; e <- cc * y6 - d * y5
    J[5, 5:9] <- c(-x6 * A, 4 * d * x6 - x5 * A - x7 * B, -x6 * B,
                   -x5 * x6 * (cc * y2 - d * y1) - x6 * x7 * e, x6 * x7 * e)
    A <- cc * y3 + d * y4; B <- cc * y5 - d * y6; e <- cc * y6 + d * y5
    J[6, 5:9] <- c(-x7 * A, x7 * B, 4 * d * x7 - x5 * A + x6 * B,
                   x6 * x7 * e, -x5 * x7 * (cc * y4 - d * y3) - x6 * x7 * e)
    J
  }
  add(make_problem("hs107", 9, c(0.8, 0.8, 0.2, 0.2, 1.0454, 1.0454, 1.0454, 0, 0),
                   function(x) 3000 * x[1] + 1000 * x[1]^3 + 2000 * x[2] +
                     666.667 * x[2]^3,
                   function(x) c(3000 + 3000 * x[1]^2, 2000 + 2000.001 * x[2]^2,
                                 rep(0, 7)),
                   5055.011803544, "nonlinear-eq",
                   xstar = c(0.6670127623, 1.022384717, 0.2282871447, 0.1848217561,
                             1.0909, 1.0909, 1.069036003, 0.1066106224, -0.3387876191),
                   lower = c(0, 0, -Inf, -Inf, 0.90909, 0.90909, 0.90909, -Inf, -Inf),
                   upper = c(Inf, Inf, Inf, Inf, 1.0909, 1.0909, 1.0909, Inf, Inf),
                   con = hs107_con, con.jac = hs107_jac, con.lower = 0, con.upper = 0))

  ## largest hexagon of diameter 1: the minimisers are not isolated (turning
  ## the figure moves along them), and at the collection's one vertices
  ## coincide (x1..x4 = x5..x8, x9 = 0) with many constraints active at once.
  ## The hexagon with distinct vertices is a Kuhn-Tucker point at
  ## f = -0.6749814 only, and the peers also end at the level f = -0.5
  hs108_con <- function(x) c(
    1 - x[3]^2 - x[4]^2, 1 - x[9]^2, 1 - x[5]^2 - x[6]^2,
    1 - x[1]^2 - (x[2] - x[9])^2, 1 - (x[1] - x[5])^2 - (x[2] - x[6])^2,
    1 - (x[1] - x[7])^2 - (x[2] - x[8])^2, 1 - (x[3] - x[5])^2 - (x[4] - x[6])^2,
    1 - (x[3] - x[7])^2 - (x[4] - x[8])^2, 1 - x[7]^2 - (x[8] - x[9])^2,
    x[1] * x[4] - x[2] * x[3], x[3] * x[9], -x[5] * x[9], x[5] * x[8] - x[6] * x[7])
  hs108_jac <- function(x) {
    J <- matrix(0, 13, 9)
    ## rows 5-8: 1 - |(x_i, x_{i+1}) - (x_j, x_{j+1})|^2
    dist <- function(i, j) {
      d <- x[c(i, i + 1)] - x[c(j, j + 1)]
      c(-2 * d, 2 * d)
    }
    J[1, 3:4] <- -2 * x[3:4]
    J[2, 9] <- -2 * x[9]
    J[3, 5:6] <- -2 * x[5:6]
    J[4, c(1, 2, 9)] <- c(-2 * x[1], -2 * (x[2] - x[9]), 2 * (x[2] - x[9]))
    J[5, c(1, 2, 5, 6)] <- dist(1, 5)
    J[6, c(1, 2, 7, 8)] <- dist(1, 7)
    J[7, c(3, 4, 5, 6)] <- dist(3, 5)
    J[8, c(3, 4, 7, 8)] <- dist(3, 7)
    J[9, c(7, 8, 9)] <- c(-2 * x[7], -2 * (x[8] - x[9]), 2 * (x[8] - x[9]))
    J[10, 1:4] <- c(x[4], -x[3], -x[2], x[1])
    J[11, c(3, 9)] <- c(x[9], x[3])
    J[12, c(5, 9)] <- c(-x[9], -x[5])
    J[13, 5:8] <- c(x[8], -x[7], -x[6], x[5])
    J
  }
  add(make_problem("hs108", 9, rep(1, 9),
                   function(x) -0.5 * (x[1] * x[4] - x[2] * x[3] + x[3] * x[9] -
                                         x[5] * x[9] + x[5] * x[8] - x[6] * x[7]),
                   function(x) -0.5 * c(x[4], -x[3], -x[2] + x[9], x[1], -x[9] + x[8],
                                        -x[7], -x[6], x[5], x[3] - x[5]),
                   -s3 / 2, "degenerate",
                   xstar = c(1, 0, 0.5, s3 / 2, 1, 0, 0.5, s3 / 2, 0),
                   lower = c(rep(-Inf, 8), 0),
                   con = hs108_con, con.jac = hs108_jac, con.lower = 0))

  ## badly scaled power dispatch from an infeasible start; the circle
  ## constraints keep their constant in the bound (x1^2 + x8^2 <= 2250000) so
  ## that their values stay small near the start.  The collection prints
  ## f* = 5362.06928; solving the Kuhn-Tucker system from the peers' best end
  ## gives 5362.06918111, at the collection's active set
  a109 <- 50.176
  b109 <- sin(0.25)
  c109 <- cos(0.25)
  hs109_con <- function(x) {
    a <- a109; b <- b109; cc <- c109
    c(x[1]^2 + x[8]^2, x[2]^2 + x[9]^2,
      x[5] * x[6] * sin(-x[3] - 0.25) + x[5] * x[7] * sin(-x[4] - 0.25) +
        2 * b * x[5]^2 - a * x[1] + 400 * a,
      x[5] * x[6] * sin(x[3] - 0.25) + x[6] * x[7] * sin(x[3] - x[4] - 0.25) +
        2 * b * x[6]^2 - a * x[2] + 400 * a,
      x[5] * x[7] * sin(x[4] - 0.25) + x[6] * x[7] * sin(x[4] - x[3] - 0.25) +
        2 * b * x[7]^2 + 881.779 * a,
      a * x[8] + x[5] * x[6] * cos(-x[3] - 0.25) + x[5] * x[7] * cos(-x[4] - 0.25) -
        200 * a - 2 * cc * x[5]^2 + 0.7533e-3 * a * x[5]^2,
      a * x[9] + x[5] * x[6] * cos(x[3] - 0.25) + x[6] * x[7] * cos(x[3] - x[4] - 0.25) -
        2 * cc * x[6]^2 + 0.7533e-3 * a * x[6]^2 - 200 * a,
      x[5] * x[7] * cos(x[4] - 0.25) + x[6] * x[7] * cos(x[4] - x[3] - 0.25) -
        2 * cc * x[7]^2 - 22.938 * a + 0.7533e-3 * a * x[7]^2)
  }
  hs109_jac <- function(x) {
    a <- a109; b <- b109; cc <- c109
    x5 <- x[5]; x6 <- x[6]; x7 <- x[7]
    s1 <- sin(-x[3] - 0.25);       k1 <- cos(-x[3] - 0.25)
    s2 <- sin(-x[4] - 0.25);       k2 <- cos(-x[4] - 0.25)
    s3 <- sin(x[3] - 0.25);        k3 <- cos(x[3] - 0.25)
    s4 <- sin(x[3] - x[4] - 0.25); k4 <- cos(x[3] - x[4] - 0.25)
    s5 <- sin(x[4] - 0.25);        k5 <- cos(x[4] - 0.25)
    s6 <- sin(x[4] - x[3] - 0.25); k6 <- cos(x[4] - x[3] - 0.25)
    q <- 0.7533e-3 * a
    J <- matrix(0, 8, 9)
    J[1, c(1, 8)] <- c(2 * x[1], 2 * x[8])
    J[2, c(2, 9)] <- c(2 * x[2], 2 * x[9])
    J[3, c(1, 3:7)] <- c(-a, -x5 * x6 * k1, -x5 * x7 * k2,
                         x6 * s1 + x7 * s2 + 4 * b * x5, x5 * s1, x5 * s2)
    J[4, c(2, 3:7)] <- c(-a, x5 * x6 * k3 + x6 * x7 * k4, -x6 * x7 * k4,
                         x6 * s3, x5 * s3 + x7 * s4 + 4 * b * x6, x6 * s4)
    J[5, 3:7] <- c(-x6 * x7 * k6, x5 * x7 * k5 + x6 * x7 * k6, x7 * s5,
                   x7 * s6, x5 * s5 + x6 * s6 + 4 * b * x7)
    J[6, c(8, 3:7)] <- c(a, x5 * x6 * s1, x5 * x7 * s2,
                         x6 * k1 + x7 * k2 - 4 * cc * x5 + 2 * q * x5, x5 * k1, x5 * k2)
    J[7, c(9, 3:7)] <- c(a, -x5 * x6 * s3 - x6 * x7 * s4, x6 * x7 * s4,
                         x6 * k3, x5 * k3 + x7 * k4 - 4 * cc * x6 + 2 * q * x6, x6 * k4)
    J[8, 3:7] <- c(x6 * x7 * s6, -x5 * x7 * s5 - x6 * x7 * s6, x7 * k5,
                   x7 * k6, x5 * k5 + x6 * k6 - 4 * cc * x7 + 2 * q * x7)
    J
  }
  add(make_problem("hs109", 9, rep(0, 9),
                   function(x) 3 * x[1] + 1e-6 * x[1]^3 + 2 * x[2] + 0.522074e-6 * x[2]^3,
                   function(x) c(3 + 3e-6 * x[1]^2, 2 + 3 * 0.522074e-6 * x[2]^2,
                                 rep(0, 7)),
                   5362.06918111, "mixed",
                   xstar = c(675.025339260, 1134.02108971, 0.133485050918,
                             -0.371190262648, 252, 252, 201.465857734, 426.619005662,
                             368.488199088),
                   lower = c(0, 0, -0.55, -0.55, 196, 196, 196, -400, -400),
                   upper = c(Inf, Inf, 0.55, 0.55, 252, 252, 252, 800, 800),
                   A = rbind(c(0, 0, -1, 1, 0, 0, 0, 0, 0),
                             c(0, 0, 1, -1, 0, 0, 0, 0, 0)),
                   lin.lower = -0.55,
                   con = hs109_con, con.jac = hs109_jac,
                   con.lower = c(-Inf, -Inf, rep(0, 6)),
                   con.upper = c(2250000, 2250000, rep(0, 6))))

  ## the logarithms are defined only inside the bounds (2, 10)
  add(make_problem("hs110", 10, rep(9, 10),
                   function(x) sum(log(x - 2)^2 + log(10 - x)^2) - prod(x)^0.2,
                   function(x) 2 * log(x - 2) / (x - 2) - 2 * log(10 - x) / (10 - x) -
                     0.2 * prod(x)^0.2 / x,
                   -45.77846970745, "bounds", xstar = rep(9.350265833, 10),
                   lower = 2.001, upper = 9.999))

  ## HS111 and HS112 are one chemical equilibrium (HS111 in the variables
  ## log x), with the free energies c_j; both reach f = -47.76109085937, the
  ## Kuhn-Tucker value of each solved to 1e-14 (the collection prints fewer
  ## digits).  The objective is flat along several directions, so the x*
  ## agree only to a few digits between solvers
  c111 <- c(-6.089, -17.164, -34.054, -5.914, -24.721, -14.986, -24.100, -10.708,
            -26.662, -22.179)
  E111 <- rbind(c(1, 2, 2, 0, 0, 1, 0, 0, 0, 1),
                c(0, 0, 0, 1, 2, 1, 1, 0, 0, 0),
                c(0, 0, 1, 0, 0, 0, 1, 1, 2, 1))
  add(make_problem("hs111", 10, rep(-2.3, 10),
                   function(x) sum(exp(x) * (c111 + x - log(sum(exp(x))))),
                   function(x) exp(x) * (c111 + x - log(sum(exp(x)))),
                   -47.76109085937, "nonlinear-eq",
                   xstar = c(-3.202311589, -1.912366597, -0.2444267478, -6.561177272,
                             -0.7230979633, -7.27423228, -3.597237422, -4.020316731,
                             -3.288376881, -2.334371739),
                   lower = -100, upper = 100,
                   con = function(x) drop(E111 %*% exp(x)) - c(2, 1, 1),
                   con.jac = function(x) E111 * rep(exp(x), each = 3),
                   con.lower = 0, con.upper = 0))

  ## log(x_j) is undefined at x_j <= 0: the bound 1e-6 keeps it defined
  add(make_problem("hs112", 10, rep(0.1, 10),
                   function(x) sum(x * (c111 + log(x / sum(x)))),
                   function(x) c111 + log(x / sum(x)),
                   -47.76109085937, "linear-eq",
                   xstar = c(0.04066808736, 0.1477303543, 0.783153354, 0.001414219809,
                             0.4852466487, 0.0006931720784, 0.02739931071, 0.01794727958,
                             0.03731436591, 0.09687132387),
                   lower = 1e-6,
                   A = E111, lin.lower = c(2, 1, 1), lin.upper = c(2, 1, 1)))

  add(make_problem("hs113", 10, c(2, 3, 5, 5, 1, 2, 7, 3, 6, 10),
                   function(x) x[1]^2 + x[2]^2 + x[1] * x[2] - 14 * x[1] - 16 * x[2] +
                     (x[3] - 10)^2 + 4 * (x[4] - 5)^2 + (x[5] - 3)^2 + 2 * (x[6] - 1)^2 +
                     5 * x[7]^2 + 7 * (x[8] - 11)^2 + 2 * (x[9] - 10)^2 + (x[10] - 7)^2 + 45,
                   function(x) c(2 * x[1] + x[2] - 14, 2 * x[2] + x[1] - 16,
                                 2 * (x[3] - 10), 8 * (x[4] - 5), 2 * (x[5] - 3),
                                 4 * (x[6] - 1), 10 * x[7], 14 * (x[8] - 11),
                                 4 * (x[9] - 10), 2 * (x[10] - 7)),
                   24.30620907, "nonlinear-ineq",
                   xstar = c(2.171996374, 2.363682957, 8.773925717, 5.095984395, 0.9906547478,
                             1.430573947, 1.321644219, 9.828725819, 8.280091489,
                             8.375926184),
                   A = rbind(c(-4, -5, 0, 0, 0, 0, 3, -9, 0, 0),
                             c(-10, 8, 0, 0, 0, 0, 17, -2, 0, 0),
                             c(8, -2, 0, 0, 0, 0, 0, 0, -5, 2)),
                   lin.lower = c(-105, 0, -12),
                   con = function(x) c(
                     -3 * (x[1] - 2)^2 - 4 * (x[2] - 3)^2 - 2 * x[3]^2 + 7 * x[4] + 120,
                     -5 * x[1]^2 - 8 * x[2] - (x[3] - 6)^2 + 2 * x[4] + 40,
                     -0.5 * (x[1] - 8)^2 - 2 * (x[2] - 4)^2 - 3 * x[5]^2 + x[6] + 30,
                     -x[1]^2 - 2 * (x[2] - 2)^2 + 2 * x[1] * x[2] - 14 * x[5] + 6 * x[6],
                     3 * x[1] - 6 * x[2] - 12 * (x[9] - 8)^2 + 7 * x[10]),
                   con.jac = function(x) {
                     J <- matrix(0, 5, 10)
                     J[1, c(1, 2, 3, 4)] <- c(-6 * (x[1] - 2), -8 * (x[2] - 3), -4 * x[3], 7)
                     J[2, c(1, 2, 3, 4)] <- c(-10 * x[1], -8, -2 * (x[3] - 6), 2)
                     J[3, c(1, 2, 5, 6)] <- c(-(x[1] - 8), -4 * (x[2] - 4), -6 * x[5], 1)
                     J[4, c(1, 2, 5, 6)] <- c(-2 * x[1] + 2 * x[2],
                                              -4 * (x[2] - 2) + 2 * x[1], -14, 6)
                     J[5, c(1, 2, 9, 10)] <- c(3, -6, -24 * (x[9] - 8), 7)
                     J
                   },
                   con.lower = 0))

  ## alkylation process; a = 0.99, b = 0.9 bound the process balances.  The
  ## peers also end at higher points (f = -1549.9, -1167.9, ...); f* refined
  ## from the collection's -1768.80696 by solving the Kuhn-Tucker system
  a114 <- 0.99
  b114 <- 0.9
  hs114_con <- function(x) {
    a <- a114
    g5 <- 1.12 * x[1] + 0.13167 * x[1] * x[8] - 0.00667 * x[1] * x[8]^2 - a * x[4]
    g6 <- 57.425 + 1.098 * x[8] - 0.038 * x[8]^2 + 0.325 * x[6] - a * x[7]
    c(g5, g6, -g5 + (1 / a - a) * x[4], -g6 + (1 / a - a) * x[7],
      98000 * x[3] / (x[4] * x[9] + 1000 * x[3]) - x[6],
      (x[2] + x[5]) / x[1] - x[8])
  }
  hs114_jac <- function(x) {
    a <- a114
    J <- matrix(0, 6, 10)
    J[1, c(1, 4, 8)] <- c(1.12 + 0.13167 * x[8] - 0.00667 * x[8]^2, -a,
                          0.13167 * x[1] - 0.01334 * x[1] * x[8])
    J[2, c(6, 7, 8)] <- c(0.325, -a, 1.098 - 0.076 * x[8])
    J[3, ] <- -J[1, ]
    J[3, 4] <- J[3, 4] + 1 / a - a
    J[4, ] <- -J[2, ]
    J[4, 7] <- J[4, 7] + 1 / a - a
    D2 <- (x[4] * x[9] + 1000 * x[3])^2
    J[5, c(3, 4, 6, 9)] <- c(98000 * x[4] * x[9] / D2, -98000 * x[3] * x[9] / D2, -1,
                             -98000 * x[3] * x[4] / D2)
    J[6, c(1, 2, 5, 8)] <- c(-(x[2] + x[5]) / x[1]^2, 1 / x[1], 1 / x[1], -1)
    J
  }
  add(make_problem("hs114", 10, c(1745, 12000, 110, 3048, 1974, 89.2, 92.8, 8, 3.6, 145),
                   function(x) 5.04 * x[1] + 0.035 * x[2] + 10 * x[3] + 3.36 * x[5] -
                     0.063 * x[4] * x[7],
                   function(x) c(5.04, 0.035, 10, -0.063 * x[7], 3.36, 0, -0.063 * x[4],
                                 0, 0, 0),
                   -1768.806963716, "mixed",
                   xstar = c(1698.094765, 15818.61492, 54.10268233, 3031.225217, 2000,
                             90.1154222, 95, 10.49329831, 1.561636364, 153.5353535),
                   lower = c(rep(1e-5, 5), 85, 90, 3, 1.2, 145),
                   upper = c(2000, 16000, 120, 5000, 2000, 93, 95, 12, 4, 162),
                   A = rbind(c(0, 0, 0, 0, 0, 0, 0, 0, -b114, -0.222),
                             c(0, 0, 0, 0, 0, 0, 3, 0, 0, -a114),
                             c(0, 0, 0, 0, 0, 0, 0, 0, 1 / b114, 0.222),
                             c(0, 0, 0, 0, 0, 0, -3, 0, 0, 1 / a114),
                             c(-1, 0, 0, 1.22, -1, 0, 0, 0, 0, 0)),
                   lin.lower = c(-35.82, 133, 35.82, -133, 0),
                   lin.upper = c(Inf, Inf, Inf, Inf, 0),
                   con = hs114_con, con.jac = hs114_jac,
                   con.lower = 0, con.upper = c(Inf, Inf, Inf, Inf, 0, 0)))

  ## three-stage membrane separation; the objective x11 + x12 + x13 is also
  ## kept in [50, 250].  The peers also end at higher points (97.59, 97.62,
  ## 195.1, 228.3, ...).  The collection prints f* = 97.588409 at a point
  ## that is not quite optimal; the Kuhn-Tucker point (multiplier signs
  ## checked) has f = 97.58750955807
  hs116_con <- function(x) c(
    x[13] - 1.262626 * x[10] + 1.231059 * x[3] * x[10],
    x[5] - 0.03475 * x[2] - 0.975 * x[2] * x[5] + 0.00975 * x[2]^2,
    x[6] - 0.03475 * x[3] - 0.975 * x[3] * x[6] + 0.00975 * x[3]^2,
    x[5] * x[7] - x[1] * x[8] - x[4] * x[7] + x[4] * x[8],
    1 - 0.002 * (x[2] * x[9] + x[5] * x[8] - x[1] * x[8] - x[6] * x[9]) - x[5] - x[6],
    x[2] * x[9] - x[3] * x[10] - x[6] * x[9] - 500 * x[2] + 500 * x[6] + x[2] * x[10],
    x[2] - 0.9 - 0.002 * (x[2] * x[10] - x[3] * x[10]),
    x[4] - 0.03475 * x[1] - 0.975 * x[1] * x[4] + 0.00975 * x[1]^2,
    x[11] - 1.262626 * x[8] + 1.231059 * x[1] * x[8],
    x[12] - 1.262626 * x[9] + 1.231059 * x[2] * x[9])
  hs116_jac <- function(x) {
    J <- matrix(0, 10, 13)
    J[1, c(3, 10, 13)] <- c(1.231059 * x[10], -1.262626 + 1.231059 * x[3], 1)
    J[2, c(2, 5)] <- c(-0.03475 - 0.975 * x[5] + 0.0195 * x[2], 1 - 0.975 * x[2])
    J[3, c(3, 6)] <- c(-0.03475 - 0.975 * x[6] + 0.0195 * x[3], 1 - 0.975 * x[3])
    J[4, c(1, 4, 5, 7, 8)] <- c(-x[8], x[8] - x[7], x[7], x[5] - x[4], x[4] - x[1])
    J[5, c(1, 2, 5, 6, 8, 9)] <- c(0.002 * x[8], -0.002 * x[9], -0.002 * x[8] - 1,
                                   0.002 * x[9] - 1, -0.002 * (x[5] - x[1]),
                                   -0.002 * (x[2] - x[6]))
    J[6, c(2, 3, 6, 9, 10)] <- c(x[9] - 500 + x[10], -x[10], 500 - x[9], x[2] - x[6],
                                 x[2] - x[3])
    J[7, c(2, 3, 10)] <- c(1 - 0.002 * x[10], 0.002 * x[10], -0.002 * (x[2] - x[3]))
    J[8, c(1, 4)] <- c(-0.03475 - 0.975 * x[4] + 0.0195 * x[1], 1 - 0.975 * x[1])
    J[9, c(1, 8, 11)] <- c(1.231059 * x[8], -1.262626 + 1.231059 * x[1], 1)
    J[10, c(2, 9, 12)] <- c(1.231059 * x[9], -1.262626 + 1.231059 * x[2], 1)
    J
  }
  add(make_problem("hs116", 13,
                   c(0.5, 0.8, 0.9, 0.1, 0.14, 0.5, 489, 80, 650, 450, 150, 150, 150),
                   function(x) x[11] + x[12] + x[13], function(x) c(rep(0, 10), 1, 1, 1),
                   97.58750955807, "nonlinear-ineq",
                   xstar = c(0.8037731574, 0.8999858007, 0.9709824355, 0.1, 0.1908131762,
                             0.4606547829, 574.0775736, 74.07757358, 500.0161602, 0.1,
                             20.2330907, 77.34768993, 0.006728933396),
                   lower = c(0.1, 0.1, 0.1, 1e-4, 0.1, 0.1, 0.1, 0.1, 500, 0.1, 1, 1e-4,
                             1e-4),
                   upper = c(1, 1, 1, 0.1, 0.9, 0.9, 1000, 1000, 1000, 500, 150, 150, 150),
                   A = rbind(c(0, -1, 1, rep(0, 10)), c(-1, 1, rep(0, 11)),
                             c(rep(0, 6), -0.002, 0.002, rep(0, 5)),
                             c(rep(0, 10), 1, 1, 1)),
                   lin.lower = c(0, 0, -1, 50), lin.upper = c(Inf, Inf, Inf, 250),
                   con = hs116_con, con.jac = hs116_jac, con.lower = 0))

  ## Colville's problem 2, dual form (data a, b, c, d, e of the collection);
  ## the peers also end at higher points (33.64, 32.57, ...); f* refined
  ## from the collection's 32.348679 by solving the Kuhn-Tucker system
  a117 <- matrix(c(-16, 2, 0, 1, 0,
                   0, -2, 0, 0.4, 2,
                   -3.5, 0, 2, 0, 0,
                   0, -2, 0, -4, -1,
                   0, -9, -2, 1, -2.8,
                   2, 0, -4, 0, 0,
                   -1, -1, -1, -1, -1,
                   -1, -2, -3, -2, -1,
                   1, 2, 3, 4, 5,
                   1, 1, 1, 1, 1), 10, 5, byrow = TRUE)
  b117 <- c(-40, -2, -0.25, -4, -4, -1, -40, -60, 5, 1)
  c117 <- matrix(c(30, -20, -10, 32, -10,
                   -20, 39, -6, -31, 32,
                   -10, -6, 10, -6, -10,
                   32, -31, -6, 39, -20,
                   -10, 32, -10, -20, 30), 5, 5, byrow = TRUE)
  d117 <- c(4, 8, 10, 6, 2)
  e117 <- c(-15, -27, -36, -18, -12)
  add(make_problem("hs117", 15, replace(rep(0.001, 15), 7, 60),
                   function(x) {
                     z <- x[11:15]
                     -sum(b117 * x[1:10]) + sum(z * (c117 %*% z)) + 2 * sum(d117 * z^3)
                   },
                   function(x) {
                     z <- x[11:15]
                     c(-b117, 2 * drop(c117 %*% z) + 6 * d117 * z^2)
                   },
                   32.34867896572, "nonlinear-ineq",
                   xstar = c(0, 0, 5.174040728, 0, 3.061108688, 11.83954566, 0, 0,
                             0.1038961908, 0, 0.3, 0.3334676065, 0.4, 0.4283101048,
                             0.2239648736),
                   lower = 0,
                   con = function(x) {
                     z <- x[11:15]
                     2 * drop(c117 %*% z) + 3 * d117 * z^2 + e117 -
                       drop(crossprod(a117, x[1:10]))
                   },
                   con.jac = function(x) cbind(-t(a117),
                                               2 * c117 + diag(6 * d117 * x[11:15])),
                   con.lower = 0))

  ## fifteen variables in five periods of three; the changes from one period
  ## to the next are bounded (ramp rows), each period has a demand row
  A118 <- matrix(0, 17, 15)
  for (j in 1:4) for (k in 1:3) A118[3 * (j - 1) + k, 3 * j + k - c(3, 0)] <- c(-1, 1)
  for (j in 0:4) A118[12 + j + 1, 3 * j + 1:3] <- 1
  w118 <- rep(c(2.3, 1.7, 2.2), 5)
  q118 <- rep(c(1e-4, 1e-4, 1.5e-4), 5)
  add(make_problem("hs118", 15,
                   c(20, 55, 15, 20, 60, 20, 20, 60, 20, 20, 60, 20, 20, 60, 20),
                   function(x) sum(w118 * x + q118 * x^2),
                   function(x) w118 + 2 * q118 * x,
                   664.82045, "linear-ineq",
                   xstar = c(8, 49, 3, 1, 56, 0, 1, 63, 6, 3, 70, 12, 5, 77, 18),
                   lower = c(8, 43, 3, rep(0, 12)),
                   upper = c(21, 57, 16, rep(c(90, 120, 60), 4)),
                   A = A118,
                   lin.lower = c(rep(-7, 12), 60, 50, 70, 85, 100),
                   lin.upper = c(rep(c(6, 7, 6), 4), rep(Inf, 5))))

  ## Colville's problem 7: a quartic objective over eight linear equalities;
  ## the peers also end at f = 247.80; f* refined from the collection's
  ## 244.899698 by solving the Kuhn-Tucker system
  a119 <- matrix(0, 16, 16)
  a119[rbind(c(1, 1), c(1, 4), c(1, 7), c(1, 8), c(1, 16), c(2, 2), c(2, 3), c(2, 7),
             c(2, 10), c(3, 3), c(3, 7), c(3, 9), c(3, 10), c(3, 14), c(4, 4), c(4, 7),
             c(4, 11), c(4, 15), c(5, 5), c(5, 6), c(5, 10), c(5, 12), c(5, 16), c(6, 6),
             c(6, 8), c(6, 15), c(7, 7), c(7, 11), c(7, 13), c(8, 8), c(8, 10), c(8, 15),
             c(9, 9), c(9, 12), c(9, 16), c(10, 10), c(10, 14), c(11, 11), c(11, 13),
             c(12, 12), c(12, 14), c(13, 13), c(13, 14), c(14, 14), c(15, 15),
             c(16, 16))] <- 1
  B119 <- cbind(rbind(c(0.22, 0.20, 0.19, 0.25, 0.15, 0.11, 0.12, 0.13),
                      c(-1.46, 0, -1.30, 1.82, -1.15, 0, 0.80, 0),
                      c(1.29, -0.89, 0, 0, -1.16, -0.96, 0, -0.49),
                      c(-1.10, -1.06, 0.95, -0.54, 0, -1.78, -0.41, 0),
                      c(0, 0, 0, -1.43, 1.51, 0.59, -0.33, -0.43),
                      c(0, -1.72, -0.33, 0, 1.62, 1.24, 0.21, -0.26),
                      c(1.12, 0, 0, 0.31, 0, 0, 1.12, 0),
                      c(0, 0.45, 0.26, -1.10, 0.58, 0, -1.03, 0.10)),
                diag(8))
  B119[7, 9] <- -0.36
  c119 <- c(2.5, 1.1, -3.1, -3.5, 1.3, 2.1, 2.3, -1.5)
  add(make_problem("hs119", 16, rep(10, 16),
                   function(x) { u <- x^2 + x + 1; sum(u * (a119 %*% u)) },
                   function(x) {
                     u <- x^2 + x + 1
                     drop((a119 + t(a119)) %*% u) * (2 * x + 1)
                   },
                   244.8996975168, "linear-eq",
                   xstar = c(0.03984735141, 0.7919831557, 0.2028703303, 0.8443579164,
                             1.269906453, 0.9347387078, 1.681961969, 0.1553008774,
                             1.567870334, 0, 0, 0, 0.6602040661, 0, 0.6742559269, 0),
                   lower = 0, upper = 5,
                   A = B119, lin.lower = c119, lin.upper = c119))

  names(P) <- vapply(P, `[[`, "", "name")
  P
}

## --------------------------------------------------------------------------
## Size-parameterised problems.  Each is built from a chosen solution and
## multipliers so that the Kuhn-Tucker conditions hold there, and each is
## convex in the sense that makes that point the global minimiser, so f*
## is known exactly at every size.
## --------------------------------------------------------------------------

## tridiagonal (-1, 4, -1) times x, without forming the matrix
tri_mult <- function(x) {
  n <- length(x)
  4 * x - c(x[-1], 0) - c(0, x[-n])
}
tri_matrix <- function(n) {
  Q <- diag(4, n)
  if (n > 1) {
    Q[cbind(1:(n - 1), 2:n)] <- -1
    Q[cbind(2:n, 1:(n - 1))] <- -1
  }
  Q
}

## Convex QP  min 0.5 x'Qx + c'x  s.t.  A x <= b.
## Rows 1..n-1 of A are x_k + x_{k+1} <= b_k, the last row the alternating
## sum; the odd neighbour rows and the alternating row are active at
## x*_i = sin(i) (their gradients are independent), the even rows have slack.
scalable_qp <- function(n) {
  xs <- sin(seq_len(n))
  A <- matrix(0, n, n)
  for (k in seq_len(n - 1)) A[k, c(k, k + 1)] <- 1
  A[n, ] <- rep_len(c(1, -1), n)
  lam <- numeric(n)
  act <- c(seq(1, n - 1, by = 2), n)
  lam[act] <- 1 + (act %% 3) / 2
  lam[n] <- 0.5
  b <- drop(A %*% xs)
  b[-act] <- b[-act] + 0.5
  cvec <- -tri_mult(xs) - drop(crossprod(A, lam))
  fn <- function(x) 0.5 * sum(x * tri_mult(x)) + sum(cvec * x)
  make_problem(sprintf("qp_%d", n), n, rep(0, n), fn,
               function(x) tri_mult(x) + cvec,
               fn(xs), "linear-ineq", xstar = xs,
               A = A, lin.upper = b, source = "convex QP")
}

## Nonlinear equalities: unit spheres on groups of variables (pairs, the last
## group a triple when n is odd), objective 0.5 (x - z)'Q(x - z).  With
## negative multipliers the Lagrangian is convex, so the constructed
## Kuhn-Tucker point is the global minimiser on the feasible set.
scalable_spheres <- function(n) {
  stopifnot(n >= 2)
  ng <- n %/% 2
  grp <- rep(seq_len(ng), each = 2, length.out = n)
  grp[grp > ng] <- ng                 # odd n: the last variable joins the last pair
  xs <- numeric(n)
  for (k in seq_len(ng)) {
    idx <- which(grp == k)
    v <- if (length(idx) == 2) c(cos(k), sin(k)) else c(cos(k), sin(k), 0.5)
    xs[idx] <- v / sqrt(sum(v^2))
  }
  lam <- -(0.5 + 0.25 * sin(seq_len(ng)))
  jtl <- 2 * lam[grp] * xs            # J(x*)' lambda
  Q <- tri_matrix(n)
  z <- xs - solve(Q, jtl)
  fn <- function(x) { d <- x - z; 0.5 * sum(d * tri_mult(d)) }
  con <- function(x) vapply(split(x^2, grp), sum, 0) - 1
  con.jac <- function(x) {
    J <- matrix(0, ng, n)
    J[cbind(grp, seq_len(n))] <- 2 * x
    J
  }
  make_problem(sprintf("spheres_%d", n), n, rep(1, n), fn,
               function(x) tri_mult(x - z), fn(xs), "nonlinear-eq", xstar = xs,
               con = con, con.jac = con.jac, con.lower = 0, con.upper = 0,
               source = "sphere-constrained least distance")
}

## Bounds only: a convex chained objective with softplus terms,
##   f(x) = sum (x_{i+1} - x_i)^2 + sum (softplus(x_i) + 0.25 x_i^2) - b'x,
## on [-1, 1]^n; a third of the variables end at the lower bound, a third at
## the upper bound, the rest inside.
scalable_bounds <- function(n) {
  i <- seq_len(n)
  softplus <- function(x) pmax(x, 0) + log1p(exp(-abs(x)))
  hval <- function(x) sum(diff(x)^2) + sum(softplus(x) + 0.25 * x^2)
  hgrad <- function(x) {
    d <- diff(x)
    g <- plogis(x) + 0.5 * x
    g[-n] <- g[-n] - 2 * d
    g[-1] <- g[-1] + 2 * d
    g
  }
  xs <- ifelse(i %% 3 == 1, -1, ifelse(i %% 3 == 2, 1, 0.3 * sin(i)))
  gs <- ifelse(i %% 3 == 1, 1 + 0.5 * cos(i), ifelse(i %% 3 == 2, -(1 + 0.5 * sin(i)), 0))
  b <- hgrad(xs) - gs
  fn <- function(x) hval(x) - sum(b * x)
  make_problem(sprintf("bounds_%d", n), n, rep(0, n), fn,
               function(x) hgrad(x) - b, fn(xs), "bounds", xstar = xs,
               lower = -1, upper = 1, source = "convex chained softplus")
}

scalable_problems <- function(ns = c(10, 25, 50, 100, 200)) {
  P <- list()
  for (family in c("qp", "spheres", "bounds")) {
    gen <- switch(family, qp = scalable_qp, spheres = scalable_spheres,
                  bounds = scalable_bounds)
    for (n in ns) {
      p <- gen(n)
      p$family <- family
      P[[p$name]] <- p
    }
  }
  P
}
