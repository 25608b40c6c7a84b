## Solver adapters for the benchmark.
##
## Each adapter takes a problem `p` (see problems.R), a start point `x0`
## (already inside the bounds) and `f`, the user functions as the solver may
## see them (fn, gr, con, con.jac: wrapped by the runner to count calls), and
## returns list(par, code, message).  The runner judges the result itself
## from `par` and the problem's own functions, so the adapters report the
## solver's raw end code only.
##
## Solvers:
##   zefmin       Rudirod::zefmin with analytic gradients and Jacobians
##   zefmin_num   Rudirod::zefmin with numerical differences
##   slsqp        nloptr, NLOPT_LD_SLSQP (analytic gradients)
##   auglag       nloptr, NLOPT_LD_AUGLAG: every general constraint in the
##                augmented Lagrangian, the bounds left to the local solver,
##                which is NLOPT_LD_SLSQP when the problem has general
##                constraints and NLOPT_LD_LBFGS when it has bounds only
##                (then AUGLAG is L-BFGS itself).  Over the problem set this
##                rule solves more problems than either local solver alone.
##   solnp        Rsolnp::solnp (takes no gradients: differences internally)
##   slsqp_fd     SLSQP with difference gradients and Jacobians written here
##                (fd_functions), every difference call counted
##   ipopt        Ipopt (Debian's coinor-libipopt-dev) through the C bridge
##                in bench/ipopt/, analytic gradients and Jacobians, a
##                limited-memory Hessian; available when the bridge compiles
##                and loads (ipopt_bridge())
##   zefmin_noscale, zefmin_num_noscale
##                only once zefmin has the control key `scale`: the other
##                setting of it than the default (named *_scale instead when
##                scaling is off by default)

## tolerances and limits given to the peers; chosen so that a solve that
## converges is accurate well below the 1e-6 used to judge it
peer_opts <- list(
  slsqp = list(algorithm = "NLOPT_LD_SLSQP", xtol_rel = 1e-10, ftol_rel = 1e-15,
               maxeval = 5000),
  auglag = list(algorithm = "NLOPT_LD_AUGLAG", xtol_rel = 1e-10, ftol_rel = 1e-15,
                maxeval = 20000,
                local_opts = list(algorithm = "NLOPT_LD_SLSQP", xtol_rel = 1e-10,
                                  ftol_rel = 1e-15, maxeval = 2000)),
  solnp = list(trace = 0, tol = 1e-8),
  ## bound_relax_factor 0: Ipopt's default moves the bounds out by 1e-8
  ## (relative), not what the problem says, and solves fewer (75 of the 78
  ## classical and scalable problems at n <= 50, 21 of the 27 units problems,
  ## against 77 and 26); tol 1e-10 solves the most of 1e-6 ... 1e-12 (1e-6:
  ## 76 and 24, 1e-8: 76 and 26, 1e-12: 76 and 26); sb: no banner on stdout
  ipopt = list(hessian_approximation = "limited-memory", bound_relax_factor = 0,
               print_level = 0L, tol = 1e-10, max_iter = 3000L,
               nlp_lower_bound_inf = -1e19, nlp_upper_bound_inf = 1e19, sb = "yes")
)

## Rsolnp misbehaves with infinite bounds: an infinite variable bound is
## replaced by +-solnp_big, an infinite side of an inequality by
## +-solnp_big_con (its slack variables start at the middle of their range
## when the start point is infeasible, so a huge range throws them far off).
## These values solved the most problems of the set among 1e2 ... 1e20.
solnp_big <- 1e10
solnp_big_con <- 1e4

## control list for zefmin; BENCH_ZEFMIN_CONTROL may hold extra entries as
## an R expression, e.g. "list(iterma = 2000)"
bench_zefmin_control <- function() {
  ctl <- list(silent = TRUE)
  extra <- Sys.getenv("BENCH_ZEFMIN_CONTROL", "")
  if (nzchar(extra)) ctl <- utils::modifyList(ctl, eval(parse(text = extra)))
  ctl
}

