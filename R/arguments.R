# The arguments that reach '...': zefmin(), zefmin_check_derivatives() and
# zefmin_multistart() pass them on to fn, gr, con and con.jac alike. An
# argument that one of these functions does not take would stop the solve
# with R's "unused argument" from deep inside it; it is refused before
# anything is called, with the argument's name and, for the habits of
# optim(), nloptr() and their peers, what zefmin takes instead.

# Arguments of other optimisers that people pass to zefmin, with what to
# write instead. A constraint function of another solver keeps its own sign
# convention, so its hint gives the exact translation with the side that
# holds it: zefmin guesses no convention from the values of a constraint
# (a start that violates a side by much is as legitimate as one that does
# not).
.argument_habits <- c(
  method = "zefmin has one method (SQP): leave 'method' out",
  lb = "the lower bounds are 'lower'",
  ub = "the upper bounds are 'upper'",
  LB = "the lower bounds are 'lower'",
  UB = "the upper bounds are 'upper'",
  bounds = "the bounds of the variables are 'lower' and 'upper'",
  x0 = "the start point is 'par'",
  pars = "the start point is 'par'",
  start = "the start point is 'par'",
  objective = "the objective is 'fn'",
  fun = "the objective is 'fn'",
  eval_f = "the objective is 'fn'",
  gradient = "the gradient is 'gr'",
  eval_grad_f = "the gradient is 'gr'",
  jac = "the gradient of fn is 'gr', the Jacobian of the constraints 'con.jac'",
  eval_g_ineq = paste(
    "nloptr's eval_g_ineq(x) <= 0 is con = eval_g_ineq with con.upper = 0",
    "(one that returns list(constraints, jacobian) splits into 'con' and",
    "'con.jac')"),
  eval_g_eq = paste(
    "nloptr's eval_g_eq(x) = 0 is con = eval_g_eq with con.lower = 0 and",
    "con.upper = 0"),
  eval_jac_g_ineq = "the Jacobian of 'con' is 'con.jac'",
  eval_jac_g_eq = "the Jacobian of 'con' is 'con.jac'",
  hin = paste(
    "hin(x) >= 0 (alabama's, and nloptr's wrappers with deprecatedBehavior",
    "= TRUE) is con = hin with con.lower = 0; hin(x) <= 0 (nloptr's wrappers",
    "with deprecatedBehavior = FALSE) is con = hin with con.upper = 0"),
  heq = "heq(x) = 0 is con = heq with con.lower = 0 and con.upper = 0",
  hin.jac = "the Jacobian of 'con' is 'con.jac'",
  heq.jac = "the Jacobian of 'con' is 'con.jac'",
  ineqfun = paste(
    "Rsolnp's ineqLB <= ineqfun(x) <= ineqUB is con = ineqfun with",
    "con.lower = ineqLB and con.upper = ineqUB"),
  ineqLB = paste(
    "Rsolnp's ineqLB <= ineqfun(x) <= ineqUB is con = ineqfun with",
    "con.lower = ineqLB and con.upper = ineqUB"),
  ineqUB = paste(
    "Rsolnp's ineqLB <= ineqfun(x) <= ineqUB is con = ineqfun with",
    "con.lower = ineqLB and con.upper = ineqUB"),
  eqfun = paste(
    "Rsolnp's eqfun(x) = eqB is con = eqfun with con.lower = eqB and",
    "con.upper = eqB (one side alone is an inequality)"),
  eqB = paste(
    "Rsolnp's eqfun(x) = eqB is con = eqfun with con.lower = eqB and",
    "con.upper = eqB (one side alone is an inequality)"),
  ui = paste(
    "constrOptim()'s ui %*% theta - ci >= 0 is A = ui with lin.lower = ci",
    "(an equality row needs lin.lower = lin.upper)"),
  ci = paste(
    "constrOptim()'s ui %*% theta - ci >= 0 is A = ui with lin.lower = ci",
    "(an equality row needs lin.lower = lin.upper)"),
  constraints = paste(
    "scipy's {'type': 'ineq'} fun(x) >= 0 is con = fun with con.lower = 0,",
    "its {'type': 'eq'} fun(x) = 0 con.lower = con.upper = 0; linear rows",
    "are 'A' with 'lin.lower' and 'lin.upper'"),
  opts = "the control values are 'control' (see ?zefmin_control)",
  maxit = "the step limit is control = list(iterma = ...) (or maxit)",
  fnscale = "write control = list(fnscale = ...)",
  parscale = "write control = list(parscale = ...)",
  trace = "write control = list(trace = ...)"
)

# Stops when the names of '...' (`dot_names`) hold arguments of other
# optimisers (.argument_habits), each with what zefmin takes instead. For a
# call whose start point or objective is missing or not what it must be,
# before they are checked: the x0 or eval_f in '...' is then the cause
# (`caller(x0 = , eval_f = )` has no 'par' and no 'fn'), which .check_dots
# would only come to after 'par' and 'fn' had stopped the call.
.refuse_habits <- function(dot_names, caller) {
  hit <- unique(dot_names[!is.na(dot_names) &
                          dot_names %in% names(.argument_habits)])
  if (length(hit) == 0L) return(invisible(NULL))
  stop(sprintf("%s() has no argument %s", caller,
               paste(sprintf("'%s': %s", hit, .argument_habits[hit]),
                     collapse = "; no argument ")), call. = FALSE)
}

