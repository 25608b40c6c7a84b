# What zefmin() returns beyond the solver's list: the verdict, counts,
# constraint values, multipliers and activity by constraint, the history,
# print, summary, plot and the trace.

# min sum((x - 2)^2) with x1 + x2 + x3 = 3, 0 <= x1 - x2 <= 0.5,
# 1 <= x1^2 + x3^2 <= 1.9 and x1 >= 0: the equality, the lower side of the
# difference and the upper side of the nonlinear constraint are active.
named_problem <- function(...) {
  A <- rbind(total = c(1, 1, 1), spread = c(1, -1, 0))
  zefmin(c(a = 0.5, b = 0.5, c = 0.5), function(x) sum((x - 2)^2),
         function(x) 2 * (x - 2), lower = c(0, -Inf, -Inf), A = A,
         lin.lower = c(3, 0), lin.upper = c(3, 0.5),
         con = function(x) c(circle = unname(x[1]^2 + x[3]^2)),
         con.jac = function(x) matrix(c(2 * x[1], 0, 2 * x[3]), 1),
         con.lower = 1, con.upper = 1.9, ...)
}

test_that("the verdict needs the test relative to the objective's value, or the solver's word and the test relative to its start", {
  # measures of a feasible, stationary point; tol relative to F, tol0 to F0
  good <- c(stationarity = 1e-6, complementarity = 0, violation = 0,
            violation.tol = 4e-6, stationarity.tol = 1e-5,
            stationarity.tol0 = 1e-3, complementarity.tol = 1e-6,
            complementarity.tol0 = 1e-5, refit = NA, unresolved = 0,
            infinite = 0)
  with <- function(...) replace(good, names(list(...)), unlist(list(...)))
  cases <- list(
    list(good, FALSE, TRUE),
    list(with(stationarity = 1e-4), TRUE, TRUE),      # on the solver's word
    list(with(stationarity = 1e-4), FALSE, FALSE),
    list(with(stationarity = 1e-2), TRUE, FALSE),     # not even relative to the start
    list(with(complementarity = 1e-5), FALSE, FALSE),
    list(with(complementarity = 1e-5), TRUE, TRUE),
    list(with(violation = 5e-6), TRUE, FALSE),
    list(with(unresolved = 1), TRUE, FALSE),
    list(with(infinite = 1), TRUE, FALSE),
    list(with(stationarity = NaN), TRUE, FALSE))
  for (cs in cases)
    expect_identical(Rudirod:::.kkt_pass(cs[[1]], cs[[2]]), cs[[3]],
                     info = paste(cs[[2]], paste(cs[[1]], collapse = " ")))
  # the solver's own test: its Kuhn-Tucker ends, for 2 to 7 the relaxed
  # test (L = nres * delmin = 4e-6, b2n <= 100 epsx (1 + gfn) = 2e-3,
  # compl <= sw * L)
  k <- c(upsi = 1e-7, b2n = 1e-6, gfn = 1, compl = 0, delmin = 1e-6,
         epsx = 1e-5, sw = 3.67e-11, nres = 4)
  kw <- function(...) replace(k, names(list(...)), unlist(list(...)))
  solver <- list(list(0L, kw(b2n = 1), TRUE), list(2L, k, TRUE),
                 list(2L, kw(b2n = 3e-3), FALSE), list(3L, kw(b2n = -1), FALSE),
                 list(7L, kw(upsi = 5e-6), FALSE), list(4L, kw(compl = 1e-15), FALSE),
                 list(8L, k, FALSE), list(-2L, k, FALSE), list(NA_integer_, k, FALSE))
  for (cs in solver)
    expect_identical(Rudirod:::.solver_test(cs[[1]], cs[[2]]), cs[[3]],
                     info = paste(cs[[1]], paste(cs[[2]], collapse = " ")))
})

test_that("solves are judged by their ends: regular ones at and off a solution, failures", {
  rosen <- function(off) function(x) off + rosenbrock(x)
  runs <- list(
    # Kuhn-Tucker end
    list(zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr), 0L, TRUE),
    # an offset of 100: a Kuhn-Tucker end at the solution all the same
    list(zefmin(c(-1.2, 1), rosen(100), rosenbrock_gr), 0L, TRUE),
    # code 2 with f 3e-5 above the optimum: the offset hides the progress,
    # and the end is a solution relative to the objective's value (3e-15)
    list(zefmin(c(-1.2, 1), rosen(1e10), rosenbrock_gr), 2L, TRUE),
    # no feasible point: a failure (-12 for an infeasible regular end is
    # tested in test-honest-ends.R)
    list(zefmin(c(1, 1), sum, function(x) c(1, 1), con = function(x) sum(x^2),
                con.jac = function(x) 2 * x, con.upper = -1), -2L, FALSE),
    # failures: the step limit, the callback's stop
    list(zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr, control = list(iterma = 3)),
         -3L, FALSE),
    list(zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr,
                callback = function(info) info$steps < 2), 8L, FALSE))
  for (i in seq_along(runs)) {
    r <- runs[[i]]
    expect_identical(r[[1]]$convergence, r[[2]], info = i)
    expect_identical(r[[1]]$success, r[[3]], info = i)
  }
  expect_output(print(runs[[5]][[1]]), "raise control 'iterma'")
})

