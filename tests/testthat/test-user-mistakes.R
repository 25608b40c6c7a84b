# What a user of optim(), nloptr() and their peers brings along, and the
# usual mistakes: each gets an error that names the argument, says what was
# expected and what came, and for a habit what zefmin takes instead.

fq <- function(x) sum((x - 1)^2)
gq <- function(x) 2 * (x - 1)
p2 <- c(3, 3)

test_that("common mistakes give messages that say what was expected and what came", {
  # call: the call as an expression; msg: a part of the message (a regular
  # expression where `regex` is TRUE); future: needs package future
  cases <- list(
    # habits of other optimisers, and arguments that no function takes
    list(call = quote(zefmin(p2, fq, method = "L-BFGS-B")),
         msg = "zefmin() has no argument 'method', and 'fn' takes no such argument; zefmin has one method (SQP)"),
    list(call = quote(zefmin(p2, fq, lb = 0)), msg = "argument 'lb'.*the lower bounds are 'lower'", regex = TRUE),
    list(call = quote(zefmin(p2, fq, gq, ub = 5)),
         msg = "none of 'fn', 'gr' takes one; the upper bounds are 'upper'"),
    list(call = quote(zefmin(p2, fq, low = 0)), msg = "arguments after '...' must be named in full: 'lower'"),
    list(call = quote(zefmin(p2, fq, iterma = 5)), msg = "'iterma' is a control value: control = list(iterma = ...)"),
    list(call = quote(zefmin(p2, fq, data = 1:3)), msg = "zefmin() has no argument 'data'"),
    # another optimiser's start point and objective in place of par and fn
    list(call = quote(zefmin(x0 = p2, eval_f = fq)),
         msg = "zefmin() has no argument 'x0': the start point is 'par'; no argument 'eval_f': the objective is 'fn'"),
    list(call = quote(zefmin(x0 = p2, fq)), msg = "zefmin() has no argument 'x0': the start point is 'par'"),
    list(call = quote(zefmin(p2, eval_f = fq)), msg = "zefmin() has no argument 'eval_f': the objective is 'fn'"),
    list(call = quote(zefmin_check_derivatives(x0 = p2, fn = fq, gr = gq)),
         msg = "zefmin_check_derivatives() has no argument 'x0': the start point is 'par'"),
    list(call = quote(zefmin_multistart(x0 = p2, fn = fq, nstart = 2)),
         msg = "zefmin_multistart() has no argument 'x0': the start point is 'par'", future = TRUE),
    # other solvers' constraints, with the translation and its sides
    list(call = quote(zefmin(p2, fq, eval_g_ineq = function(x) x[1])),
         msg = "nloptr's eval_g_ineq(x) <= 0 is con = eval_g_ineq with con.upper = 0"),
    list(call = quote(zefmin(p2, fq, eval_g_eq = function(x) x[1])),
         msg = "nloptr's eval_g_eq(x) = 0 is con = eval_g_eq with con.lower = 0 and con.upper = 0"),
    list(call = quote(zefmin(p2, fq, hin = function(x) x[1])),
         msg = "hin(x) >= 0 (alabama's, and nloptr's wrappers with deprecatedBehavior = TRUE) is con = hin with con.lower = 0; hin(x) <= 0 (nloptr's wrappers with deprecatedBehavior = FALSE) is con = hin with con.upper = 0"),
    list(call = quote(zefmin(p2, fq, heq = function(x) x[1])),
         msg = "heq(x) = 0 is con = heq with con.lower = 0 and con.upper = 0"),
    list(call = quote(zefmin(p2, fq, ineqfun = function(x) x[1], ineqLB = 0, ineqUB = 1)),
         msg = "Rsolnp's ineqLB <= ineqfun(x) <= ineqUB is con = ineqfun with con.lower = ineqLB and con.upper = ineqUB"),
    list(call = quote(zefmin(p2, fq, eqfun = function(x) x[1], eqB = 1)),
         msg = "Rsolnp's eqfun(x) = eqB is con = eqfun with con.lower = eqB and con.upper = eqB (one side alone is an inequality)"),
    list(call = quote(zefmin(p2, fq, ui = diag(2), ci = c(0, 0))),
         msg = "constrOptim()'s ui %*% theta - ci >= 0 is A = ui with lin.lower = ci (an equality row needs lin.lower = lin.upper)"),
    list(call = quote(zefmin(p2, fq, constraints = list(type = "ineq", fun = function(x) x[1]))),
         msg = "scipy's {'type': 'ineq'} fun(x) >= 0 is con = fun with con.lower = 0"),
    list(call = quote(zefmin(p2, fq, bounds = list(c(0, 1), c(0, 1)))),
         msg = "the bounds of the variables are 'lower' and 'upper'"),
    list(call = quote(zefmin(p2, fq, 1, 2)), msg = "'gr' must be a function or NULL, not 1"),
    list(call = quote(zefmin(p2, fq, NULL, 7)), msg = "zefmin() passes the unnamed argument 1 of '...' on to 'fn', but 'fn' takes no further argument"),
    list(call = quote(zefmin(p2, function(x, a) sum((x - a)^2), gq, a = 1)),
         msg = "zefmin() passes its '...' to 'fn', 'gr' alike, but 'gr' takes no argument 'a'"),
    list(call = quote(zefmin(p2, fq, control = list(reltol = 1e-8))),
         msg = "control 'reltol' is not one of zefmin's: optim()'s relative tolerance"),
    list(call = quote(zefmin(p2, fq, control = list(maxeval = 100))), msg = "zefmin limits steps, not evaluations: 'iterma'"),
    list(call = quote(zefmin(p2, fq, control = list(maxit = 5, iterma = 5))),
         msg = "control 'maxit' and 'iterma' are the same limit: give one of them"),
    list(call = quote(zefmin(p2, fq, control = list(iter = 5))), msg = "unknown control key: 'iter' (did you mean 'iterma'?)"),
    list(call = quote(zefmin(p2, fq, hessian = "yes")), msg = "'hessian' must be TRUE or FALSE, not the string \"yes\""),
    list(call = quote(zefmin(p2, fq, hessian = TRUE, control = list(hessian = FALSE))),
         msg = "'hessian' = TRUE disagrees with control 'hessian'"),
    list(call = quote(zefmin_check_derivatives(p2, fq, gq, method = "BFGS")),
         msg = "zefmin_check_derivatives() has no argument 'method'"),
    list(call = quote(zefmin_multistart(p2, fq, nstart = 2, name = "run")),
         msg = "zefmin_multistart() writes no report files", future = TRUE),
    list(call = quote(zefmin_multistart(p2, fq, nstart = 2, callback = function(info) TRUE)),
         msg = "zefmin_multistart() has no callback", future = TRUE),
    # what came instead of what was expected
    list(call = quote(zefmin(p2, fq, con = function(x) x[1], con.lower = c(0, 1, 2))),
         msg = "'con.lower' must have length 1 (the number of values of 'con(par)'), not 3"),
    list(call = quote(zefmin(p2, function(x) c(x, 1))),
         msg = "'fn(par)' must return a single number, not a numeric vector of length 3"),
    list(call = quote(zefmin(p2, function(x) "1")), msg = "'fn(par)' must return a single number, not the string \"1\""),
    list(call = quote(zefmin(p2, fq, function(x) c(x, 0))),
         msg = "'gr(par)' must return a numeric vector of length 2, not a numeric vector of length 3"),
    list(call = quote(zefmin(c(1, 2, 3), fq, con = function(x) x[1], con.jac = function(x) matrix(1, 3, 1))),
         msg = "must return a 1 x 3 matrix or a vector of length 3 (one row per constraint, one column per variable), not a 3 x 1 numeric matrix (transposed?)"),
    list(call = quote(zefmin(c(1, 2, 3), fq, con = function(x) x[1:2], con.jac = function(x) data.frame(a = 1:2, b = 1:2))),
         msg = "'con.jac(par)' must return a 2 x 3 matrix (one row per constraint, one column per variable), not a 2 x 2 data frame"),
    list(call = quote(zefmin(p2, fq, control = list(trace = "yes"))),
         msg = "control 'trace' must be TRUE, FALSE or a whole number of at least 0, not the string \"yes\""),
    list(call = quote(zefmin(c(1, NA, 3), fq)), msg = "'par' must hold finite values only; par[2] is NA"),
    list(call = quote(zefmin(p2, fq, A = rbind(c(1, 1), c(1, Inf)))), msg = "A[2, 2] is Inf"),
    list(call = quote(zefmin(p2, fq, A = data.frame(a = 1, b = "x"))),
         msg = "'A' must be a numeric matrix, not a 1 x 2 data frame: column 'b' (character) is not numeric"),
    list(call = quote(zefmin(c(1, 2, 3), fq, A = data.frame(1, b = factor("u"), c = "v"))),
         msg = "not a 1 x 3 data frame: columns 'b' (factor), 'c' (character) are not numeric"),
    list(call = quote(zefmin(p2, "fq")), msg = "'fn' must be a function, not the string \"fq\""),
    list(call = quote(zefmin(p2, fq, upper = list(1, 2))), msg = "'upper' must be numeric, not a list of length 2"),
    list(call = quote(zefmin(p2, fq, con = function(x) NULL)), msg = "'con(par)' must return a non-empty numeric vector, not NULL"),
    # a wrong answer away from the start, met by the evaluator
    list(call = quote(zefmin(p2, function(x) if (x[1] < 2.5) c(1, 2) else fq(x), gq)),
         msg = "'fn' must return a single number, not a numeric vector of length 2"),
    # hostile but plausible
    list(call = quote(zefmin(p2, fq, control = list(fnscale = 5e-324))),
         msg = "control 'fnscale' must be non-zero, with a finite reciprocal"),
    list(call = quote(zefmin(p2, function(x) 1e10 + fq(x), control = list(fnscale = 1e-300))),
         msg = "control 'fnscale' = 1e-300 makes fn(par) / fnscale overflow"),
    list(call = quote(zefmin_multistart(p2, fq, nstart = 1e9)),
         msg = "'nstart' = 1e\\+09 would take about [0-9.]+ TB .* at most [0-9]+ starts fit", regex = TRUE,
         future = TRUE),
    list(call = quote(zefmin_multistart(p2, fq, nstart = 2^31)), msg = "'nstart' = 2147483648 would take about",
         future = TRUE),
    list(call = quote(zefmin_multistart(p2, fq, nstart = 2.5)),
         msg = "'nstart' must be a whole number of at least 1, not 2.5", future = TRUE),
    list(call = quote(zefmin_check_derivatives(p2, function(x) x, gq)),
         msg = "'fn' must return a single number, not a numeric vector of length 2"),
    list(call = quote(zefmin_check_derivatives(p2, function(x) "a", gq)), msg = "'fn' must return a single number, not the string \"a\""),
    list(call = quote(zefmin_check_derivatives(p2, function(x) NULL, gq)), msg = "'fn' must return a single number, not NULL"),
    list(call = quote(zefmin_check_derivatives(p2, fq, con = function(x) NULL, con.jac = function(x) c(1, 1))),
         msg = "'con(par)' must return a non-empty numeric vector, not NULL")
  )
  has_future <- requireNamespace("future", quietly = TRUE)
  for (cs in cases) {
    if (isTRUE(cs$future) && !has_future) next
    label <- paste(deparse(cs$call), collapse = " ")
    expect_error(eval(cs$call), cs$msg, fixed = !isTRUE(cs$regex), info = label)
  }
})

