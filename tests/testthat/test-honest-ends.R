# Honest ends: values that are not numbers never end a run with a regular
# code, the user's functions are called inside the bounds only, unbounded
# and infeasible ends have codes of their own, and the final list describes
# the returned point in the user's units.

sq2 <- function(x) sum((x - 2)^2)
sq2_gr <- function(x) 2 * (x - 2)

# Calls the solver and returns either the result or the error message.
outcome <- function(expr) {
  tryCatch(suppressWarnings(expr), error = function(e) conditionMessage(e))
}

test_that("bad numbers never end in success", {
  # min sum((x - 2)^2) with x1^2 + x2^2 <= 10 (inactive at the solution),
  # one function at a time giving NaN, NA or Inf: at the start point, from
  # its second call on, or in the region x1 > 1 (which the solution needs)
  cases <- expand.grid(what = c("fn", "gr", "con", "con.jac"),
                       where = c("start", "mid", "region"),
                       bad = c("NaN", "NA", "Inf", "-Inf"),
                       analytic = c(TRUE, FALSE), stringsAsFactors = FALSE)
  cases <- cases[cases$analytic | cases$what %in% c("fn", "con"), ]
  for (i in seq_len(nrow(cases))) {
    cs <- cases[i, ]
    info <- paste(cs$what, cs$where, cs$bad, if (cs$analytic) "analytic" else "numerical")
    bad <- switch(cs$bad, "NaN" = NaN, "NA" = NA, "Inf" = Inf, "-Inf" = -Inf)
    calls <- 0L
    inject <- TRUE
    spoil <- function(what, value, x) {
      if (!inject || what != cs$what) return(value)
      calls <<- calls + 1L
      hit <- switch(cs$where, start = TRUE, mid = calls > 1L, region = x[1] > 1)
      if (!hit) return(value)
      if (length(value) == 1L) return(bad)
      value[1] <- bad
      value
    }
    fn <- function(x) spoil("fn", sq2(x), x)
    gr <- function(x) spoil("gr", sq2_gr(x), x)
    con <- function(x) spoil("con", sum(x^2), x)
    jac <- function(x) spoil("con.jac", matrix(2 * x, 1), x)
    res <- outcome(zefmin(c(0.25, 0.5), fn, if (cs$analytic) gr, con = con,
                          con.jac = if (cs$analytic) jac, con.upper = 10))
    if (is.character(res)) {
      # only a failure at the start point (or in its differences) stops
      # zefmin, and the message names the function
      expect_true(cs$where != "region", info = info)
      named <- sprintf("cannot start: '%s' returned a value that is not finite at",
                       cs$what)
      # a failure inside the numerical differences at the start point
      near <- "cannot start: 'fn' or 'con' returned a value that is not finite near"
      expect_true(grepl(named, res, fixed = TRUE) ||
                    (!cs$analytic && cs$where == "mid" && grepl(near, res, fixed = TRUE)),
                  info = paste(info, res))
      next
    }
    # (the Jacobian of the inactive constraint is never needed)
    expect_false(cs$where == "start" && cs$what != "con.jac", info = info)
    expect_false(is.na(res$convergence), info = info)
    if (res$convergence %in% 0:7) {
      inject <- FALSE
      expect_true(is.finite(res$value) && all(is.finite(res$solver$gradient)), info = info)
      expect_true(is.finite(con(res$par)), info = info)
      expect_lte(res$solver$violation, 1e-6)
    } else {
      expect_lt(res$convergence, 0)
    }
    # a derivative that is not finite at an accepted point: -9 / -10
    if (cs$where == "mid" && cs$what == "gr")
      expect_identical(res$convergence, -9L, info = info)
  }
})

