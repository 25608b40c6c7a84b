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
