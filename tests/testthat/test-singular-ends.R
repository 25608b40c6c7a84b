# Ends at singular points (dependent active gradients): the relaxed
# Kuhn-Tucker end (code 3) is taken only at a point that is feasible or that
# the correction no longer moves, and with complementarity.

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