test_that("the translations of other solvers' constraints that the refusals give solve the same problem", {
  # min (x - 1)^2 with x1 >= 2, or with x1 = 2 by two equalities: the
  # sides that the messages name hold each solver's convention; the
  # solution is (2, 1) in each
  cases <- list(
    nloptr_ineq = list(args = list(con = function(x) 2 - x[1], con.upper = 0)),
    hin_geq = list(args = list(con = function(x) x[1] - 2, con.lower = 0)),
    hin_leq = list(args = list(con = function(x) 2 - x[1], con.upper = 0)),
    rsolnp_ineq = list(args = list(con = function(x) x[1], con.lower = 2, con.upper = Inf)),
    rsolnp_eq = list(args = list(con = function(x) c(x[1] - x[2], x[1] + x[2]),
                                 con.lower = c(1, 3), con.upper = c(1, 3))),
    constroptim = list(args = list(A = rbind(c(1, 0)), lin.lower = 2)),
    scipy_eq = list(args = list(con = function(x) c(x[1] - 2, x[1] + x[2] - 3),
                                con.lower = 0, con.upper = 0)))
  for (k in names(cases)) {
    res <- do.call(zefmin, c(list(par = p2, fn = fq, gr = gq), cases[[k]]$args))
    expect_true(res$success, info = k)
    expect_equal(unname(res$par), c(2, 1), tolerance = 1e-6, info = k)
  }
})

