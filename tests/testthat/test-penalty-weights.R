# A large objective beside a nonlinear equality: the rigid fit of 30
# points (coordinates of hundreds of mm) by a unit quaternion q and a
# translation t, f about 1e7 at q = (1, 0, 0, 0), t = 0, values only. The
# weight of the equality, set in step 1 from a multiplier of the objective's
# size, stayed 1e4 times its target after the objective was scaled down:
# the merit function saw the penalty alone and the steps, bound by the
# sphere's curvature, fell to 4e-6 until the step limit (-3).
rotation_fit <- function() {
  rot <- function(q) {
    a <- q[1]; b <- q[2]; c <- q[3]; d <- q[4]
    matrix(c(a^2 + b^2 - c^2 - d^2, 2 * (b * c + a * d), 2 * (b * d - a * c),
             2 * (b * c - a * d), a^2 - b^2 + c^2 - d^2, 2 * (c * d + a * b),
             2 * (b * d + a * c), 2 * (c * d - a * b), a^2 - b^2 - c^2 + d^2),
           3, 3)
  }
  set.seed(5)
  N <- 30
  P <- matrix(runif(3 * N, -200, 600), N, 3)
  q <- rnorm(4)
  q <- q / sqrt(sum(q^2))
  tr <- runif(3, -150, 150)
  Q <- P %*% t(rot(q)) + matrix(tr, N, 3, byrow = TRUE) + rnorm(3 * N, 0, 0.5)
  # the closed-form optimum (orthogonal Procrustes)
  pc <- colMeans(P); qc <- colMeans(Q)
  s <- svd(crossprod(sweep(P, 2, pc), sweep(Q, 2, qc)))
  R <- s$v %*% diag(c(1, 1, sign(det(s$v %*% t(s$u))))) %*% t(s$u)
  fstar <- sum((sweep(P %*% t(R), 2, qc - drop(R %*% pc), "+") - Q)^2)
  list(fn = function(x) sum((sweep(P %*% t(rot(x[1:4])), 2, x[5:7], "+") - Q)^2),
       con = function(x) sum(x[1:4]^2), fstar = fstar)
}

test_that("a large objective beside a nonlinear equality reaches its optimum", {
  p <- rotation_fit()
  x0 <- c(1, 0, 0, 0, 0, 0, 0)
  expect_gt(p$fn(x0), 1e7)
  for (scale in c(TRUE, FALSE)) {
    r <- zefmin(x0, p$fn, con = p$con, con.lower = 1, con.upper = 1,
                control = list(scale = scale))
    expect_lt(r$steps, 500)
    expect_lt(abs(p$con(r$par) - 1), 1e-8)
    # (without scaling the run ends -2 a millionth above the optimum)
    if (scale) expect_lt(abs(r$value - p$fstar), 1e-6 * p$fstar)
    if (isTRUE(r$success))
      expect_lt(abs(r$value - p$fstar), 1e-6 * p$fstar)
  }
})
