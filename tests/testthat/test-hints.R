# print()'s hint after an end that is not a success: chosen by the end and
# by what the run had. The rules are read off results whose code and
# derivatives are set by hand; the infeasible ends are real solves.

hint_of <- function(x) Rudirod:::.hint(x)

# A feasible end of Rosenbrock's function, made a failure with `code` by a
# run that had the derivatives `derivs`.
feasible_end <- local({
  base <- zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr)
  function(code, derivs = c(gr = TRUE, con.jac = NA)) {
    x <- base
    x$convergence <- code
    x$success <- FALSE
    x$solver$derivatives <- derivs
    x
  }
})

cost <- function(x) sum(x^2)
volume <- function(x) c(volume = pi * x[["r"]]^2 * x[["h"]])

test_that("no hint after a success or a stop by the callback", {
  ok <- zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr)
  expect_null(hint_of(ok))
  expect_null(hint_of(feasible_end(8L)))
})

test_that("a run on values only is not sent to the derivative check", {
  for (code in c(-2L, -4L, -6L)) {
    values <- hint_of(feasible_end(code, c(gr = FALSE, con.jac = NA)))
    expect_no_match(values, "zefmin_check_derivatives", fixed = TRUE)
    expect_match(values, "give 'gr', or make the differences finer with control 'difftype' = 3",
                 fixed = TRUE)
    with_gr <- hint_of(feasible_end(code))
    expect_match(with_gr, "check 'gr' with zefmin_check_derivatives()", fixed = TRUE)
    expect_no_match(with_gr, "give 'gr'", fixed = TRUE)
  }
})

test_that("an infeasible end names its largest violation and the bound to loosen", {
  # values only, ending -2 or -1: about infeasibility, not about derivatives
  none <- suppressWarnings(zefmin(c(r = 2, h = 2), cost, lower = c(1, 0),
                                  upper = c(2, 3), con = volume,
                                  con.lower = 330))
  expect_false(none$success)
  h <- hint_of(none)
  expect_match(h, "no feasible point was found (the largest violation: value 1 (\"volume\") of 'con' is 37.7, below its lower bound 330)",
               fixed = TRUE)
  expect_match(h, "or loosen 'con.lower'", fixed = TRUE)
  expect_no_match(h, "derivatives", fixed = TRUE)
  expect_output(print(none), "of 'con' is 37.7", fixed = TRUE)
  # a row of A
  rows <- zefmin(c(r = 2, h = 2), cost, lower = c(1, 0), upper = c(2, 3),
                 A = rbind(total = c(1, 1)), lin.lower = 10)
  expect_match(hint_of(rows), "row 1 (\"total\") of 'A' is 5, below its lower bound 10", fixed = TRUE)
  expect_match(hint_of(rows), "loosen 'lin.lower'", fixed = TRUE)
  # an equality, and a step limit reached before feasibility
  eq <- rows
  eq$constraints$bounds$linear[1, ] <- c(10, 10)
  expect_match(hint_of(eq), "is 5, instead of its equality value 10", fixed = TRUE)
  eq$convergence <- -3L
  expect_match(hint_of(eq), "raise control 'iterma' \\(this solve stopped after [0-9]+ steps\\).*besides, no feasible point was found .*loosen 'lin.lower' and 'lin.upper'")
  # a run that started at a feasible point does not say that none exists
  left <- none
  left$history$upsi[1] <- 0
  h <- hint_of(left)
  expect_no_match(h, "no feasible point", fixed = TRUE)
  expect_match(h, "the run left the feasible start and ended outside the constraints (the largest violation: value 1 (\"volume\") of 'con' is 37.7",
               fixed = TRUE)
})

test_that("every failure's hint names the control key or the argument to change", {
  key <- c("-15" = "control 'epsfcn'", "-14" = "control 'parscale'",
           "-13" = "no control value changes this",
           "-12" = "no control value makes infeasible constraints feasible",
           "-11" = "control 'fnscale' = -1", "-10" = "('lower', 'upper')",
           "-9" = "('lower', 'upper')", "-8" = "(control 'parscale')",
           "-7" = "no control value makes", "-6" = "control 'difftype' = 3",
           "-5" = "no control value makes", "-4" = "control 'difftype' = 3",
           "-3" = "raise control 'iterma' (this solve stopped after",
           "-2" = "control 'nstep'", "-1" = "no control value makes",
           "2" = "loosen control 'epsx'", "3" = "loosen control 'epsx'",
           "4" = "loosen control 'epsx'", "5" = "loosen control 'epsx'",
           "6" = "loosen control 'epsx'", "7" = "loosen control 'epsx'")
  for (code in names(key)) {
    h <- hint_of(feasible_end(as.integer(code), c(gr = FALSE, con.jac = NA)))
    expect_match(h, key[[code]], fixed = TRUE, info = code)
  }
  # a regular end whose gradient the differences could not resolve
  flat <- feasible_end(4L)
  flat$kkt[["unresolved"]] <- 1
  expect_match(hint_of(flat), "raise control 'epsfcn'", fixed = TRUE)
})

test_that("the hint says the solver's words of the termination text plainly", {
  plain <- c("-3" = "More than MAXIT iteration steps: the step limit, control 'iterma', was reached",
             "-2" = "No acceptable step size in [sigsm,sigla]: along the search direction no step",
             "-14" = "Kuhn-Tucker (KT) test (or its relaxed form) held, but in its scaled units only",
             "-12" = "the summed violation upsi is above the feasibility tolerance",
             "-8" = "active constraints are dependent (its working set is singular)",
             "3" = "The relaxed Kuhn-Tucker (KT) conditions hold")
  for (code in names(plain)) {
    expect_match(hint_of(feasible_end(as.integer(code))), plain[[code]],
                 fixed = TRUE, info = code)
  }
})

test_that("a -14 end names no setting that is already in force", {
  # the probe's word, with zefmin's own scales or with the user's parscale
  for (automatic in c(TRUE, FALSE)) {
    x <- feasible_end(-14L)
    x$kkt[["probe.step"]] <- 3
    x$scaling$automatic <- automatic
    h <- hint_of(x)
    expect_match(h, "a step along one variable alone still lowers", info = automatic)
    if (automatic) {
      expect_no_match(h, "'scale' = TRUE")
      expect_match(h, "typical sizes as control 'parscale'")
    } else {
      expect_match(h, "leave the\\s+scaling to zefmin")
    }
  }
  x <- feasible_end(-14L)
  x$kkt[["probe.step"]] <- NA
  expect_match(hint_of(x), "not stationary relative to the problem's own sizes")
})