test_that("constraint values, multipliers, bounds and active sides carry the names", {
  res <- named_problem()
  expect_true(res$success)
  expect_equal(res$constraints$linear, drop(rbind(total = c(1, 1, 1),
                                                  spread = c(1, -1, 0)) %*% unname(res$par)))
  expect_identical(names(res$constraints$linear), c("total", "spread"))
  expect_identical(names(res$constraints$nonlinear), "circle")
  expect_equal(unname(res$constraints$nonlinear), 1.9, tolerance = 1e-7)
  # The multipliers by kind and side are the solver's vector u rearranged.
  m <- res$multipliers
  expect_identical(dimnames(m$par), list(c("a", "b", "c"), c("lower", "upper")))
  expect_identical(rownames(m$linear), c("total", "spread"))
  expect_identical(rownames(m$nonlinear), "circle")
  expect_identical(c(t(rbind(m$par, m$linear, m$nonlinear))), res$solver$multipliers)
  expect_gt(m$linear["spread", "lower"], 0)
  expect_gt(m$nonlinear["circle", "upper"], 0)
  expect_identical(res$constraints$active$linear, c(total = "equality", spread = "lower"))
  expect_identical(res$constraints$active$nonlinear, c(circle = "upper"))
  expect_identical(unname(res$constraints$active$par), c("", "", ""))
  expect_identical(res$constraints$bounds$par[, "lower"], c(a = 0, b = -Inf, c = -Inf))
  # The summary's table: bounded variables, then the rows of A, then con.
  tab <- summary(res)$constraints
  expect_identical(tab$kind, c("bound", "linear", "linear", "nonlinear"))
  expect_identical(tab$name, c("a", "total", "spread", "circle"))
  expect_identical(tab$active, c("", "equality", "lower", "upper"))
  expect_equal(tab$multiplier[2:4], c(m$linear[, "lower"], m$nonlinear[, "upper"]),
               ignore_attr = TRUE)
  out <- capture.output(print(summary(res)))
  expect_match(out, "spread", all = FALSE)
  expect_match(out, "^Kuhn-Tucker test at par", all = FALSE)
  expect_match(out, "function [0-9]+, gradient [0-9]+, constraints [0-9]+, jacobian [0-9]+",
               all = FALSE)
  # Without names the table numbers the constraints.
  plain <- zefmin(c(0, 0), function(x) sum((x - 1)^2), A = c(1, 1), lin.upper = 1)
  expect_null(rownames(plain$multipliers$linear))
  expect_identical(summary(plain)$constraints$name, "1")
})

test_that("counts are the solver's counters and history rows are its steps", {
  calls <- c(fn = 0, gr = 0)
  fn <- function(x) { calls[["fn"]] <<- calls[["fn"]] + 1; rosenbrock(x) }
  gr <- function(x) { calls[["gr"]] <<- calls[["gr"]] + 1; rosenbrock_gr(x) }
  res <- zefmin(c(-1.2, 1), fn, gr)
  expect_identical(names(res$counts), c("function", "gradient", "constraints", "jacobian"))
  # zefmin() answers repeated points from its cache and checks par first;
  # the verdict's probe evaluates fn beside the solver
  expect_lte(calls[["fn"]], res$counts[["function"]] + 1 +
               res$kkt[["probe.evaluations"]])
  expect_gt(res$counts[["function"]], res$steps)
  expect_identical(res$counts[3:4], c(constraints = 0L, jacobian = 0L))
  h <- res$history
  expect_s3_class(h, "data.frame")
  expect_identical(nrow(h), res$steps)
  expect_identical(h$step.nr, as.double(seq_len(res$steps)))
  expect_identical(names(h), c("step.nr", "fx", "scf", "psi", "upsi",
                               names(Rudirod:::.step_figures), "run"))
  # the solver's figures of the last step are the history's last row under
  # their readable names
  last <- unlist(h[nrow(h), names(Rudirod:::.step_figures)])
  expect_identical(unname(res$solver$last.step), unname(last))
  expect_identical(unname(res$solver$last.step[c("activity.tol", "kkt.norm",
                                                "active.sides", "step.size")]),
                   unname(last[c("del.k.1", "b2n", "nr", "sig.k")]))
  # fx in the units of fn, also when maximising; the last row is the
  # point of the Kuhn-Tucker end.
  neg <- zefmin(c(-1.2, 1), function(x) -rosenbrock(x),
                function(x) -rosenbrock_gr(x), control = list(fnscale = -1))
  expect_equal(neg$history$fx[1], -rosenbrock(c(-1.2, 1)))
  expect_equal(neg$history$fx[neg$steps], neg$value)
  expect_equal(res$history$b2n[res$steps], res$kkt[["b2n"]])
  expect_null(zefmin(c(-1.2, 1), rosenbrock, control = list(history = FALSE))$history)
  # While the solver works on feasibility alone it does not evaluate fn.
  far <- zefmin(c(30, 30), function(x) sum(x^2), function(x) 2 * x,
                con = function(x) sum(x^2), con.jac = function(x) 2 * x,
                con.upper = 1, control = list(tau0 = 1))
  expect_true(is.na(far$history$fx[1]))
  expect_true(is.na(far$history$b2n[1]))
})