# Stops when an argument in `dots` (the list of '...') is not taken by every
# function of `funs` (a named list, NULL for those not given): by none, with
# the habit's equivalent or the caller's own argument it abbreviates
# (`own`: the caller's argument names after '...'), or by some only.
# `caller` names the function in the message; `extra` maps names to a
# caller's own hints (zefmin_multistart()'s).
.check_dots <- function(dots, funs, own, caller, extra = character(0)) {
  if (length(dots) == 0L) return(invisible(NULL))
  funs <- funs[vapply(funs, is.function, NA)]
  nm <- names(dots)
  if (is.null(nm)) nm <- character(length(dots))
  nm[is.na(nm)] <- ""
  given <- paste0("'", names(funs), "'", collapse = ", ")
  takes <- vapply(funs, .takes_arguments, logical(length(nm)), names = nm)
  takes <- matrix(takes, nrow = length(nm))
  for (i in seq_along(nm)) {
    if (all(takes[i, ])) next
    lacking <- names(funs)[!takes[i, ]]
    lack <- paste0("'", lacking, "'", collapse = ", ")
    if (!nzchar(nm[i]))
      stop(sprintf(paste("%s() passes the unnamed argument %d of '...' on",
                         "to %s, but %s take%s no further argument: name",
                         "it, or give %s another argument or '...'"),
                   caller, sum(!nzchar(nm[seq_len(i)])), given, lack,
                   if (length(lacking) == 1L) "s" else "",
                   if (length(lacking) == 1L) "it" else "them"),
           call. = FALSE)
    label <- sprintf("argument '%s'", nm[i])
    if (!any(takes[i, ])) {
      hint <- if (nm[i] %in% names(extra)) extra[[nm[i]]]
        else if (nm[i] %in% names(.argument_habits)) .argument_habits[[nm[i]]]
        else {
          full <- own[startsWith(own, nm[i]) & nzchar(nm[i])]
          if (length(full) == 1L)
            sprintf("arguments after '...' must be named in full: '%s'", full)
          else if (nm[i] %in% names(.control_defaults))
            sprintf("'%s' is a control value: control = list(%s = ...)",
                    nm[i], nm[i])
          else sprintf("%s passes '...' on to %s only", caller, given)
        }
      stop(sprintf("%s() has no %s, and %s; %s", caller, label,
                   if (length(funs) == 1L) paste(given, "takes no such argument")
                   else paste("none of", given, "takes one"), hint),
           call. = FALSE)
    }
    stop(sprintf(paste("%s() passes its '...' to %s alike, but %s take%s no",
                       "%s: give %s that argument or '...'"),
                 caller, given, lack,
                 if (length(lacking) == 1L) "s" else "", label,
                 if (length(lacking) == 1L) "it" else "them"), call. = FALSE)
  }
  invisible(NULL)
}

# Whether a function called as f(x, <the arguments named `names`>) takes
# each of them, by R's matching: exact names, then partial ones for the
# formals before '...', then positions; a '...' takes what is left. A
# function whose formals cannot be read (some primitives) takes anything.
.takes_arguments <- function(f, names) {
  fm <- if (is.primitive(f)) formals(args(f)) else formals(f)
  if (is.primitive(f) && is.null(fm)) return(rep(TRUE, length(names)))
  formal <- names(fm)
  dots <- match("...", formal)
  free <- setdiff(formal, "...")
  before <- if (is.na(dots)) free else formal[seq_len(dots - 1L)]
  ok <- logical(length(names))
  for (i in which(nzchar(names))) {
    hit <- if (names[i] %in% free) names[i] else {
      p <- before[startsWith(before, names[i])]
      if (length(p) == 1L) p else character(0)
    }
    if (length(hit) == 1L) {
      ok[i] <- TRUE
      free <- setdiff(free, hit)
      before <- setdiff(before, hit)
    } else ok[i] <- !is.na(dots)
  }
  # the point takes the first free formal before '...', the unnamed
  # arguments the ones after it
  slots <- max(0L, length(before) - 1L)
  for (i in which(!nzchar(names))) {
    ok[i] <- slots > 0L || !is.na(dots)
    slots <- slots - 1L
  }
  ok
}

# The control list with zefmin()'s argument 'hessian' (optim()'s: the
# Hessian estimate at the solution) folded in as the control value.
.control_with_hessian <- function(control, hessian) {
  if (is.null(hessian) || identical(hessian, FALSE)) return(control)
  if (!isTRUE(hessian))
    stop(sprintf("'hessian' must be TRUE or FALSE, not %s",
                 .describe(hessian)), call. = FALSE)
  if (is.null(control)) control <- list()
  if (!is.list(control)) return(control)
  if (!is.null(control$hessian) && !isTRUE(control$hessian))
    stop("'hessian' = TRUE disagrees with control 'hessian': give one of them",
         call. = FALSE)
  control$hessian <- TRUE
  control
}

# The arguments of a function that follow its '...' (those that cannot be
# abbreviated).
.own_arguments <- function(f) {
  formal <- names(formals(f))
  formal[-seq_len(match("...", formal))]
}
