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
## every start point onto the bounds for every solver alike).  hs105 is left
## out: its objective is a likelihood over a table of 235 observations that
## could not be reproduced with confidence (the table at hand does not give
## the collection's optimum); the collection has no problem 115.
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
  add(make_problem("hs106", 8, c(5000, 5000, 5000, 200, 350, 150, 225, 425),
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
                   con.lower = 0))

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
