## How far zefmin's verdict (res$success) can be trusted: every problem of
## the classical collection (problems.R) and of the collection in natural
## units (units.R), with analytic derivatives and with differences, from
## the standard start and from `starts` random starts around it (a box of
## twice max(1, |x0|) on each side, cut to the bounds). Each end is judged
## by the benchmark's solved rule and compared with the verdict:
##  - "success, not solved" ends are listed: local minima and other
##    Kuhn-Tucker points that are not the known optimum belong there (a
##    local method's success), a point that is none of these is a false
##    success;
##  - "solved, no success" ends are counted by code: the verdict is
##    conservative there.
##
## Usage, from the repository root with Rudirod installed:
##   Rscript bench/verdict.R [--starts=4] [--seed=7] [--filter=REGEX]
local({
  args <- commandArgs(trailingOnly = FALSE)
  file <- sub("^--file=", "", grep("^--file=", args, value = TRUE))
  here <- if (length(file)) dirname(normalizePath(file)) else "bench"
  source(file.path(here, "problems.R"))
  source(file.path(here, "units.R"))
})
suppressMessages(library(Rudirod))
bench_args <- commandArgs(trailingOnly = TRUE)
arg <- function(key, default) {
  hit <- grep(sprintf("^--%s=", key), bench_args, value = TRUE)
  if (length(hit)) sub("^[^=]*=", "", hit[1L]) else default
}
nstart <- as.integer(arg("starts", "4"))
filter <- arg("filter", ".")
set.seed(as.integer(arg("seed", "7")))

problems <- Filter(function(p) grepl(filter, p$name),
                   c(problem_set(), units_problems()))
rows <- list()
for (p in problems) for (analytic in c(TRUE, FALSE)) for (s in 0:nstart) {
  x0 <- p$x0
  if (s > 0) {
    x0 <- pmin(pmax(x0, p$lower), p$upper)
    w <- 2 * pmax(1, abs(x0))
    x0 <- stats::runif(p$n, pmax(p$lower, x0 - w), pmin(p$upper, x0 + w))
  }
  r <- tryCatch(suppressWarnings(zefmin(
    x0, p$fn, if (analytic) p$gr, lower = p$lower, upper = p$upper, A = p$A,
    lin.lower = p$lin.lower, lin.upper = p$lin.upper, con = p$con,
    con.jac = if (analytic) p$con.jac, con.lower = p$con.lower,
    con.upper = p$con.upper)), error = function(e) NULL)
  if (is.null(r)) next
  viol <- max_violation(p, r$par, relative = TRUE)
  rows[[length(rows) + 1L]] <- data.frame(
    problem = p$name, analytic = analytic, start = s, code = r$convergence,
    success = isTRUE(r$success),
    solved = abs(r$value - p$fstar) <= f_tolerance(p) && viol <= 1e-6,
    value = r$value, fstar = p$fstar, violation = viol)
}
d <- do.call(rbind, rows)
cat(sprintf("zefmin verdict check: %d ends of %d problems (%s)\n\n", nrow(d),
            length(problems), format(Sys.time(), "%Y-%m-%d %H:%M")))
print(table(success = d$success, solved = d$solved))
cat("\nsuccess, not solved (local minima and other Kuhn-Tucker points, or false successes):\n")
ns <- d[d$success & !d$solved, ]
ns <- ns[order(ns$problem, ns$value), ]
ns$value <- signif(ns$value, 7)
ns$violation <- signif(ns$violation, 2)
print(ns[, c("problem", "analytic", "start", "code", "value", "fstar",
             "violation")], row.names = FALSE)
cat("\nsolved, no success, by code:\n")
print(table(d$code[d$solved & !d$success]))
