# Helpers for calling the compiled entry point directly.

# Every control key the solver reads, with zefmin()'s defaults.
full_control <- function(...) {
  ctl <- zefmin_control()
  ctl$analyt <- TRUE
  utils::modifyList(ctl, list(...))
}

# Releases the solver's work space; quiet, whether or not anything is left.
release_work <- function() {
  invisible(utils::capture.output(
    invisible(try(.Call(Rudirod:::teardown), silent = TRUE)),
    type = "message"))
}

# One direct call of call_zefmin, released afterwards.
direct_call <- function(par, evalfun, lower = rep(-Inf, length(par)),
                        upper = rep(Inf, length(par)), nlin = 0L, nonlin = 0L,
                        lincoef = numeric(0), control = full_control(),
                        nofiles = TRUE, name = "",
                        accfun = function(info) TRUE, env = globalenv()) {
  on.exit(release_work())
  .Call(Rudirod:::call_zefmin, par, nlin, nonlin, nofiles, name,
        nchar(name), lower, upper, lincoef, control, accfun, evalfun, env)
}

# The evaluation function of sum((x - centre)^2) under the solver's protocol.
quadratic_eval <- function(centre) {
  function(v) {
    x <- v[-(1:2)]
    if (v[1] == 0) sum((x - centre)^2) else 2 * (x - centre)
  }
}

# Runs `code` in a fresh temporary directory (report files land there).
in_temp_dir <- function(code) {
  dir <- tempfile("zefmin-")
  dir.create(dir)
  old <- setwd(dir)
  on.exit({
    setwd(old)
    unlink(dir, recursive = TRUE)
  })
  force(code)
}

rosenbrock <- function(x) 100 * (x[2] - x[1]^2)^2 + (1 - x[1])^2
rosenbrock_gr <- function(x) {
  c(-400 * x[1] * (x[2] - x[1]^2) - 2 * (1 - x[1]), 200 * (x[2] - x[1]^2))
}

# hs023: min x1^2 + x2^2 subject to x1 + x2 >= 1, four quadratic
# inequalities and |x| <= 50; Kuhn-Tucker points at f = 2 (x = (1, 1)) and
# f = 9.472136 (two mirror points). Near (1, 1) two quadratic sides meet at
# a vertex, where the runs from hs023_starts come within del of both.
hs023 <- function(start) {
  zefmin(start, function(x) x[1]^2 + x[2]^2, function(x) 2 * x,
         lower = -50, upper = 50, A = matrix(c(1, 1), 1), lin.lower = 1,
         con = function(x) c(x[1]^2 + x[2]^2 - 1, 9 * x[1]^2 + x[2]^2 - 9,
                             x[1]^2 - x[2], x[2]^2 - x[1]),
         con.jac = function(x) rbind(2 * x, c(18 * x[1], 2 * x[2]),
                                     c(2 * x[1], -1), c(-1, 2 * x[2])),
         con.lower = 0)
}

hs023_starts <- rbind(c(4.65, 3.85), c(8.89, 3.22), c(-5.97, 7.97),
                      c(2.58, -8.76), c(6.42, 2.94), c(5.40, -0.05),
                      c(3.03, -7.49), c(1.46, 8.16))

# The largest polygon of 10 vertices in polar form (radii r, angles t),
# vertex 10 at the origin (r10 = 0, t10 = pi): its 45 distance rows
# |v_i - v_j|^2 <= 1 include r_i^2 <= 1 for the pairs with vertex 10, the
# same as the bounds r_i <= 1, so that the active gradients are dependent.
# Local solutions at -0.7371216 and -0.7491373 (the largest area).
polygon <- local({
  nv <- 10
  ir <- 1:nv
  it <- nv + ir
  p <- t(utils::combn(nv, 2))
  i <- p[, 1]
  j <- p[, 2]
  k <- seq_len(nrow(p))
  A <- matrix(0, nv - 1, 2 * nv)
  A[cbind(1:(nv - 1), nv + 1:(nv - 1))] <- -1
  A[cbind(1:(nv - 1), nv + 2:nv)] <- 1
  list(
    fn = function(x) {
      r <- x[ir]; t <- x[it]
      -0.5 * sum(r[-1] * r[-nv] * sin(t[-1] - t[-nv]))
    },
    gr = function(x) {
      r <- x[ir]; t <- x[it]
      s <- sin(diff(t)); c <- cos(diff(t)); q <- r[-1] * r[-nv] * c
      c(-0.5 * (c(r[-1] * s, 0) + c(0, r[-nv] * s)),
        0.5 * (c(q, 0) - c(0, q)))
    },
    con = function(x) {
      r <- x[ir]; t <- x[it]
      r[i]^2 + r[j]^2 - 2 * r[i] * r[j] * cos(t[i] - t[j])
    },
    jac = function(x) {
      r <- x[ir]; t <- x[it]
      c <- cos(t[i] - t[j]); s <- 2 * r[i] * r[j] * sin(t[i] - t[j])
      J <- matrix(0, length(k), 2 * nv)
      J[cbind(k, i)] <- 2 * r[i] - 2 * r[j] * c
      J[cbind(k, j)] <- 2 * r[j] - 2 * r[i] * c
      J[cbind(k, nv + i)] <- s
      J[cbind(k, nv + j)] <- -s
      J
    },
    A = A,
    lower = c(rep(0, nv), rep(0, nv - 1), pi),
    upper = c(rep(1, nv - 1), 0, rep(pi, nv))
  )
})

solve_polygon <- function(r, t, analytic = TRUE) {
  P <- polygon
  x0 <- pmin(pmax(c(r, t), P$lower), P$upper)
  suppressWarnings(zefmin(x0, P$fn, if (analytic) P$gr, lower = P$lower,
                          upper = P$upper, A = P$A, lin.lower = 0,
                          con = P$con, con.jac = if (analytic) P$jac,
                          con.upper = 1))
}
