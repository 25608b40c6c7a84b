# A thousand solves of a small constrained problem, with and without
# numerical gradients, one of them failing inside the user's function.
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
cat("done\n")
