# A thousand solves of a small constrained problem, with and without
# numerical gradients, one of them failing inside the user's function; then
# direct calls of the entry point without a release between them, and calls
# into the solver that a running solve refuses.
library(Rudirod)
fn <- function(x) (x[1] - 1)^2 + (x[2] - 2)^2
gr <- function(x) c(2 * (x[1] - 1), 2 * (x[2] - 2))
con <- function(x) x[1]^2 + x[2]^2
jac <- function(x) matrix(2 * x, 1)
for (i in 1:1000) {
  r <- zefmin(c(0.5, 0.5), fn, if (i %% 2) gr, lower = 0, upper = 3,
              con = con, con.jac = if (i %% 2) jac, con.upper = 2)
  stopifnot(abs(sum(r$par^2) - 2) < 1e-6)
}
try(zefmin(c(0.5, 0.5), function(x) stop("boom")), silent = TRUE)

# Each call releases what the one before it left; one release at the end.
ev <- function(v) {
  x <- v[-(1:2)]
  if (v[1] == 0) sum((x - 1)^2) else 2 * (x - 1)
}
direct <- function(evalfun)
  .Call(Rudirod:::call_zefmin, c(0, 0), 0L, 0L, TRUE, "", 0L, rep(-5, 2),
        rep(5, 2), numeric(0), zefmin_control(analyt = TRUE),
        function(info) TRUE, evalfun, globalenv())
for (i in 1:300) stopifnot(max(abs(direct(ev)$par - 1)) < 1e-8)
invisible(.Call(Rudirod:::teardown))

# Refused from inside a running solve: a second solve and a release.
intruder <- function(v) {
  try(direct(ev), silent = TRUE)
  try(.Call(Rudirod:::teardown), silent = TRUE)
  ev(v)
}
for (i in 1:50) stopifnot(max(abs(direct(intruder)$par - 1)) < 1e-8)
invisible(.Call(Rudirod:::teardown))
cat("done\n")