test_that("constraint values named only by par's names carry no labels", {
  pn <- c(k = 3, b = 3, z = 3)
  f3 <- function(x) sum((x - 1)^2)
  cases <- list(
    # R's arithmetic names 3 + x[3] - x[1] "z", x[2]^2 "b"
    arithmetic = list(con = function(x) c(3 + x[3] - x[1], x[2]^2), labels = NULL,
                      shown = c("1", "2")),
    mixed = list(con = function(x) c(total = sum(x), x[1] - 3), labels = c("total", ""),
                 shown = c("total", "2")),
    given = list(con = function(x) c(s = sum(x), d = x[[1]] - x[[2]]), labels = c("s", "d"),
                 shown = c("s", "d")))
  for (k in names(cases)) {
    cs <- cases[[k]]
    res <- zefmin(pn, f3, con = cs$con, con.upper = c(5, 4))
    expect_identical(names(res$constraints$nonlinear), cs$labels, info = k)
    expect_identical(rownames(res$multipliers$nonlinear), cs$labels, info = k)
    sm <- summary(res)$constraints
    expect_identical(sm$name[sm$kind == "nonlinear"], cs$shown, info = k)
  }
  chk <- zefmin_check_derivatives(pn, f3, con = cases$arithmetic$con,
                                  con.jac = function(x) rbind(c(-1, 0, 1), c(0, 2 * x[2], 0)))
  expect_identical(rownames(chk$errors), c("con[1]", "con[2]"))
})

