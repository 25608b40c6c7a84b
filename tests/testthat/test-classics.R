# Classical test problems from their standard start points, with analytic
# and with numerical gradients.

classics <- list(
  rosenbrock = list(
    par = c(-1.2, 1), fn = rosenbrock, gr = rosenbrock_gr, fstar = 0),
  hs4_bounds = list(
    par = c(1.125, 0.125),
    fn = function(x) (x[1] + 1)^3 / 3 + x[2],
    gr = function(x) c((x[1] + 1)^2, 1),
    lower = c(1, 0), fstar = 8 / 3),
  hs48_linear_equalities = list(
    par = c(3, 5, -3, 2, -2),
    fn = function(x) (x[1] - 1)^2 + (x[2] - x[3])^2 + (x[4] - x[5])^2,
    gr = function(x) c(2 * (x[1] - 1), 2 * (x[2] - x[3]), -2 * (x[2] - x[3]),
                       2 * (x[4] - x[5]), -2 * (x[4] - x[5])),
    A = rbind(c(1, 1, 1, 1, 1), c(0, 0, 1, -2, -2)),
    lin.lower = c(5, -3), lin.upper = c(5, -3), fstar = 0),
  hs71_nonlinear = list(
    par = c(1, 5, 5, 1),
    fn = function(x) x[1] * x[4] * (x[1] + x[2] + x[3]) + x[3],
    gr = function(x) c(x[4] * (2 * x[1] + x[2] + x[3]), x[1] * x[4],
                       x[1] * x[4] + 1, x[1] * (x[1] + x[2] + x[3])),
    lower = 1, upper = 5,
    con = function(x) c(prod(x), sum(x^2)),
    con.jac = function(x) rbind(c(x[2] * x[3] * x[4], x[1] * x[3] * x[4],
                                  x[1] * x[2] * x[4], x[1] * x[2] * x[3]), 2 * x),
    con.lower = c(25, 40), con.upper = c(Inf, 40), fstar = 17.0140172891563),
  hs35_linear_inequality = list(
    par = c(0.5, 0.5, 0.5),
    fn = function(x) 9 - 8 * x[1] - 6 * x[2] - 4 * x[3] + 2 * x[1]^2 +
      2 * x[2]^2 + x[3]^2 + 2 * x[1] * x[2] + 2 * x[1] * x[3],
    gr = function(x) c(-8 + 4 * x[1] + 2 * x[2] + 2 * x[3],
                       -6 + 4 * x[2] + 2 * x[1], -4 + 2 * x[3] + 2 * x[1]),
    lower = 0, A = c(1, 1, 2), lin.upper = 3, fstar = 1 / 9),
  # two parallel inequalities that both bind at the solution (1, 1)
  parallel_inequalities = list(
    par = c(0, 0), fn = function(x) sum((x - 2)^2), gr = function(x) 2 * (x - 2),
    A = rbind(c(1, 1), c(2, 2)), lin.upper = c(2, 4), fstar = 2),
  # four active sides at (1, 1) with two variables
  more_active_than_variables = list(
    par = c(3, 2), fn = function(x) sum(x^2), gr = function(x) 2 * x,
    lower = 1, A = rbind(c(1, 1), c(1, -1)), lin.lower = c(2, -Inf),
    lin.upper = c(Inf, 0), fstar = 2)
)

violation <- function(p, x) {
  v <- c(p$lower %||% -Inf - x, x - p$upper %||% Inf)
  if (!is.null(p$A)) {
    ax <- drop(rbind(p$A) %*% x)
    v <- c(v, (p$lin.lower %||% -Inf) - ax, ax - (p$lin.upper %||% Inf))
  }
  if (!is.null(p$con)) {
    cx <- p$con(x)
    v <- c(v, (p$con.lower %||% -Inf) - cx, cx - (p$con.upper %||% Inf))
  }
  max(0, v)
}

`%||%` <- function(a, b) if (is.null(a)) b else a

solve_classic <- function(p, analytic) {
  args <- p[setdiff(names(p), c("fstar", "gr", "con.jac"))]
  if (analytic) {
    args$gr <- p$gr
    args$con.jac <- p$con.jac
  }
  do.call(zefmin, args)
}

test_that("classical problems are solved with analytic and numerical gradients", {
  for (nm in names(classics)) {
    p <- classics[[nm]]
    for (analytic in c(TRUE, FALSE)) {
      what <- paste(nm, if (analytic) "analytic" else "numerical")
      res <- solve_classic(p, analytic)
      expect_true(res$convergence %in% c(0L, 1L, 3L, 6L), info = paste(what, res$message))
      expect_lte(abs(res$value - p$fstar), 1e-6 * max(1, abs(p$fstar)))
      expect_lte(violation(p, res$par), 1e-6)
    }
  }
})

test_that("a negative fnscale maximises and reports the caller's values", {
  fn <- function(x) -(x[1] - 1)^2 - (x[2] + 2)^2 + 3
  gr <- function(x) c(-2 * (x[1] - 1), -2 * (x[2] + 2))
  res <- zefmin(c(0, 0), fn, gr, control = list(fnscale = -1, hessian = TRUE))
  expect_equal(res$par, c(1, -2), tolerance = 1e-6)
  expect_equal(res$value, fn(res$par))
  expect_equal(res$value, 3, tolerance = 1e-10)
  expect_equal(res$solver$gradient, gr(res$par), tolerance = 1e-6)
  expect_equal(matrix(res$solver$hessian, 2), diag(-2, 2), tolerance = 1e-6)
})

test_that("the Hessian estimate of x1^2 + 3 x1 x2 holds for every scheme", {
  fn <- function(x) x[1]^2 + 3 * x[1] * x[2]
  gr <- function(x) c(2 * x[1] + 3 * x[2], 3 * x[1])
  want <- rbind(c(2, 3), c(3, 0))
  for (dt in 1:3) {
    # one step and the run ends; the estimate is taken at the final point
    res <- zefmin(c(0.3, -0.2), fn, gr, lower = -1, upper = 1,
                  control = list(difftype = dt, hessian = TRUE, iterma = 1))
    # forward differences of an exact linear gradient: rounding only
    expect_equal(matrix(res$solver$hessian, 2), want, tolerance = if (dt == 1) 1e-6 else 1e-9,
                 info = dt)
  }
  # differences of numerical gradients; forward differences of forward
  # differences drown in rounding with the default epsfcn
  for (dt in 2:3) {
    res <- zefmin(c(0.3, -0.2), fn, lower = -1, upper = 1,
                  control = list(difftype = dt, hessian = TRUE, iterma = 1))
    expect_equal(matrix(res$solver$hessian, 2), want, tolerance = 1e-3, info = dt)
  }
})