test_that("plot() draws the history on a file device", {
  res <- named_problem()
  file <- tempfile(fileext = ".pdf")
  grDevices::pdf(file)
  on.exit(unlink(file))
  expect_identical(plot(res), res)
  expect_identical(plot(res, which = 2), res)
  grDevices::dev.off()
  expect_gt(file.size(file), 0)
  expect_error(plot(named_problem(control = list(history = FALSE))),
               "no history")
})

test_that("trace prints one line per step, every k-th step, and the end", {
  out <- capture.output(res <- zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr,
                                      control = list(trace = TRUE)))
  expect_match(out[1], "^ +step +f\\(x\\) +upsi +b2n +del +step size +nr$")
  expect_identical(length(out), res$steps + 2L)
  expect_identical(as.integer(sub("^ *([0-9]+) .*", "\\1", out[2:(res$steps + 1L)])),
                   seq_len(res$steps))
  expect_match(out[length(out)], "KT-conditions satisfied")
  # Every line but the last step's (which ended in the Kuhn-Tucker test)
  # has the step's tolerance, step size and number of active sides.
  expect_false(any(grepl("-$", out[2:res$steps])))
  expect_match(out[res$steps + 1L], "- +- +-$")
  out5 <- capture.output(r5 <- zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr,
                                      control = list(trace = 5)))
  shown <- as.integer(sub("^ *([0-9]+) .*", "\\1", out5[2:(length(out5) - 1L)]))
  expect_identical(shown, c(1L, seq(5L, res$steps - 1L, by = 5L), res$steps))
  expect_silent(zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr))
})

test_that("a row of A or a value of con without any bound is named in one warning", {
  f <- function(x) sum((x - 1)^2)
  expect_warning(
    zefmin(c(0, 0), f, A = rbind(c(1, 1), budget = c(1, -1)), lin.upper = c(1, NA)),
    "^row 2 \\(\"budget\"\\) of 'A' has no finite bound .*'lin.lower', 'lin.upper'\\)\\?$")
  expect_warning(
    zefmin(c(0, 0), f, A = c(1, 1), con = function(x) c(x[1], x[2]), con.lower = c(-Inf, 0)),
    "row 1 of 'A' and value 1 of 'con' have no finite bound")
  expect_silent(zefmin(c(0, 0), f, A = c(1, 1), lin.lower = 0))
})

test_that("print and summary show the value to 7 digits, print a long par in part; plot refuses panels it has not", {
  r <- zefmin(rep(0.5, 20), function(x) 8344.5927 + sum((x - seq_along(x) / 10)^2))
  out <- capture.output(print(r))
  expect_match(out, "objective value: +8344.593$", all = FALSE)
  expect_match(capture.output(print(summary(r))), "^objective value 8344.593 after",
               all = FALSE)
  expect_match(out, "par \\(the first 6 of 20; all in \\$par\\)", all = FALSE)
  expect_length(grep("^\\[1\\]", out), 1L)
  pdf(NULL)
  on.exit(grDevices::dev.off(), add = TRUE)
  expect_error(plot(r, which = 5), "'which' must be panels out of 1")
  # bounds only: no violation panel, and asking for it alone says why
  expect_error(plot(r, which = 2), "bounds only has no constraint violation")
})

test_that("the result keeps the solver's text; print and summary show it without its trailing blanks", {
  res <- zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr,
                callback = function(info) FALSE)
  expect_identical(res$message,
                   paste0("user required termination", strrep(" ", 32)))
  expect_output(print(res), "convergence code: 8 (user required termination)\n",
                fixed = TRUE)
  expect_output(print(summary(res)),
                "convergence code 8 (user required termination)\n", fixed = TRUE)
})
