# A demonstration: problem 71 of the Hock-Schittkowski collection,
# min x1 x4 (x1 + x2 + x3) + x3
# s.t. x1 x2 x3 x4 >= 25, x1^2 + x2^2 + x3^2 + x4^2 = 40, 1 <= x <= 5.
library(Rudirod)
fn <- function(x) x[1] * x[4] * (x[1] + x[2] + x[3]) + x[3]
gr <- function(x) c(x[4] * (2 * x[1] + x[2] + x[3]), x[1] * x[4],
                    x[1] * x[4] + 1, x[1] * (x[1] + x[2] + x[3]))
con <- function(x) c(prod(x), sum(x^2))
con.jac <- function(x) rbind(c(x[2] * x[3] * x[4], x[1] * x[3] * x[4],
                               x[1] * x[2] * x[4], x[1] * x[2] * x[3]),
                             2 * x)
res <- zefmin(c(1, 5, 5, 1), fn, gr, lower = 1, upper = 5,
              con = con, con.jac = con.jac,
              con.lower = c(25, 40), con.upper = c(Inf, 40))
print(res)
cat(sprintf("optimal value %.7f (known: 17.0140173)\n", res$value))
