# zefmin_optim() in place of optim() and zefmin_lme4() as lme4's optimizer,
# and the clients that take them: lme4, bbmle, fitdistrplus.

rosenbrock <- function(x) 100 * (x[2] - x[1]^2)^2 + (1 - x[1])^2
rosenbrock_gr <- function(x)
  c(-400 * x[1] * (x[2] - x[1]^2) - 2 * (1 - x[1]), 200 * (x[2] - x[1]^2))

# the names, types and shapes of a result's elements
layout <- function(r) lapply(r, function(e)
  list(type = typeof(e), names = names(e), dim = dim(e),
       dimnames = dimnames(e)))

test_that("zefmin_optim returns optim's elements for the same call", {
  calls <- list(
    bounds = list(par = c(a = -1.2, b = 1), fn = rosenbrock,
                  gr = rosenbrock_gr, method = "L-BFGS-B",
                  lower = c(-2, -2), upper = c(0.5, 2), hessian = TRUE),
    plain = list(par = c(-1.2, 1), fn = rosenbrock, method = "BFGS"))
  for (nm in names(calls)) {
    a <- do.call(stats::optim, calls[[nm]])
    b <- do.call(zefmin_optim, calls[[nm]])
    expect_identical(names(b), names(a), info = nm)
    # (optim's message is NULL for BFGS; zefmin's is always its text)
    if (!is.null(a$message)) expect_identical(layout(b), layout(a), info = nm)
    else expect_identical(layout(b)[-5], layout(a)[-5], info = nm)
    expect_type(b$message, "character")
    expect_identical(b$convergence, 0L, info = nm)
    expect_equal(b$value, a$value, tolerance = 1e-6, info = nm)
  }
  # at the active bound: optim's Hessian, that of the unconstrained problem
  a <- do.call(stats::optim, calls$bounds)
  b <- do.call(zefmin_optim, calls$bounds)
  expect_equal(b$hessian, a$hessian, tolerance = 1e-6)
})

test_that("zefmin_optim takes optim's control keys and passes ... to fn and gr", {
  # 'name' and 'A' are arguments of zefmin(): here they reach fn and gr
  fn <- function(x, name, A) sum((x - A)^2) * name
  gr <- function(x, name, A) 2 * (x - A) * name
  r <- zefmin_optim(c(0, 0), fn, gr, name = 2, A = c(1, 3),
                    method = "Nelder-Mead",
                    control = list(reltol = 1e-12, abstol = 0, ndeps = 1e-4,
                                   parscale = c(1, 2), lmm = 3))
  expect_equal(unname(r$par), c(1, 3), tolerance = 1e-6)
  expect_gt(r$counts[["gradient"]], 0L)
  # fnscale = -1 maximises; its value is fn's
  r <- zefmin_optim(1, function(x) -(x - 2)^2 + 5, control = list(fnscale = -1))
  expect_equal(r$value, 5, tolerance = 1e-8)
  expect_true(is.na(r$counts[["gradient"]]))
  # maxit is the step limit: convergence 1
  r <- zefmin_optim(c(-1.2, 1), rosenbrock, control = list(maxit = 2))
  expect_identical(r$convergence, 1L)
  # trace with REPORT: a line every REPORT steps
  out <- capture.output(zefmin_optim(c(-1.2, 1), rosenbrock,
                                     control = list(trace = 1, REPORT = 5)))
  expect_gt(length(out), 1L)
  expect_warning(zefmin_optim(1, function(x) x^2, control = list(foo = 1)),
                 "unknown names in control: foo")
})

test_that("optim's convergence codes follow zefmin's ends", {
  ends <- list(
    list(code = "NO_ACCEPTABLE_STEP", success = TRUE, want = 0L),
    list(code = "KKT_SATISFIED", success = TRUE, want = 0L),
    list(code = "STEP_LIMIT", success = FALSE, want = 1L),
    list(code = "USER_STOP", success = FALSE, want = 51L),
    list(code = "KKT_SOLVER_UNITS_ONLY", success = FALSE, want = 52L),
    list(code = "GRADIENT_UNRESOLVED", success = FALSE, want = 52L),
    list(code = "OBJECTIVE_EVAL_ERROR", success = FALSE, want = 52L))
  for (e in ends)
    expect_identical(
      Rudirod:::.optim_convergence(
        list(convergence = Rudirod:::.status_code(e$code),
             success = e$success)), e$want, info = e$code)
})

test_that("zefmin_optim takes an error at a trial point as a failed evaluation", {
  fn <- function(x) {
    if (x[1] > 3) stop("out of range")
    (x[1] - 2)^2 + x[2]^2
  }
  expect_silent(r <- zefmin_optim(c(0, 1), fn))
  expect_identical(r$convergence, 0L)
  expect_match(r$message, "out of range", fixed = TRUE)
})