test_that("summary() says in what units the Kuhn-Tucker measures and tolerances are", {
  res <- zefmin(p2, fq, gq, con = function(x) sum(x), con.upper = 1)
  out <- capture.output(print(summary(res)))
  expect_match(out, "^Kuhn-Tucker test at par", all = FALSE)
  expect_match(out, "in the units of fn: the first-order change of the Lagrangian", all = FALSE)
  expect_match(out, "tolerances 100 \\* epsx and epsx times \\|value\\|", all = FALSE)
  expect_match(out, "the largest violation divided by the size of its constraint", all = FALSE)
})

test_that("gr's answers away from the start are held to the start's checks", {
  # gq at the start, then the answer of each case once x1 < 2.5
  away <- function(answer) function(x) if (x[1] < 2.5) answer(gq(x)) else gq(x)
  cases <- list(
    list(function(g) as.character(g), "not a character vector of length 2"),
    list(function(g) as.list(g), "not a list of length 2"),
    list(function(g) factor(g), "not a factor vector of length 2"),
    list(function(g) g > 0, "not a logical vector of length 2"),
    list(function(g) as.complex(g), "not a complex vector of length 2"),
    list(function(g) c(g, 0), "not a numeric vector of length 3"),
    list(function(g) NULL, "not NULL"),
    list(function(g) function() g, "not a function"),
    list(function(g) methods::getClass("numeric"), "not <S4 class"))
  for (cs in cases) {
    expect_error(zefmin(p2, fq, away(cs[[1]])),
                 paste("'gr' must return a numeric vector of length 2,", cs[[2]]),
                 fixed = TRUE, info = cs[[2]])
  }
  # what the start takes, the rest of the run takes too: integers, names,
  # a 2 x 1 matrix
  for (answer in list(function(g) as.integer(round(g)),
                      function(g) stats::setNames(g, c("a", "b")),
                      function(g) matrix(g, ncol = 1L))) {
    expect_equal(zefmin(p2, fq, away(answer))$par, c(1, 1), tolerance = 1e-6)
  }
})

test_that("optim()'s hessian = TRUE and control maxit carry over", {
  plain <- zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr)
  expect_true(all(plain$solver$hessian == 0))
  h <- zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr, hessian = TRUE)
  expect_identical(h$solver$hessian,
                   zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr,
                          control = list(hessian = TRUE))$solver$hessian)
  # the Hessian of Rosenbrock's function at (1, 1)
  expect_equal(matrix(h$solver$hessian, 2), matrix(c(802, -400, -400, 200), 2),
               tolerance = 1e-3)
  short <- zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr, control = list(maxit = 3))
  expect_identical(short$convergence, -3L)
  expect_identical(short$steps, 3L)
  expect_identical(zefmin_control(maxit = 7)$iterma, 7L)
})