test_that("the end on a bad derivative is -9 / -10 with a warning naming the function", {
  # gr is NaN from x1 > 1 on: the run cannot go on at the accepted point
  expect_warning(
    res <- zefmin(c(0, 0), sq2, function(x) if (x[1] > 1) c(NaN, 0) else sq2_gr(x)),
    "code -9: 'gr' returned a value that is not finite at 'par'", fixed = TRUE)
  expect_identical(res$convergence, -9L)
  expect_gt(res$par[1], 1)
  # the same gr beside a differenced Jacobian: still gr is named
  expect_warning(
    res <- zefmin(c(0, 0), sq2, function(x) if (x[1] > 1) c(NaN, 0) else sq2_gr(x),
                  con = function(x) sum(x^2), con.upper = 100),
    "code -9: 'gr' returned a value that is not finite at 'par'", fixed = TRUE)
  expect_identical(res$convergence, -9L)
  # the Jacobian NA once the constraint x1^2 + x2^2 <= 1 is active: this
  # used to end with code 0 at a point that is not a solution
  expect_warning(
    res <- zefmin(c(0.5, 0.5), sq2, sq2_gr, con = function(x) sum(x^2),
                  con.jac = function(x) matrix(NA_real_, 1, 2), con.upper = 1),
    "'con.jac' returned a value that is not finite", fixed = TRUE)
  expect_identical(res$convergence, -10L)
  # x1^2 + x2^2 <= 9, inactive at the solution (2, 2) but taken into the
  # active set on the way there, with a Jacobian NaN beyond |x| = 2.5: the
  # activity pass ends the run (without its check: code 3, a success)
  expect_warning(
    res <- zefmin(c(1, 0.5), sq2, sq2_gr, con = function(x) sum(x^2),
                  con.jac = function(x) if (sum(x^2) > 6.25) matrix(NaN, 1, 2) else
                    matrix(2 * x, 1), con.upper = 9),
    "'con.jac' returned a value that is not finite at 'par'", fixed = TRUE)
  expect_identical(res$convergence, -10L)
  # at the start point: an error that names the function
  expect_error(zefmin(c(-1.2, 1), rosenbrock, function(x) c(NaN, NaN)),
               "'gr' returned a value that is not finite at the start point",
               fixed = TRUE)
  # numerical differences that meet a failed evaluation near the point
  expect_warning(
    res <- zefmin(c(0, 0), function(x) if (x[1] > 1.5) NA else sq2(x)),
    "'fn' returned a value that is not finite at a point near 'par'", fixed = TRUE)
  expect_identical(res$convergence, -9L)
})

test_that("bad numbers reach the core's rules without zefmin's screening", {
  # the evaluation function answers NaN without an error indicator: values,
  # gradients, constraint values (items 1 to 3 of the honest ends)
  eval_with <- function(bad_value = FALSE, bad_grad = FALSE, bad_con = FALSE) {
    function(v) {
      x <- v[-(1:2)]
      if (v[2] == 0) {
        if (v[1] == 0) {
          if (bad_value && x[1] > 1) NaN else sq2(x)
        } else {
          if (bad_grad && x[1] > 1) c(NaN, NaN) else sq2_gr(x)
        }
      } else {
        if (v[1] == 0) {
          if (bad_con && x[1] > 1) NaN else x[1]
        } else c(1, 0)
      }
    }
  }
  for (analyt in c(TRUE, FALSE)) {
    ctl <- full_control(analyt = analyt)
    for (kind in c("value", "grad", "con")) {
      if (kind == "grad" && !analyt) next
      ev <- eval_with(kind == "value", kind == "grad", kind == "con")
      info <- paste(kind, analyt)
      res <- direct_call(c(0, 0), ev, nonlin = 1L, lower = c(-Inf, -Inf, -Inf),
                         upper = c(Inf, Inf, 1.5), control = ctl)
      code <- attr(res, "zefmin.run")$code
      if (code %in% 0:7) {
        expect_lte(res$par[1], 1, label = info)
      } else {
        expect_lt(code, 0, label = info)
      }
      # never a Kuhn-Tucker end where the functions are undefined
      expect_false(code %in% 0:1 && res$par[1] > 1, info = info)
    }
  }
})

