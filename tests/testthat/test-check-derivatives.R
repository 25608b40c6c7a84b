# zefmin_check_derivatives(): wrong derivatives are caught and named,
# correct ones pass, the differences stay inside the bounds.

f3 <- function(x) exp(x[1]) * x[2] + x[3]^3 - x[1] * x[3]
g3 <- function(x) c(exp(x[1]) * x[2] - x[3], exp(x[1]), 3 * x[3]^2 - x[1])
# Three constraints in three variables with a Jacobian that is not symmetric.
con3 <- function(x) c(x[1]^2 + x[2], x[2] * x[3], x[1] - x[3]^3)
jac3 <- function(x) rbind(c(2 * x[1], 1, 0), c(0, x[3], x[2]), c(1, 0, -3 * x[3]^2))

test_that("correct derivatives pass, a wrong sign and a transposed Jacobian are named", {
  p <- c(0.3, -1.2, 0.8)
  cases <- list(
    list(gr = g3, jac = jac3, ok = c(TRUE, TRUE, TRUE, TRUE), find = NULL),
    list(gr = function(x) -g3(x), jac = jac3, ok = c(FALSE, TRUE, TRUE, TRUE),
         find = "gr has the wrong sign"),
    list(gr = g3, jac = function(x) t(jac3(x)), ok = c(TRUE, FALSE, FALSE, FALSE),
         find = "con.jac appears transposed"),
    # one wrong component, small against the others
    list(gr = function(x) g3(x) * c(1, 1, 1.01), jac = jac3,
         ok = c(FALSE, TRUE, TRUE, TRUE), find = NULL))
  for (i in seq_along(cases)) {
    cs <- cases[[i]]
    chk <- zefmin_check_derivatives(p, f3, cs$gr, con = con3, con.jac = cs$jac)
    expect_s3_class(chk, "zefmin_derivative_check")
    expect_identical(chk$table$ok, cs$ok, info = i)
    expect_identical(chk$ok, all(cs$ok), info = i)
    expect_identical(chk$table[["function"]], c("fn", "con[1]", "con[2]", "con[3]"))
    expect_identical(dimnames(chk$errors), list(chk$table[["function"]], c("1", "2", "3")))
    if (is.null(cs$find)) {
      expect_length(chk$findings, 0L)
    } else {
      expect_match(chk$findings, cs$find, all = FALSE, info = i)
      expect_output(print(chk), cs$find)
    }
  }
  expect_lt(max(zefmin_check_derivatives(p, f3, g3, con = con3, con.jac = jac3)$errors), 1e-8)
  expect_output(print(zefmin_check_derivatives(p, f3, g3)), "All derivatives agree")
  # The wrong component shows in the error matrix against its variable.
  off <- zefmin_check_derivatives(c(a = 0.3, b = -1.2, c = 0.8), f3,
                                  function(x) g3(x) * c(1, 1, 1.01),
                                  con = function(x) c(circle = sum(x^2)),
                                  con.jac = function(x) 2 * x)
  expect_identical(off$table[["function"]], c("fn", "con[1] (circle)"))
  expect_identical(off$table$variable, c("c", "a"))
  expect_identical(off$table$ok, c(FALSE, TRUE))
  expect_gt(off$errors["fn", "c"], 1e-3)
})

test_that("the checks run inside the bounds: par moved in, differences one-sided at a bound", {
  # log is not defined below 0 and the square root's derivative not at 0;
  # outside [0, 2] fn fails, so any difference outside would show.
  fn <- function(x) {
    if (any(x < 0 | x > 2)) stop("outside the box")
    sum(log1p(x)) + x[1] * x[2]
  }
  gr <- function(x) 1 / (1 + x) + c(x[2], x[1])
  for (par in list(c(0, 2), c(-1, 3), c(1e-9, 2 - 1e-9))) {
    chk <- zefmin_check_derivatives(par, fn, gr, lower = 0, upper = 2)
    expect_true(chk$ok, info = paste(par, collapse = " "))
    expect_true(all(chk$points >= 0 & chk$points <= 2))
    expect_true(all(chk$points["perturbed", ] > 0 & chk$points["perturbed", ] < 2))
  }
  expect_identical(unname(zefmin_check_derivatives(c(-1, 3), fn, gr, lower = 0, upper = 2)$points[1, ]),
                   c(1, 1))
  # A fixed variable is not differenced.
  chk <- zefmin_check_derivatives(c(1, 1), fn, gr, lower = c(0, 1), upper = c(2, 1))
  expect_true(chk$ok)
  expect_identical(unname(chk$points[, 2]), c(1, 1))
  expect_silent(zefmin_check_derivatives(1, function(x) x^2, function(x) 2 * x,
                                         lower = 1, upper = 1))
  # Where fn is not finite nothing can be checked, and the check says so.
  na <- zefmin_check_derivatives(c(0, 1), function(x) log(x[1]) + x[2],
                                 function(x) c(1 / x[1], 1), lower = 0)
  expect_false(na$ok)
  expect_true(is.na(na$table$error))
  expect_match(na$findings, "not finite", all = FALSE)
  expect_output(print(na), "not checked")
})

test_that("the derivative check refuses what it cannot check", {
  expect_error(zefmin_check_derivatives(1, function(x) x^2), "no derivative to check")
  expect_error(zefmin_check_derivatives(1, function(x) x^2, function(x) c(1, 2)),
               "'gr' must return a single number, not a numeric vector of length 2")
  expect_error(zefmin_check_derivatives(c(1, 2), sum, con = sum,
                                        con.jac = function(x) matrix(1, 2, 2)),
               "'con.jac' must return a 1 x 2 matrix")
  expect_error(zefmin_check_derivatives(1, sum, function(x) 1, tol = 0), "'tol'")
})

test_that("differences that round to nothing cannot judge a derivative, right or wrong", {
  f0 <- function(x) (x[1] - 1)^2 + (x[2] - 2)^2
  g0 <- function(x) 2 * (x - c(1, 2))
  # beside 1e12 the differences judge with longer steps; beside 1e25 no
  # step can
  for (g in list(g0, function(x) -g0(x))) {
    chk <- zefmin_check_derivatives(c(-1, -1), function(x) 1e12 + f0(x), g)
    expect_identical(chk$ok, identical(g, g0))
    chk <- zefmin_check_derivatives(c(-1, -1), function(x) 1e25 + f0(x), g)
    expect_identical(chk$ok, NA)
    expect_identical(chk$table$ok, NA)
    expect_output(print(chk), "cannot judge")
  }
  # without the constant the wrong one is found
  expect_false(zefmin_check_derivatives(c(-1, -1), f0, function(x) -g0(x))$ok)
})
