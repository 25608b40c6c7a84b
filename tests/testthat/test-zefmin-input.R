# Input checks of zefmin(): every bad argument stops before the solver runs.

fq <- function(x) sum((x - 1)^2)
gq <- function(x) 2 * (x - 1)

test_that("bad arguments give a clear error before the solver starts", {
  cases <- list(
    list(args = list(par = "a", fn = fq), msg = "'par' must be a non-empty numeric"),
    list(args = list(par = numeric(0), fn = fq), msg = "'par' must be a non-empty numeric"),
    list(args = list(par = c(1, NA), fn = fq), msg = "'par' must hold finite"),
    list(args = list(par = c(1, Inf), fn = fq), msg = "'par' must hold finite"),
    list(args = list(par = 1, fn = "fq"), msg = "'fn' must be a function"),
    list(args = list(par = 1, fn = fq, gr = 1), msg = "'gr' must be a function or NULL"),
    list(args = list(par = c(1, 2), fn = fq, lower = c(0, 0, 0)),
         msg = "'lower' must have length 1 or 2"),
    list(args = list(par = c(1, 2), fn = fq, lower = c(0, 3), upper = c(1, 2)),
         msg = "'lower' is greater than 'upper' at position 2"),
    list(args = list(par = 1, fn = fq, lower = Inf), msg = "'lower' must not be +Inf"),
    list(args = list(par = 1, fn = fq, upper = "1"), msg = "'upper' must be numeric"),
    list(args = list(par = c(1, 2), fn = function(x) x), msg = "'fn(par)' must return a single number"),
    list(args = list(par = c(1, 2), fn = fq, gr = function(x) 1),
         msg = "'gr(par)' must return a numeric vector of length 2"),
    list(args = list(par = c(1, 2), fn = fq, A = matrix(1, 2, 3)),
         msg = "'A' must have 2 columns"),
    list(args = list(par = c(1, 2), fn = fq, A = c(1, 1, 1)),
         msg = "'A' given as a vector must have length 2"),
    list(args = list(par = c(1, 2), fn = fq, A = rbind(c(1, 1), c(1, -1)),
                     lin.lower = c(0, 0, 0)),
         msg = "'lin.lower' must have length 1 or 2"),
    list(args = list(par = c(1, 2), fn = fq, A = c(1, 1), lin.lower = 2, lin.upper = 1),
         msg = "'lin.lower' is greater than 'lin.upper'"),
    list(args = list(par = c(1, 2), fn = fq, con = function(x) c(x[1], x[2], 1),
                     con.upper = c(1, 2)),
         msg = "'con.upper' must have length 1 or 3"),
    list(args = list(par = c(1, 2), fn = fq, con = function(x) character(0)),
         msg = "'con(par)' must return a non-empty numeric vector"),
    list(args = list(par = c(1, 2), fn = fq, gr = gq, con = function(x) c(x[1], x[2]),
                     con.jac = function(x) diag(3)),
         msg = "'con.jac(par)' must return a 2 x 2 matrix"),
    list(args = list(par = c(1, 2), fn = fq, con.jac = function(x) 1),
         msg = "'con.jac' is given without 'con'"),
    list(args = list(par = 1, fn = fq, name = c("a", "b")),
         msg = "'name' must be NULL or a single string"),
    list(args = list(par = 1, fn = fq, callback = TRUE),
         msg = "'callback' must be a function or NULL"),
    list(args = list(par = 1, fn = fq, control = list(iter = 5)),
         msg = "unknown control key: 'iter'"),
    list(args = list(par = 1, fn = fq, control = list(analyt = TRUE)),
         msg = "control 'analyt' = TRUE needs 'gr'")
  )
  for (cs in cases) {
    expect_error(do.call(zefmin, cs$args), cs$msg, fixed = TRUE, info = cs$msg)
  }
})

test_that("an input error leaves no solver work space behind", {
  expect_error(zefmin(c(1, NA), fq), "finite")
  # Nothing was allocated, so a release finds nothing to release.
  expect_error(.Call(Rudirod:::teardown),
               "Rudirod Internal Error: d2_free: memory error: pointer is null",
               fixed = TRUE)
})