test_that("no regular end at an infeasible point or on steps cut short by bad numbers", {
  # x1^2 + x2^2 >= 5 is only reachable through x1 > 1, where con is NaN: the
  # run used to end with code 7, a regular end, at an infeasible point; its
  # steps are cut short by the failed evaluations, so the end is theirs
  con <- function(x) if (x[1] > 1) NaN else sum(x^2)
  jac <- function(x) if (x[1] > 1) c(NaN, NaN) else 2 * x
  # (the values at 'par' are finite: the end has texts of its own, which
  # the termination code does not follow from)
  expect_warning(
    res <- zefmin(c(0, 0), sq2, sq2_gr, con = con, con.jac = jac, con.lower = 5),
    "'con' returned a value that is not finite at a point near 'par' (a trial point",
    fixed = TRUE)
  expect_identical(res$convergence, -10L)
  expect_identical(res$message, "constraint evaluation fails at the trial points of the step")
  expect_gt(res$solver$violation, 1)
  # the objective likewise: undefined for x1 > 1, its minimum at x1 = 2
  expect_warning(
    res <- zefmin(c(0, 0), function(x) if (x[1] > 1) NaN else sq2(x), sq2_gr),
    "'fn' returned a value that is not finite at a point near 'par' (a trial point",
    fixed = TRUE)
  expect_identical(res$convergence, -9L)
  expect_identical(res$message, "objective evaluation fails at the trial points of the step")
  expect_equal(res$value, 2)
  # inconsistent constraints x1^2 + x2^2 <= 1, x1 + x2 >= 3: the run used to
  # end with code 5, "very slow progress", at violation 1.59
  res <- zefmin(c(0, 0), function(x) sum(x^2), function(x) 2 * x,
                con = function(x) c(sum(x^2), x[1] + x[2]),
                con.jac = function(x) rbind(2 * x, c(1, 1)),
                con.lower = c(-Inf, 3), con.upper = c(1, Inf))
  expect_identical(res$convergence, -12L)
  expect_identical(res$message,
                   "no further progress at an infeasible point (upsi > nres*delmin)")
  expect_gt(res$solver$violation, 1)
})

test_that("inconsistent equalities end with -13", {
  # linear ones (the start-up pass finds them) and a nonlinear pair (found
  # at the returned point): they used to end with -1
  fn <- function(x) sum((x - c(0.3, 0.1))^2)
  gr <- function(x) 2 * (x - c(0.3, 0.1))
  circles <- function(x) c(sum(x^2), sum(x^2))
  runs <- list(
    linear = function(gr) zefmin(c(0.5, 0.5), fn, gr, A = rbind(c(1, 1), c(1, 1)),
                                 lin.lower = c(1, 2), lin.upper = c(1, 2)),
    nonlinear = function(gr) zefmin(c(0.5, 0.5), fn, gr, con = circles,
                                    con.lower = c(1, 2), con.upper = c(1, 2)))
  for (kind in names(runs)) {
    for (analytic in c(TRUE, FALSE)) {
      info <- paste(kind, analytic)
      res <- runs[[kind]](if (analytic) gr)
      expect_identical(res$convergence, -13L, info = info)
      expect_identical(res$message, "equality constraints are inconsistent")
      expect_false(res$success)
      expect_gt(res$solver$violation, 0.5)
    }
  }
  expect_output(print(res), "equality constraints contradict each other")
  # dependent but consistent: solved
  res <- zefmin(c(0.5, 0.5), fn, gr, con = circles, con.lower = 1, con.upper = 1)
  expect_true(res$success)
  expect_equal(sum(res$par^2), 1, tolerance = 1e-6)
})