## split the general constraints of p into one-sided inequalities g(x) <= 0
## and equalities h(x) = 0, with their Jacobians; the nonlinear values and
## Jacobian are kept for the last point so that asking for g and h at the
## same x costs one call of con (and of con.jac)
split_constraints <- function(p, f) {
  nl <- n_lin(p)
  m <- n_con(p)
  lo <- c(p$lin.lower, p$con.lower)
  up <- c(p$lin.upper, p$con.upper)
  eq <- is.finite(lo) & is.finite(up) & lo == up
  ilo <- which(is.finite(lo) & !eq)
  iup <- which(is.finite(up) & !eq)
  ieq <- which(eq)
  last_x <- NULL; last_c <- NULL
  last_jx <- NULL; last_j <- NULL
  vals <- function(x) {
    cx <- numeric(0)
    if (m > 0) {
      if (!identical(x, last_x)) { last_c <<- f$con(x); last_x <<- x }
      cx <- last_c
    }
    c(if (nl > 0) drop(p$A %*% x), cx)
  }
  jac <- function(x) {
    J <- NULL
    if (m > 0) {
      if (!identical(x, last_jx)) {
        last_j <<- matrix(f$con.jac(x), m, p$n); last_jx <<- x
      }
      J <- last_j
    }
    rbind(if (nl > 0) p$A, J)
  }
  list(
    n_ineq = length(ilo) + length(iup), n_eq = length(ieq),
    ilo = ilo, iup = iup, ieq = ieq, lo = lo, up = up, vals = vals, jac = jac,
    g = function(x) { v <- vals(x); c(lo[ilo] - v[ilo], v[iup] - up[iup]) },
    g_jac = function(x) { J <- jac(x); rbind(-J[ilo, , drop = FALSE], J[iup, , drop = FALSE]) },
    h = function(x) { v <- vals(x); v[ieq] - lo[ieq] },
    h_jac = function(x) jac(x)[ieq, , drop = FALSE]
  )
}

## AUGLAG's options for problem p: the local solver by the rule above
auglag_opts <- function(p) {
  o <- peer_opts$auglag
  if (is.null(p$A) && is.null(p$con)) o$local_opts$algorithm <- "NLOPT_LD_LBFGS"
  o
}

## the control key that turns zefmin's automatic scaling on and off, and its
## default; NULL while zefmin has no such key (or is not installed)
zefmin_scale_default <- function() {
  if (!requireNamespace("Rudirod", quietly = TRUE)) return(NULL)
  Rudirod::zefmin_control()$scale
}

## the arguments of zefmin() for problem `p` from x0 with the functions `f`
## (fn, gr, con, con.jac: the problem's or counted ones), the derivatives
## only when `analytic`, and control `ctl`
zefmin_args <- function(p, x0, f, analytic, ctl) {
  args <- list(par = x0, fn = f$fn, lower = p$lower, upper = p$upper,
               control = ctl)
  if (analytic) args$gr <- f$gr
  if (!is.null(p$A)) {
    args$A <- p$A; args$lin.lower <- p$lin.lower; args$lin.upper <- p$lin.upper
  }
  if (!is.null(p$con)) {
    args$con <- f$con
    if (analytic) args$con.jac <- f$con.jac
    args$con.lower <- p$con.lower; args$con.upper <- p$con.upper
  }
  args
}

## zefmin() on `args` within `time_limit` seconds: its result, or the text
## of the error that stopped it
zefmin_within <- function(args, time_limit) {
  setTimeLimit(elapsed = time_limit, transient = TRUE)
  on.exit(setTimeLimit(elapsed = Inf))
  tryCatch(suppressWarnings(do.call(Rudirod::zefmin, args)),
           error = function(e) conditionMessage(e))
}

## `scale`: NULL for zefmin's default, else the value of control$scale
solve_zefmin <- function(p, x0, f, analytic = TRUE, scale = NULL) {
  ## no `name`: without it zefmin writes no report files
  ctl <- bench_zefmin_control()
  if (!is.null(scale)) ctl$scale <- scale
  r <- do.call(Rudirod::zefmin, zefmin_args(p, x0, f, analytic, ctl))
  list(par = r$par, code = r$convergence, message = r$message,
       success = r$success, steps = r$steps)
}

solve_nloptr <- function(p, x0, f, opts) {
  sc <- split_constraints(p, f)
  if (sc$n_ineq > 0) opts$tol_constraints_ineq <- rep(1e-10, sc$n_ineq)
  if (sc$n_eq > 0) opts$tol_constraints_eq <- rep(1e-10, sc$n_eq)
  r <- nloptr::nloptr(
    x0 = x0, eval_f = f$fn, eval_grad_f = f$gr, lb = p$lower, ub = p$upper,
    eval_g_ineq = if (sc$n_ineq > 0) sc$g, eval_jac_g_ineq = if (sc$n_ineq > 0) sc$g_jac,
    eval_g_eq = if (sc$n_eq > 0) sc$h, eval_jac_g_eq = if (sc$n_eq > 0) sc$h_jac,
    opts = opts)
  # nloptr counts its iterations as the evaluations of f it asked for
  list(par = r$solution, code = r$status, message = r$message,
       steps = r$iterations)
}

