# Ends at singular points (dependent active gradients): the relaxed
# Kuhn-Tucker end (code 3) is taken only at a point that is feasible or that
# the correction no longer moves, and with complementarity; a code 3 end
# that the verdict rejects is reported as a failure.

test_that("a singular end with a correction still to take takes it", {
  # from r = 0.6, t_i = pi i / 12 the relaxed test held at a summed
  # violation of 7 delmin with a correction of 2.6e-3 still to go: code 3
  # without success, 6e-7 short of the local solution -0.7371216
  for (analytic in c(TRUE, FALSE)) {
    res <- solve_polygon(rep(0.6, 10), pi * (1:10) / 12, analytic)
    info <- if (analytic) "analytic" else "values only"
    expect_true(res$success, info = info)
    expect_equal(res$value, -0.7371216, tolerance = 1e-6, info = info)
  }
  # the slow-progress end (4) likewise: from r_i = 4 i (11 - i) / 121 it
  # ended at a violation of twice the verdict's tolerance, -14
  i <- 1:10
  res <- solve_polygon(4 * i * (11 - i) / 121, pi * i / 10)
  expect_true(res$success)
  expect_equal(res$value, -0.7491373, tolerance = 1e-6)
})

test_that("the relaxed end needs complementarity", {
  # hs023's runs from these starts came within del of the two sides that
  # meet at (1, 1) and ended there by the relaxed test at f = 2.0001 to
  # 2.032, without success: b2n is small at any point near a vertex of two
  # sides in two variables, their residuals and multipliers are not
  for (i in seq_len(nrow(hs023_starts))) {
    res <- hs023(hs023_starts[i, ])
    expect_true(res$success, info = i)
    expect_true(res$convergence %in% 0:1, info = i)
  }
})

test_that("no code 3 end at a point that the verdict rejects", {
  # runs that end by the relaxed test at a singular point; from
  # r_i = 0.2 ... 0.8 on values only at a violation (1e-6) that the
  # verdict rejects
  starts <- list(list(r = rep(0.5, 10), analytic = TRUE),
                 list(r = seq(0.2, 0.8, length.out = 10), analytic = TRUE),
                 list(r = seq(0.2, 0.8, length.out = 10), analytic = FALSE))
  codes <- integer(0)
  for (s in starts) {
    res <- solve_polygon(s$r, pi * (1:10) / 10, s$analytic)
    info <- paste("r", s$r[1], "analytic", s$analytic, "code", res$convergence)
    codes <- c(codes, res$convergence)
    if (res$convergence %in% 0:7) expect_true(res$success, info = info)
    if (res$success) expect_equal(res$value, -0.7491373, tolerance = 1e-6,
                                  info = info)
  }
  expect_true(3L %in% codes)
  expect_identical(codes[3], -14L)
  # the hint says why
  expect_output(print(res), "violates the constraints beyond the test's")
})