test_that("the infeasibility phase evaluates the objective only on the bounds", {
  # fn is undefined for 5 < x1 < 90, on the way from x1 = 5 to the feasible
  # set x1 >= 100 (10 x1 >= 1000: a violation of 950 > tau0 = 100 at the
  # start, so the run starts in the infeasibility phase): refusing the
  # phase's steps there used to end with -9 at the start point
  fn <- function(x) if (x[1] > 5 && x[1] < 90) NaN else (x[1] - 110)^2 / 100 + (x[2] - 1)^2
  gr <- function(x) c((x[1] - 110) / 50, 2 * (x[2] - 1))
  for (analytic in c(TRUE, FALSE)) {
    res <- zefmin(c(5, 0), fn, if (analytic) gr, A = matrix(c(10, 0), 1),
                  lin.lower = 1000)
    expect_identical(res$history$phase[1], -1, info = analytic)
    expect_gt(res$history$upsi[1], 100)
    expect_true(res$success, info = analytic)
    expect_equal(res$par, c(110, 1), tolerance = 1e-6, info = analytic)
  }
  # -sum(log x) from far outside the budget: a step of the phase onto the
  # bound 0, where fn is log 0, is refused, else the run ends with -9 there
  for (scale in c(TRUE, FALSE)) {
    res <- zefmin(rep(1000, 8), function(x) -sum(log(x)), function(x) -1 / x,
                  lower = 0, A = matrix(1:8, 1), lin.upper = 8,
                  control = list(scale = scale))
    expect_identical(res$history$phase[1], -1, info = scale)
    expect_true(res$success, info = scale)
    expect_equal(res$value, log(40320), tolerance = 1e-7, info = scale)
  }
  # an entropy model written with 0 log 0 = 0: fn is finite on the bound 0,
  # its gradient log x + ... is -Inf there. A step onto the bound, in the
  # regular phase from a feasible start or in the infeasibility phase from
  # an infeasible one, used to end with -9 after one or two steps
  O <- c(30, 50, 20, 40)
  D <- c(25, 35, 45, 15, 20)
  C <- outer(1:4, 1:5, function(i, j) abs(i - j) + 1)
  A <- rbind(t(sapply(1:4, function(i) as.numeric(row(C) == i))),
             t(sapply(1:5, function(j) as.numeric(col(C) == j))))
  fn <- function(x) sum(ifelse(x > 0, x * log(x), 0)) + 4 * sum(C * x)
  gr <- function(x) log(x) + 1 + 4 * c(C)
  x0 <- c(outer(O, D) / sum(O))
  starts <- list(feasible = x0, infeasible = x0 * (0.5 + (1:20 %% 7) / 6))
  for (st in names(starts)) {
    res <- zefmin(starts[[st]], fn, gr, lower = 0, A = A,
                  lin.lower = c(O, D), lin.upper = c(O, D))
    expect_true(res$success, info = st)
    expect_equal(res$value, 1176.375393, tolerance = 1e-9, info = st)
    expect_true(all(res$par > 0), info = st)
  }
})

test_that("the user's functions are never called outside the bounds", {
  # sum x log x with lower = 1e-8 and the start on that bound: the central
  # differences used to evaluate at x = -4.5e-7 and end with -6
  for (dt in 1:3) {
    out <- 0L
    fn <- function(x) {
      if (any(x < 1e-8)) out <<- out + 1L
      sum(x * log(x))
    }
    res <- zefmin(c(1e-8, 1), fn, lower = 1e-8,
                  control = list(difftype = dt, hessian = TRUE))
    expect_identical(out, 0L, info = dt)
    expect_true(res$convergence %in% 0:7, info = dt)
    expect_equal(res$par, rep(exp(-1), 2), tolerance = 1e-5, info = dt)
  }
  # bounds, a fixed variable, a box narrower than the step and nonlinear
  # constraints (the second-order correction) with every scheme
  lo <- c(1, 1, 1, 1)
  up <- c(5, 5, 5, 1 + 1e-7)
  out <- 0L
  inside <- function(x) if (any(x < lo | x > up)) out <<- out + 1L
  f <- function(x) {
    inside(x)
    x[1] * x[4] * (x[1] + x[2] + x[3]) + x[3]
  }
  g <- function(x) {
    inside(x)
    c(x[4] * (2 * x[1] + x[2] + x[3]), x[1] * x[4], x[1] * x[4] + 1,
      x[1] * (x[1] + x[2] + x[3]))
  }
  cf <- function(x) {
    inside(x)
    c(prod(x), sum(x^2))
  }
  cj <- function(x) {
    inside(x)
    rbind(c(x[2] * x[3] * x[4], x[1] * x[3] * x[4], x[1] * x[2] * x[4],
            x[1] * x[2] * x[3]), 2 * x)
  }
  for (dt in 1:3) {
    for (analytic in c(TRUE, FALSE)) {
      res <- zefmin(c(1, 5, 5, 1), f, if (analytic) g, lower = lo, upper = up,
                    con = cf, con.jac = if (analytic) cj,
                    con.lower = c(25, 40), con.upper = c(Inf, 40),
                    control = list(difftype = dt, hessian = TRUE))
      expect_identical(out, 0L, info = paste(dt, analytic))
      expect_false(res$convergence %in% c(NA, 0:1) && res$solver$violation > 1e-6)
    }
  }
  # the checks of zefmin() itself: par outside its bounds is moved in first
  called_outside <- FALSE
  res <- zefmin(c(-3, 9), function(x) {
    if (any(x < 0 | x > 4)) called_outside <<- TRUE
    sq2(x)
  }, function(x) {
    if (any(x < 0 | x > 4)) called_outside <<- TRUE
    sq2_gr(x)
  }, lower = 0, upper = 4)
  expect_false(called_outside)
  expect_equal(res$par, c(2, 2), tolerance = 1e-8)
})