## Difference derivatives over the user's values, as a user without
## derivatives would write them for a gradient-based solver: central
## differences with the step eps^(1/3) max(1, |x_i|), one-sided (with one
## more call at x) where a central step would leave the bounds, so that a
## function undefined outside them is never called there.  Every call goes
## through f$fn and f$con, so the runner counts it.
fd_functions <- function(p, f) {
  h0 <- .Machine$double.eps^(1 / 3)
  jacobian <- function(g, x) {
    g0 <- NULL
    at0 <- function() { if (is.null(g0)) g0 <<- g(x); g0 }
    cols <- lapply(seq_along(x), function(i) {
      h <- h0 * max(1, abs(x[i]))
      room_up <- p$upper[i] - x[i]
      room_dn <- x[i] - p$lower[i]
      if (room_up >= h && room_dn >= h)
        return((g(replace(x, i, x[i] + h)) - g(replace(x, i, x[i] - h))) / (2 * h))
      if (room_up >= room_dn) {
        h <- min(h, room_up)
        (g(replace(x, i, x[i] + h)) - at0()) / h
      } else {
        h <- min(h, room_dn)
        (at0() - g(replace(x, i, x[i] - h))) / h
      }
    })
    do.call(cbind, cols)
  }
  list(fn = f$fn, gr = function(x) drop(jacobian(f$fn, x)),
       con = f$con, con.jac = if (!is.null(f$con)) function(x) jacobian(f$con, x))
}

solve_solnp <- function(p, x0, f) {
  sc <- split_constraints(p, f)
  big <- function(v, s) ifelse(is.finite(v), v, s * solnp_big)
  big_con <- function(v, s) ifelse(is.finite(v), v, s * solnp_big_con)
  bounded <- any(is.finite(p$lower)) || any(is.finite(p$upper))
  ine <- sort(c(sc$ilo, sc$iup))
  args <- list(pars = x0, fun = f$fn, control = peer_opts$solnp)
  if (bounded) {
    args$LB <- big(p$lower, -1); args$UB <- big(p$upper, 1)
  }
  if (length(sc$ieq) > 0) {
    args$eqfun <- function(x) sc$vals(x)[sc$ieq]
    args$eqB <- sc$lo[sc$ieq]
  }
  if (length(ine) > 0) {
    args$ineqfun <- function(x) sc$vals(x)[ine]
    args$ineqLB <- big_con(sc$lo[ine], -1)
    args$ineqUB <- big_con(sc$up[ine], 1)
  }
  out <- utils::capture.output(r <- suppressWarnings(do.call(Rsolnp::solnp, args)))
  list(par = unname(r$pars), code = r$convergence,
       message = if (r$convergence == 0) "converged" else paste("convergence", r$convergence))
}

## ---------------------------------------------------------------------------
## Ipopt: bench/ipopt/ipopt_bridge.c, compiled on first use with R CMD SHLIB
## against pkg-config's ipopt flags into a cache directory outside the source
## tree (bench/results/ipopt-bridge/<key>/, the key a hash of the source, the
## Ipopt version and R's version; tempdir() when that is not writable), then
## dyn.load'ed.  The outcome is kept for the session.
## ---------------------------------------------------------------------------
ipopt_src_dir <- local({
  here <- NULL
  for (i in rev(seq_len(sys.nframe()))) {
    of <- sys.frame(i)$ofile
    if (!is.null(of)) { here <- dirname(normalizePath(of)); break }
  }
  if (is.null(here)) here <- if (exists("bench_dir")) get("bench_dir") else "bench"
  file.path(here, "ipopt")
})

ipopt_bridge_state <- new.env()