test_that("arguments in '...' reach the functions that take them", {
  fa <- function(x, a, ...) sum((x - a)^2)
  ga <- function(x, a, ...) 2 * (x - a)
  expect_equal(zefmin(p2, fa, ga, a = 2)$par, c(2, 2), tolerance = 1e-6)
  # positionally, and through a function with '...'
  expect_equal(zefmin(p2, fa, NULL, 2)$par, c(2, 2), tolerance = 1e-6)
  expect_equal(zefmin(p2, function(x, ...) fa(x, ...), a = 2)$par, c(2, 2),
               tolerance = 1e-6)
  # functions with '...' take anything
  expect_no_error(zefmin(p2, function(x, ...) fq(x), function(x, ...) gq(x),
                         con = function(x, ...) x[1], con.upper = 1,
                         dummy = 1))
})

test_that("NULL for a bound or an unused argument means none", {
  ref <- zefmin(p2, fq, gq)
  for (args in list(list(A = NULL, lin.lower = NULL, lin.upper = NULL),
                    list(lower = NULL, upper = NULL),
                    list(con.lower = NULL, con.upper = NULL),
                    list(control = NULL, callback = NULL, name = NULL))) {
    res <- do.call(zefmin, c(list(par = p2, fn = fq, gr = gq), args))
    expect_identical(res$par, ref$par, info = names(args)[1])
  }
  # with con, a NULL side is no bound on that side
  res <- zefmin(p2, fq, gq, con = function(x) c(s = sum(x)), con.lower = NULL,
                con.upper = 1)
  expect_equal(res$par, c(0.5, 0.5), tolerance = 1e-6)
  expect_identical(unname(res$constraints$bounds$nonlinear[1, ]), c(-Inf, 1))
})

test_that("a Jacobian as a data frame or, for one constraint, a vector is taken everywhere", {
  con <- function(x) c(x[1] * x[2], x[1] + x[2])
  jac <- function(x) matrix(c(x[2], 1, x[1], 1), 2)
  ref <- zefmin(p2, fq, gq, con = con, con.jac = jac, con.upper = c(2, 3))
  as_df <- zefmin(p2, fq, gq, con = con, con.upper = c(2, 3),
                  con.jac = function(x) as.data.frame(jac(x)))
  expect_identical(as_df$par, ref$par)
  one <- function(x) x[1] * x[2]
  v <- zefmin(p2, fq, gq, con = one, con.upper = 2,
              con.jac = function(x) c(x[2], x[1]))
  m <- zefmin(p2, fq, gq, con = one, con.upper = 2,
              con.jac = function(x) matrix(c(x[2], x[1]), 1))
  expect_identical(v$par, m$par)
  for (cj in list(function(x) c(x[2], x[1]),
                  function(x) data.frame(a = x[2], b = x[1]))) {
    chk <- zefmin_check_derivatives(p2, fq, con = one, con.jac = cj)
    expect_true(chk$ok)
  }
})

test_that("only a single FALSE from the callback stops the run; it sees par named", {
  seen <- NULL
  go_on <- list(0, "F", "FALSE", list(FALSE), function() FALSE, NULL, NA,
                c(FALSE, FALSE), TRUE)
  for (answer in go_on) {
    res <- zefmin(c(a = 3, b = 3), fq, gq, callback = function(info) {
      seen <<- info$par
      answer
    })
    expect_false(res$convergence == 8L, info = deparse(answer))
  }
  expect_named(seen, c("a", "b"))
  for (answer in list(FALSE, c(stop = FALSE))) {
    res <- zefmin(c(a = 3, b = 3), fq, gq, callback = function(info) answer)
    expect_identical(res$convergence, 8L)
  }
})

test_that("zefmin_multistart() passes '...' to the functions, also 'name' and 'callback'", {
  skip_if_not_installed("future")
  f <- function(x, name, callback) sum((x - name)^2) + callback
  res <- zefmin_multistart(p2, f, nstart = 3, seed = 1, name = 2, callback = 5)
  expect_equal(res$par, c(2, 2), tolerance = 1e-6)
  expect_equal(res$value, 5, tolerance = 1e-8)
})