test_that("large coordinates are differenced correctly", {
  # at |x| >= 1e14 the step used to fall below the spacing of doubles: 0/0
  # for forward differences, a silent 0 for the others (without scaling,
  # which would bring the coordinates down to 1e6)
  for (dt in 1:3) {
    for (x0 in c(1e14, -2e15)) {
      res <- zefmin(c(x0, 1), function(x) (x[1] - x0)^2 / abs(x0) + 3 * (x[1] - x0) + x[2]^2,
                    control = list(difftype = dt, iterma = 1, scale = FALSE))
      expect_true(all(is.finite(res$solver$gradient)), info = paste(dt, x0))
      expect_equal(res$solver$gradient[1], 3, tolerance = 0.2, info = paste(dt, x0))
    }
  }
})

test_that("an unbounded objective ends with -11, not as a Kuhn-Tucker point", {
  res <- zefmin(c(0.5, 0.5), function(x) -sum(x^2), function(x) -2 * x)
  expect_identical(res$convergence, -11L)
  expect_identical(res$message, "objective function appears unbounded below")
  expect_true(any(abs(res$par) >= 1e19))
  # a finite bound there is a genuine solution
  res <- zefmin(c(0.5, 0.5), function(x) -sum(x^2), function(x) -2 * x,
                upper = 1e19)
  expect_true(res$convergence %in% 0:7)
  expect_equal(res$par, c(1e19, 1e19))
})

test_that("fx, gradf and the Hessian are in the user's units for every fnscale", {
  f <- function(x) (x[1] - 1)^2 + 4 * (x[2] + 2)^2 + x[1] * x[2] + 7
  g <- function(x) c(2 * (x[1] - 1) + x[2], 8 * (x[2] + 2) + x[1])
  H <- matrix(c(2, 1, 1, 8), 2)
  for (fs in c(1, 2, -3)) {
    sign <- if (fs < 0) -1 else 1
    fu <- function(x) sign * f(x)
    gu <- function(x) sign * g(x)
    snaps <- list()
    res <- zefmin(c(3, 1), fu, gu,
                  control = list(fnscale = fs, hessian = TRUE),
                  callback = function(info) {
                    snaps[[length(snaps) + 1L]] <<- info
                    TRUE
                  })
    expect_true(res$convergence %in% 0:7, info = fs)
    expect_equal(res$value, fu(res$par), tolerance = 1e-12, info = fs)
    expect_equal(res$solver$gradient, gu(res$par), tolerance = 1e-10, info = fs)
    expect_equal(matrix(res$solver$hessian, 2), sign * H, tolerance = 1e-6, info = fs)
    # the quasi-Newton matrix in the units of fn (of -fn when maximising)
    expect_equal(crossprod(matrix(res$solver$quasi.newton.factor, 2)), H, tolerance = 0.1,
                 info = fs)
    # every snapshot's fx is fn at its par
    for (s in snaps) expect_equal(s$value, fu(s$par), tolerance = 1e-12, info = fs)
  }
})