## TRUE once the bridge is loaded; otherwise FALSE with the reason in the
## attribute "why" (printed once as a note)
ipopt_bridge <- function() {
  st <- ipopt_bridge_state
  if (!is.null(st$ok)) return(st$ok)
  fail <- function(why) {
    message("ipopt left out: ", why)
    st$ok <- structure(FALSE, why = why)
    st$ok
  }
  src <- file.path(ipopt_src_dir, "ipopt_bridge.c")
  if (!file.exists(src)) return(fail(paste("no bridge source", src)))
  pc <- Sys.which("pkg-config")
  if (!nzchar(pc)) return(fail("pkg-config not found"))
  pcrun <- function(...) suppressWarnings(system2(pc, c(...), stdout = TRUE, stderr = TRUE))
  ver <- pcrun("--modversion", "ipopt")
  if (!is.null(attr(ver, "status"))) return(fail("pkg-config finds no ipopt (coinor-libipopt-dev)"))
  key <- substr(digest_key(c(readLines(src, warn = FALSE), ver, R.version.string)), 1, 16)
  cache <- file.path(dirname(ipopt_src_dir), "results", "ipopt-bridge")
  if (!dir.exists(cache)) dir.create(cache, recursive = TRUE, showWarnings = FALSE)
  if (file.access(cache, 2) != 0) cache <- file.path(tempdir(), "ipopt-bridge")
  so <- file.path(cache, key, paste0("ipopt_bridge", .Platform$dynlib.ext))
  if (!file.exists(so)) {
    build <- tempfile("ipopt-build-")
    dir.create(build)
    on.exit(unlink(build, recursive = TRUE), add = TRUE)
    file.copy(src, build)
    flags <- function(what) shQuote(paste(pcrun(what, "ipopt"), collapse = " "))
    env <- c(paste0("PKG_CPPFLAGS=", flags("--cflags")), paste0("PKG_LIBS=", flags("--libs")))
    out <- tryCatch(in_dir(build, suppressWarnings(system2(
      file.path(R.home("bin"), "R"), c("CMD", "SHLIB", "-o", basename(so), "ipopt_bridge.c"),
      env = env, stdout = TRUE, stderr = TRUE))), error = conditionMessage)
    built <- file.path(build, basename(so))
    if (!file.exists(built))
      return(fail(paste(c("the bridge did not compile:", utils::tail(out, 5)), collapse = "\n")))
    dir.create(dirname(so), recursive = TRUE, showWarnings = FALSE)
    ## copy under a private name, then rename: a concurrent run never loads
    ## a half-written file
    part <- paste0(so, ".", Sys.getpid(), ".tmp")
    if (!file.copy(built, part, overwrite = TRUE) || !file.rename(part, so))
      return(fail(paste("cannot write", so)))
  }
  dll <- tryCatch(dyn.load(so), error = function(e) e)
  if (inherits(dll, "error")) return(fail(paste("cannot load the bridge:", conditionMessage(dll))))
  st$solve <- getNativeSymbolInfo("rb_ipopt_solve", dll)
  st$ok <- TRUE
  st$ok
}

## a hash of a character vector, from base R alone (md5 of a temp file)
digest_key <- function(lines) {
  f <- tempfile()
  on.exit(unlink(f))
  writeLines(lines, f)
  unname(tools::md5sum(f))
}

## evaluate expr with the working directory set to dir
in_dir <- function(dir, expr) {
  old <- setwd(dir)
  on.exit(setwd(old))
  expr
}

## Ipopt's ApplicationReturnStatus, by code
ipopt_status <- c(
  "0" = "Solve_Succeeded", "1" = "Solved_To_Acceptable_Level",
  "2" = "Infeasible_Problem_Detected", "3" = "Search_Direction_Becomes_Too_Small",
  "4" = "Diverging_Iterates", "5" = "User_Requested_Stop", "6" = "Feasible_Point_Found",
  "-1" = "Maximum_Iterations_Exceeded", "-2" = "Restoration_Failed",
  "-3" = "Error_In_Step_Computation", "-4" = "Maximum_CpuTime_Exceeded",
  "-10" = "Not_Enough_Degrees_Of_Freedom", "-11" = "Invalid_Problem_Definition",
  "-12" = "Invalid_Option", "-13" = "Invalid_Number_Detected",
  "-100" = "Unrecoverable_Exception", "-101" = "NonIpopt_Exception_Thrown",
  "-102" = "Insufficient_Memory", "-199" = "Internal_Error")

