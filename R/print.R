# Printing of a zefmin result.

print.zefmin <- function(x, digits = max(3L, getOption("digits") - 3L), ...) {
  cat("zefmin: ", trimws(x$message, which = "right"), "\n", sep = "")
  cat("convergence code: ", x$convergence, "\n", sep = "")
  cat("objective value:  ", format(x$value, digits = digits), "\n", sep = "")
  cat("steps:            ", format(x$step.nr), "\n", sep = "")
  cat("par:\n")
  print(x$par, digits = digits, ...)
  invisible(x)
}