test_that("the final list reports the last step, as the final report does", {
  pro_value <- function(pro, label) {
    line <- grep(label, pro, value = TRUE, fixed = TRUE)[1]
    as.numeric(sub(".* ", "", trimws(line)))
  }
  in_temp_dir({
    for (k in c(1L, 3L)) {
      res <- zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr,
                    control = list(iterma = k), name = "steps")
      pro <- readLines("stepsxxx.pro")
      expect_identical(res$convergence, -3L)
      expect_identical(res$steps, k)
      expect_gt(res$solver$last.step[["kkt.norm"]], 0)
      expect_equal(res$value, rosenbrock(res$par))
      expect_identical(pro_value(pro, "iterative steps total"), as.double(k))
      expect_equal(pro_value(pro, "lagrangian violation"), res$solver$last.step[["kkt.norm"]], tolerance = 1e-6)
    }
    # a run that ends by the Kuhn-Tucker test counts that step and its row
    # is complete: one step at the solution
    res <- zefmin(c(1, 1), function(x) sum((x - 1)^2) + 1, function(x) 2 * (x - 1),
                  name = "onestep")
    pro <- readLines("onestepx.pro")
    expect_identical(res$convergence, 0L)
    expect_identical(res$steps, 1L)
    expect_identical(res$solver$last.step[["active.sides"]], 0)
    expect_identical(res$solver$last.step[["regularized"]], -1)
    expect_equal(res$solver$last.step[["x.norm"]], sqrt(2))
    expect_identical(pro_value(pro, "iterative steps total"), 1)
    res <- zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr, name = "rosen")
    pro <- readLines("rosenxxx.pro")
    expect_identical(res$convergence, 0L)
    expect_identical(pro_value(pro, "iterative steps total"), as.double(res$steps))
    expect_equal(pro_value(pro, "lagrangian violation"), res$solver$last.step[["kkt.norm"]], tolerance = 1e-6)
    expect_equal(pro_value(pro, "feasibility violation"), res$solver$violation, tolerance = 1e-6)
    expect_gt(res$solver$last.step[["kkt.norm"]], 0)
    expect_gt(res$solver$last.step[["activity.tol"]] + res$solver$last.step[["cond.metric"]], 0)
    # ends where b2n is taken after the last row was written: at the point
    # an accepted step reached (code 5 there, -12 at this infeasible point;
    # the row used to keep 0) and by the full SQP step (hs020, -1)
    ends <- list(
      list(code = -12L, run = function() zefmin(
        c(0, 0), function(x) sum(x^2), function(x) 2 * x,
        con = function(x) c(sum(x^2), x[1] + x[2]),
        con.jac = function(x) rbind(2 * x, c(1, 1)),
        con.lower = c(-Inf, 3), con.upper = c(1, Inf), name = "ends")),
      list(code = -1L, run = function() zefmin(
        c(-0.5, 1), rosenbrock, rosenbrock_gr, lower = c(-0.5, -Inf),
        upper = c(0.5, Inf), con.lower = 0,
        con = function(x) c(x[1] + x[2]^2, x[1]^2 + x[2], sum(x^2) - 1),
        con.jac = function(x) rbind(c(1, 2 * x[2]), c(2 * x[1], 1), 2 * x),
        name = "ends")))
    for (e in ends) {
      res <- e$run()
      pro <- readLines("endsxxxx.pro")
      expect_identical(res$convergence, e$code)
      expect_gt(res$solver$last.step[["kkt.norm"]], 0)
      expect_identical(res$solver$last.step[["kkt.norm"]], res$kkt[["b2n"]], info = e$code)
      expect_identical(tail(res$history$b2n, 1), res$solver$last.step[["kkt.norm"]], info = e$code)
      expect_equal(pro_value(pro, "lagrangian violation"), res$solver$last.step[["kkt.norm"]],
                   tolerance = 1e-6, info = e$code)
    }
  })
})

test_that("a logical NA from fn or con is a value that is not finite", {
  # refused before with "must return a single number"
  expect_warning(
    res <- zefmin(c(1, 1), function(x) if (x[1] > 1.5) NA else sq2(x), sq2_gr),
    "'fn' returned a value that is not finite at a point near 'par'", fixed = TRUE)
  expect_identical(res$convergence, -9L)
  expect_lte(res$par[1], 1.5)
  expect_error(zefmin(c(1, 1), function(x) NA, sq2_gr),
               "'fn' returned a value that is not finite at the start point",
               fixed = TRUE)
  expect_error(zefmin(c(1, 1), sq2, con = function(x) NA, con.upper = 1),
               "'con' returned a value that is not finite at the start point",
               fixed = TRUE)
})

