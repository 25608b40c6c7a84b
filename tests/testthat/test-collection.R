# The whole collection of classical test problems of the benchmark (in the
# source tree only: the built package does not carry bench/).

collection <- function() {
  root <- testthat::test_path("..", "..", "bench")
  if (!file.exists(file.path(root, "problems.R"))) return(NULL)
  env <- new.env()
  sys.source(file.path(root, "problems.R"), envir = env)
  sys.source(file.path(root, "solvers.R"), envir = env)
  env
}

test_that("the classical collection is solved, apart from its known local and degenerate points", {
  env <- collection()
  skip_if(is.null(env), "the benchmark's problem set is not at hand")
  problems <- env$problem_set()
  # hs013 has no Kuhn-Tucker point at its solution; hs020, hs023 and hs033
  # stop at a local minimum (hs020 and hs033 do so for the peers too).
  known <- c("hs013", "hs020", "hs023", "hs033")
  for (analytic in c(TRUE, FALSE)) {
    for (p in problems) {
      if (p$name %in% known) next
      f <- list(fn = p$fn, gr = p$gr, con = p$con, con.jac = p$con.jac)
      r <- env$solve_zefmin(p, env$start_point(p), f, analytic)
      verdict <- env$judge(p, r$par)
      info <- sprintf("%s %s: f = %.10g (f* = %.10g), violation %.2g, %s",
                      p$name, if (analytic) "analytic" else "numerical",
                      verdict$f, p$fstar, verdict$viol, r$message)
      expect_true(verdict$solved, info = info)
      # zefmin's own verdict agrees, also for the regular ends 2 to 7.
      expect_true(r$success, info = info)
    }
  }
})
