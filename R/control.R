# Control values of the solver: their defaults, their checks and the merge of
# a user's control list into them.

# The control keys, their types, defaults and ranges come from the
# solver's options' registry (src/solver/options.def), which the package
# reads once when it is loaded (.load_control_registry). NA for "analyt"
# means "decided by the gradients given"; NA for "tau0" means "from the
# number of nonlinear constraints" (.problem_control); NA for "tau", "epsx"
# and "delmin" means "derived by the solver". "history" returns the history
# table, "trace" prints a console line every so many steps (0: none).
# zefmin() adds the per-function derivative flags "analyt.gr" and
# "analyt.jac", which follow from the functions given and are not set by
# the user. "scale" turns the automatic scaling (R/scaling.R) on;
# "parscale" gives the variable scales (length 1 or n, optim's meaning), NA
# for automatic ones.
.control_registry <- NULL
.control_defaults <- NULL
.control_integer <- NULL
.control_logical <- NULL
# Keys whose value may be NA (meaning: decided elsewhere).
.control_may_be_na <- NULL
# Each key's range (the registry's RANGE: "", ">0", ">=0", ">=1", "1:3",
# "!=0").
.control_range <- NULL

# The registry's table as a data frame, and from it the control defaults
# (typed as the solver reads them), the keys by type and their ranges, into
# the namespace `ns`.
.load_control_registry <- function(ns) {
  reg <- as.data.frame(.Call(option_registry), stringsAsFactors = FALSE)
  typed <- function(type, v) switch(type,
    INT = , TRACE = as.integer(v),
    LGL = as.logical(v),
    as.double(v))
  defaults <- Map(typed, reg$type, reg$r_default)
  names(defaults) <- reg$key
  assign(".control_registry", reg, envir = ns)
  assign(".control_defaults", defaults, envir = ns)
  assign(".control_integer", reg$key[reg$type == "INT"], envir = ns)
  assign(".control_logical", reg$key[reg$type == "LGL"], envir = ns)
  assign(".control_may_be_na",
         reg$key[is.na(reg$r_default) & reg$type != "VEC"], envir = ns)
  range <- reg$range
  names(range) <- reg$key
  assign(".control_range", range, envir = ns)
  invisible(reg)
}

.onLoad <- function(libname, pkgname) {
  .load_control_registry(asNamespace(pkgname))
}

# The control list of zefmin(): the defaults, overridden by the arguments.
zefmin_control <- function(...) {
  given <- list(...)
  if (length(given) == 0L) return(.control_defaults)
  .merge_control(given)
}

# The defaults overridden by `control`, every value checked and converted to
# the type the solver reads.
.merge_control <- function(control) {
  if (is.null(control) || (is.list(control) && length(control) == 0L))
    return(.control_defaults)
  if (!is.list(control))
    stop("'control' must be a list", call. = FALSE)
  keys <- names(control)
  if (length(control) > 0L && (is.null(keys) || any(is.na(keys) | keys == "")))
    stop("every element of 'control' must be named", call. = FALSE)
  control <- .control_from_habits(control)
  keys <- names(control)
  unknown <- setdiff(keys, names(.control_defaults))
  if (length(unknown) > 0L)
    stop(sprintf("unknown control key%s: %s%s",
                 if (length(unknown) > 1L) "s" else "",
                 paste0("'", unknown, "'", collapse = ", "),
                 .control_suggestion(unknown)), call. = FALSE)
  dup <- unique(keys[duplicated(keys)])
  if (length(dup) > 0L)
    stop(sprintf("control key given more than once: %s",
                 paste0("'", dup, "'", collapse = ", ")), call. = FALSE)
  ctrl <- .control_defaults
  for (key in keys) ctrl[[key]] <- .check_control(key, control[[key]])
  ctrl
}

.check_control <- function(key, value) {
  bad <- function(what)
    stop(sprintf("control '%s' must be %s, not %s", key, what,
                 .describe(value)), call. = FALSE)
  na_ok <- key %in% .control_may_be_na
  range <- .control_range[[key]]
  if (key == "parscale") {
    # NA for automatic scales, or one scale for all variables or one per
    # variable (zefmin() checks the length against the problem)
    if (length(value) == 1L && is.na(value) && !is.character(value))
      return(NA_real_)
    if (!is.numeric(value) || length(value) == 0L ||
        !all(is.finite(value)) || any(value <= 0))
      bad("NA or a vector of positive finite numbers")
    return(as.double(value))
  }
  if (length(value) != 1L || !(is.numeric(value) || is.logical(value)))
    bad(switch(key,
               trace = "TRUE, FALSE or a whole number of at least 0",
               parscale = "NA or a vector of positive finite numbers",
               if (key %in% .control_logical) "TRUE or FALSE"
               else if (key %in% .control_may_be_na) "a single number or NA"
               else "a single number"))
  if (is.na(value)) {
    if (!na_ok) bad("a single value other than NA")
    return(.control_defaults[[key]])
  }
  if (key == "trace") {
    # TRUE is every step, FALSE none, a count every so many steps.
    if (is.logical(value)) return(as.integer(value))
    if (!is.finite(value) || value != round(value) || value < 0 ||
        value > .Machine$integer.max)
      bad("TRUE, FALSE or a whole number of at least 0")
    return(as.integer(value))
  }
  if (key %in% .control_logical) {
    if (!is.logical(value)) bad("TRUE or FALSE")
    return(value)
  }
  if (!is.finite(value)) bad("finite")
  if (key %in% .control_integer) {
    # a choice "a:b" of whole numbers, else a whole number of at least 1
    if (grepl(":", range, fixed = TRUE)) {
      ends <- as.integer(strsplit(range, ":", fixed = TRUE)[[1L]])
      choice <- seq(ends[1L], ends[2L])
      if (!(value %in% choice))
        bad(paste(paste(choice[-length(choice)], collapse = ", "), "or",
                  choice[length(choice)]))
    }
    if (value != round(value) || value < 1 || value > .Machine$integer.max)
      bad("a whole number of at least 1")
    return(as.integer(value))
  }
  value <- as.double(value)
  switch(range,
    # the solver divides by it: its reciprocal must be a number
    "!=0" = if (value == 0 || !is.finite(1 / value))
      bad("non-zero, with a finite reciprocal"),
    ">0" = if (value <= 0) bad("positive"),
    ">=0" = if (value < 0) bad("non-negative")
  )
  value
}