# -2 log-likelihood of a fit by lme4's default optimizer and by zefmin_lme4;
# `plain`: the default's fit is not expected to be as good
lme4_cases <- function() {
  form_t <- TICKS ~ YEAR + HEIGHT + (1 | BROOD) + (1 | INDEX) + (1 | LOCATION)
  form_u <- TICKS ~ YEAR * HEIGHT + (1 | BROOD) + (1 | INDEX) + (1 | LOCATION)
  list(
    sleepstudy = function(ctl) lme4::lmer(
      Reaction ~ Days + (Days | Subject), lme4::sleepstudy, REML = FALSE,
      control = ctl(lme4::lmerControl)),
    cbpp = function(ctl) lme4::glmer(
      cbind(incidence, size - incidence) ~ period + (1 | herd), lme4::cbpp,
      stats::binomial, control = ctl(lme4::glmerControl)),
    # the deviance fails at a far trial point: "PIRLS loop resulted in NaN
    # value"
    grouseticks = function(ctl) lme4::glmer(
      form_t, family = stats::poisson, data = lme4::grouseticks,
      control = ctl(lme4::glmerControl)),
    # the same model with an interaction: its deviance fails at many trial
    # points ("Downdated VtV is not positive definite")
    grouseticks.interaction = function(ctl) lme4::glmer(
      form_u, family = stats::poisson, data = lme4::grouseticks,
      control = ctl(lme4::glmerControl)),
    # the variance of the batches is 0
    singular = function(ctl) lme4::lmer(
      Yield ~ 1 | Batch, lme4::Dyestuff2, REML = FALSE,
      control = ctl(lme4::lmerControl)))
}

test_that("zefmin_lme4 fits lme4's models as well as its default optimizer", {
  skip_if_not_installed("lme4")
  default <- function(f) f()
  ours <- function(f) f(optimizer = zefmin_lme4)
  quiet <- function(expr) suppressWarnings(suppressMessages(expr))
  for (nm in names(cases <- lme4_cases())) {
    fit0 <- quiet(cases[[nm]](default))
    fit1 <- quiet(cases[[nm]](ours))
    dev0 <- -2 * as.numeric(stats::logLik(fit0))
    dev1 <- -2 * as.numeric(stats::logLik(fit1))
    expect_lte(dev1, dev0 + 1e-6 * abs(dev0))
    expect_identical(fit1@optinfo$conv$opt, 0L, info = nm)
    expect_identical(fit1@optinfo$optimizer, zefmin_lme4, info = nm)
  }
  fit <- quiet(cases$singular(ours))
  expect_true(lme4::isSingular(fit))
  # the errors taken as failed evaluations are in the optimizer's message
  fit <- quiet(cases$grouseticks(ours))
  expect_match(fit@optinfo$message, "PIRLS loop resulted in NaN value",
               fixed = TRUE)
  # without that, the model with the interaction stops at such an error
  expect_error(quiet(cases$grouseticks.interaction(function(f)
    f(optimizer = zefmin_lme4, optCtrl = list(errors.as.nan = FALSE)))),
    "Downdated VtV")
})

test_that("bbmle fits a bounded Poisson model with zefmin_optim", {
  skip_if_not_installed("bbmle")
  set.seed(1)
  d <- data.frame(x = c(stats::rpois(50, 4.2), stats::rpois(60, 2)),
                  g = factor(rep(1:2, c(50, 60))))
  fit <- function(...) bbmle::mle2(
    x ~ dpois(lambda = exp(lam)), parameters = list(lam ~ g),
    start = list(lam = 0), data = d, method = "L-BFGS-B",
    lower = c(-5, -5), upper = c(5, 5), ...)
  m0 <- fit()
  m1 <- fit(optimizer = "user", optimfun = zefmin_optim)
  # (slot min: the minimum of the negative log-likelihood)
  expect_lte(m1@min, m0@min + 1e-6)
  expect_identical(m1@details$convergence, 0L)
  expect_true(all(is.finite(sqrt(diag(bbmle::vcov(m1))))))
})

test_that("fitdistrplus fits gamma and Weibull with zefmin_optim", {
  skip_if_not_installed("fitdistrplus")
  set.seed(2)
  samples <- list(gamma = stats::rgamma(80, 3, 2),
                  weibull = stats::rweibull(80, 2, 3))
  for (dist in names(samples)) {
    f0 <- fitdistrplus::fitdist(samples[[dist]], dist)
    f1 <- fitdistrplus::fitdist(samples[[dist]], dist,
                                custom.optim = zefmin_optim, hessian = TRUE)
    expect_gte(f1$loglik, f0$loglik - 1e-6)
    expect_identical(f1$convergence, 0L)
    expect_true(all(is.finite(f1$sd)), info = dist)
    expect_equal(f1$sd, f0$sd, tolerance = 1e-2, info = dist)
  }
})