## Ipopt on problem p.  The linear rows and the nonlinear constraints form
## Ipopt's g(x) = (A x, con(x)) with their two-sided bounds; A x and its
## rows are computed here, without a user call.  Every user call goes
## through f, each of the four functions behind a cache of its last point
## (Ipopt asks for f and g, and for their derivatives, at the same x).  An
## error in a user function is caught here: the evaluation fails (Ipopt then
## cuts the step), and the last such message is added to the result's.  A
## time limit or an interrupt stops the solve and is raised again after it.
solve_ipopt <- function(p, x0, f, opts = peer_opts$ipopt) {
  if (!isTRUE(ipopt_bridge())) stop("the Ipopt bridge is not available")
  n <- p$n
  nl <- n_lin(p)
  m <- n_con(p)
  inf <- 1e19
  clamp <- function(v) pmin(pmax(as.numeric(v), -inf), inf)
  state <- new.env()
  state$err <- NULL
  state$stop <- NULL
  cached <- function(fun) {
    lx <- NULL; lv <- NULL
    function(x) {
      if (!identical(x, lx)) { lv <<- fun(x); lx <<- x }
      lv
    }
  }
  guard <- function(fun) function(x) {
    if (!is.null(state$stop)) return(NULL)
    tryCatch(fun(x),
             error = function(e) {
               msg <- conditionMessage(e)
               state$err <- msg
               if (grepl("time limit", msg)) state$stop <- msg
               NULL
             },
             interrupt = function(e) { state$stop <- "interrupted"; NULL })
  }
  fn <- cached(f$fn)
  gr <- cached(f$gr)
  con <- if (m > 0) cached(f$con)
  jac <- if (m > 0) cached(function(x) matrix(f$con.jac(x), m, n))
  A <- p$A
  g <- function(x) c(if (nl > 0) drop(A %*% x), if (m > 0) con(x))
  g_jac <- function(x) c(rbind(if (nl > 0) A, if (m > 0) jac(x)))
  tick <- function() is.null(state$stop)
  r <- .Call(ipopt_bridge_state$solve, as.numeric(x0), clamp(p$lower), clamp(p$upper),
             clamp(c(p$lin.lower, p$con.lower)), clamp(c(p$lin.upper, p$con.upper)),
             guard(fn), guard(gr), guard(g), guard(g_jac), tick, opts)
  if (!is.null(state$stop)) stop(state$stop)
  status <- ipopt_status[as.character(r$status)]
  msg <- if (is.na(status)) paste("status", r$status) else unname(status)
  if (!is.null(state$err)) msg <- paste0(msg, " (last error in a user function: ", state$err, ")")
  list(par = r$x, code = r$status, message = msg, iter = r$iter, steps = r$iter)
}

## every solver: name, what it needs, and the call
solver_table <- list(
  zefmin     = list(pkg = "Rudirod", grad = "analytic",
                    run = function(p, x0, f) solve_zefmin(p, x0, f, TRUE)),
  zefmin_num = list(pkg = "Rudirod", grad = "numeric",
                    run = function(p, x0, f) solve_zefmin(p, x0, f, FALSE)),
  slsqp      = list(pkg = "nloptr", grad = "analytic",
                    run = function(p, x0, f) solve_nloptr(p, x0, f, peer_opts$slsqp)),
  slsqp_fd   = list(pkg = "nloptr", grad = "differences",
                    run = function(p, x0, f) solve_nloptr(p, x0, fd_functions(p, f),
                                                          peer_opts$slsqp)),
  auglag     = list(pkg = "nloptr", grad = "analytic",
                    run = function(p, x0, f) solve_nloptr(p, x0, f, auglag_opts(p))),
  solnp      = list(pkg = "Rsolnp", grad = "numeric",
                    run = function(p, x0, f) solve_solnp(p, x0, f)),
  ## no R package: available when the bridge compiles and loads
  ipopt      = list(pkg = "ipopt", available = function() isTRUE(ipopt_bridge()),
                    grad = "analytic",
                    run = function(p, x0, f) solve_ipopt(p, x0, f))
)

## can solver s run here: its own check, else its R package is installed
solver_available <- function(s) {
  e <- solver_table[[s]]
  if (is.function(e$available)) e$available() else requireNamespace(e$pkg, quietly = TRUE)
}

## once zefmin has the scaling key: both settings, side by side; `zefmin`
## and `zefmin_num` keep the defaults, the added entries the other setting
local({
  d <- zefmin_scale_default()
  if (is.null(d)) return()
  other <- !isTRUE(d)
  tag <- if (other) "_scale" else "_noscale"
  solver_table[[paste0("zefmin", tag)]] <<- list(
    pkg = "Rudirod", grad = "analytic",
    run = function(p, x0, f) solve_zefmin(p, x0, f, TRUE, scale = other))
  solver_table[[paste0("zefmin_num", tag)]] <<- list(
    pkg = "Rudirod", grad = "numeric",
    run = function(p, x0, f) solve_zefmin(p, x0, f, FALSE, scale = other))
})

## start point projected onto the bounds (nloptr and solnp insist on it)
start_point <- function(p) pmin(pmax(p$x0, p$lower), p$upper)

## is a result within the judging tolerances?  The violation is measured
## relative to the natural sizes of a problem that has them (see
## max_violation), which for the classical problems is the absolute one
judge <- function(p, x, ftol = 1e-6, ctol = 1e-6) {
  fx <- tryCatch(p$fn(x), error = function(e) NA_real_)
  viol <- tryCatch(max_violation(p, x, relative = TRUE), error = function(e) NA_real_)
  ok <- is.finite(fx) && is.finite(viol) &&
    abs(fx - p$fstar) <= f_tolerance(p, ftol) && viol <= ctol
  list(f = fx, viol = viol, solved = ok)
}
