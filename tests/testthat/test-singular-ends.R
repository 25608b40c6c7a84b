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
  # r_i = 0.2 ... 0.8 at a violation (2.4e-6) that the verdict rejects
  starts <- list(list(r = rep(0.5, 10), t = pi * (1:10) / 10, ok = TRUE),
                 list(r = seq(0.2, 0.8, length.out = 10), t = pi * (1:10) / 10,
                      ok = FALSE))
  for (s in starts) {
    res <- solve_polygon(s$r, s$t)
    info <- paste("r", s$r[1], "code", res$convergence)
    expect_identical(res$success, s$ok, info = info)
    expect_identical(res$convergence, if (s$ok) 3L else -14L, info = info)
  }
  # the hint says why
  expect_output(print(res), "violates the constraints beyond the test's")
})