# The control list of one problem: the derivative flags that the solver
# reads, from the derivatives given (has_gr, has_jac) for m nonlinear
# constraints, the per-step report that a callback needs, and tau0 where it
# is NA: 100, or twice the number m of nonlinear constraints where that is
# larger. tau0 bounds a sum over the constraints, the violation at the
# start and at every trial point, and a trial step's violation comes from
# the curvature of each nonlinear constraint (a step keeps the linear ones
# as its linearization says): 100 on a thousand of them refuses trial steps
# whose violation is a tenth per constraint, and the solver crawls towards
# feasibility (spheres at n = 2000: 526 steps against 66). Counting the rows
# of A too cost the QP family steps; no problem with fewer than 50
# nonlinear constraints is touched.
.problem_control <- function(ctrl, has_gr, has_jac, m, has_callback) {
  have_all <- has_gr && (m == 0L || has_jac)
  # (analyt: TRUE, FALSE or NA, .check_control)
  analyt <- ctrl$analyt
  if (!is.na(analyt) && analyt && !have_all)
    stop(paste("control 'analyt' = TRUE needs 'gr' and, with nonlinear",
               "constraints, 'con.jac'"), call. = FALSE)
  # Every derivative given is used and only the missing ones are
  # differenced; analyt = FALSE differences all of them.
  not_false <- is.na(analyt) || analyt
  gr <- not_false && has_gr
  jac <- not_false && (m == 0L || has_jac)
  # (a checked control list holds neither flag: both appended by one c())
  ctrl <- c(ctrl, list(analyt.gr = gr, analyt.jac = jac))
  ctrl$analyt <- gr && jac
  if (has_callback) ctrl$report <- TRUE
  if (is.na(ctrl$tau0)) ctrl$tau0 <- max(100, 2 * m)
  ctrl
}

# Control keys of optim() and nloptr() that people bring along. Where the
# meaning carries over, the key is renamed to zefmin's ("maxit" counts
# steps like "iterma"); the others are refused with what zefmin has
# instead.
.control_renamed <- c(maxit = "iterma")
.control_refused <- c(
  reltol = paste("optim()'s relative tolerance on the objective's decrease",
                 "has no counterpart: zefmin stops on a Kuhn-Tucker test,",
                 "whose tolerance is 'epsx'"),
  abstol = paste("optim()'s target value of the objective has no",
                 "counterpart: zefmin stops on a Kuhn-Tucker test, whose",
                 "tolerance is 'epsx'"),
  ftol_rel = "zefmin's tolerance of the Kuhn-Tucker and progress tests is 'epsx'",
  ftol_abs = "zefmin's tolerance of the Kuhn-Tucker and progress tests is 'epsx'",
  xtol_rel = "zefmin's tolerance of the Kuhn-Tucker and progress tests is 'epsx'",
  xtol_abs = "zefmin's tolerance of the Kuhn-Tucker and progress tests is 'epsx'",
  maxeval = "zefmin limits steps, not evaluations: 'iterma'",
  maxtime = "zefmin has no time limit; it limits steps: 'iterma'",
  REPORT = "zefmin's 'trace' takes the count: trace = 10 prints every 10th step",
  ndeps = paste("the difference step of zefmin follows 'epsfcn' (the",
                "functions' relative accuracy) and 'difftype'"),
  print_level = "zefmin prints a line per step with 'trace'",
  algorithm = "zefmin has one method, SQP",
  factr = "zefmin's tolerance of the Kuhn-Tucker and progress tests is 'epsx'",
  pgtol = "zefmin's tolerance of the Kuhn-Tucker and progress tests is 'epsx'",
  lmm = "zefmin keeps a full quasi-Newton matrix"
)

# A control list with the keys that carry over renamed; both names given is
# an error, and so is a refused key (with what to use instead).
.control_from_habits <- function(control) {
  keys <- names(control)
  refused <- intersect(keys, names(.control_refused))
  if (length(refused) > 0L) {
    k <- refused[1L]
    stop(sprintf("control '%s' is not one of zefmin's: %s (see ?zefmin_control)",
                 k, .control_refused[[k]]), call. = FALSE)
  }
  for (k in intersect(keys, names(.control_renamed))) {
    to <- .control_renamed[[k]]
    if (to %in% keys)
      stop(sprintf("control '%s' and '%s' are the same limit: give one of them",
                   k, to), call. = FALSE)
    names(control)[keys == k] <- to
  }
  control
}

# For unknown control keys: the one known key that one of them begins, as
# " (did you mean 'iterma'?)", or nothing.
.control_suggestion <- function(unknown) {
  known <- names(.control_defaults)
  for (u in unknown) {
    hit <- known[startsWith(known, u)]
    if (length(hit) == 1L) return(sprintf(" (did you mean '%s'?)", hit))
  }
  ""
}