test_that("an error indicator during the differences is a failed evaluation", {
  # the objective (element 2 of the answer) or a constraint reports an
  # error, with a finite value, for x1 > 1, while the minimum lies at
  # x1 = 3: the accepted points approach x1 = 1 from below until the
  # differences reach beyond it. That is -9 / -10 with a result, where the
  # constraint's error used to be fatal and the objective's was ignored.
  ev_f <- function(v) {
    x <- v[-(1:2)]
    if (v[1] == 0) c(sum((x - 3)^2), if (x[1] > 1) 1 else 0) else 2 * (x - 3)
  }
  res <- direct_call(c(0, 0), ev_f, control = full_control(analyt = FALSE))
  expect_identical(res$message, "objective evaluation returns error with current point")
  expect_lte(res$par[1], 1)
  expect_gt(res$par[1], 0.99)
  # the constraint x1 + x2 = 2 (always active, so always differenced)
  # fails for x1 > 0.5; the solution (1, 1) lies beyond
  ev_c <- function(v) {
    x <- v[-(1:2)]
    if (v[2] == 0) {
      if (v[1] == 0) sum((x - 3)^2) else 2 * (x - 3)
    } else {
      if (v[1] == 0) c(x[1] + x[2], if (x[1] > 0.5) 1 else 0) else c(1, 1)
    }
  }
  res <- direct_call(c(0, 2), ev_c, nonlin = 1L, lower = c(-Inf, -Inf, 2),
                     upper = c(Inf, Inf, 2), control = full_control(analyt = FALSE))
  expect_identical(res$message, "constraint evaluation returns error with current point")
  expect_lte(res$par[1], 0.5)
})

test_that("the termination code comes from the solver by value", {
  # the end of steps cut short (text of its own) and a failure at the
  # current point (the code's text) share code -9
  ends <- list(
    list(ev = function(v) {
      x <- v[-(1:2)]
      if (v[1] == 0) (if (x[1] > 1) NaN else sum((x - 2)^2)) else 2 * (x - 2)
    }, text = "objective evaluation fails at the trial points of the step"),
    list(ev = function(v) {
      x <- v[-(1:2)]
      if (v[1] == 0) sum((x - 2)^2) else if (x[1] > 1) c(NaN, 0) else 2 * (x - 2)
    }, text = "objective evaluation returns error with current point"))
  for (e in ends) {
    res <- direct_call(c(0, 0), e$ev)
    expect_identical(res$message, e$text)
    expect_identical(attr(res, "zefmin.run")$code, -9L, info = e$text)
  }
  res <- direct_call(c(-1.2, 1), quadratic_eval(c(1, 1)),
                     control = full_control(iterma = 1L))
  expect_identical(attr(res, "zefmin.run")$code, -3L)
})

test_that("a fixed variable's differenced gradient and bound multiplier are unknown, not 0", {
  # min (x1 - 2)^2 + (x2 - 1)^2 with x1 fixed at 0: the gradient there is -4
  fn <- function(x) (x[1] - 2)^2 + (x[2] - 1)^2
  gr <- function(x) c(2 * (x[1] - 2), 2 * (x[2] - 1))
  num <- zefmin(c(0, 0), fn, lower = c(0, -Inf), upper = c(0, Inf))
  ana <- zefmin(c(0, 0), fn, gr, lower = c(0, -Inf), upper = c(0, Inf))
  expect_true(num$success)
  expect_identical(num$solver$gradient[1], NA_real_)
  expect_true(all(is.na(num$multipliers$par[1, ])))
  expect_equal(num$solver$gradient[2], 0, tolerance = 1e-6)
  expect_equal(ana$solver$gradient[1], -4)
  expect_equal(sum(ana$multipliers$par[1, ]), -4, tolerance = 1e-8)
})
