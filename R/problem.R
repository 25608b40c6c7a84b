# The problem as the user writes it, checked: the start point and the
# functions, the bounds, the linear constraints, the answers of the
# functions at the start point, the bounds of con and the name of the report
# files. Every check stops with a message that names the argument.

# The shape of a problem before any function is called: `par` (its names,
# its values `x0`, their number `n`), the bounds of the variables (`lo`,
# `up`), the matrix `A` of the linear constraints with their number `nlin`
# and bounds (`lin_lo`, `lin_up`). A bound NA is none.
.check_problem <- function(par, fn, gr, con, con.jac, callback, lower, upper,
                           A, lin.lower, lin.upper) {
  .check_par_and_functions(par, fn, gr, con, con.jac, callback)
  n <- length(par)
  lo <- .expand_bound(lower, n, "lower", "variables")
  up <- .expand_bound(upper, n, "upper", "variables")
  .check_bound_pair(lo, up, "lower", "upper")
  A <- .check_linear_matrix(A, n)
  nlin <- NROW(A)
  lin_lo <- .expand_bound(lin.lower, nlin, "lin.lower", "rows of 'A'")
  lin_up <- .expand_bound(lin.upper, nlin, "lin.upper", "rows of 'A'")
  .check_bound_pair(lin_lo, lin_up, "lin.lower", "lin.upper")
  list(par_names = names(par), x0 = as.double(par), n = n, lo = lo, up = up,
       A = A, nlin = nlin, lin_lo = lin_lo, lin_up = lin_up)
}

# The start point and the user's functions of a problem, checked before
# anything evaluates them (zefmin(), zefmin_check_derivatives() and
# zefmin_multistart()).
.check_par_and_functions <- function(par, fn, gr, con, con.jac,
                                     callback = NULL) {
  if (!is.numeric(par) || length(par) == 0L)
    stop("'par' must be a non-empty numeric vector", call. = FALSE)
  if (!all(is.finite(par)))
    stop("'par' must hold finite values only", call. = FALSE)
  .check_function(fn, "fn")
  .check_function(gr, "gr", null_ok = TRUE)
  .check_function(con, "con", null_ok = TRUE)
  .check_function(con.jac, "con.jac", null_ok = TRUE)
  .check_function(callback, "callback", null_ok = TRUE)
  if (!is.null(con.jac) && is.null(con))
    stop("'con.jac' is given without 'con'", call. = FALSE)
}

.check_function <- function(f, what, null_ok = FALSE) {
  if (is.null(f) && null_ok) return(invisible(NULL))
  if (!is.function(f))
    stop(sprintf("'%s' must be a function%s", what,
                 if (null_ok) " or NULL" else ""), call. = FALSE)
  invisible(NULL)
}

# The matrix of the linear constraints in n variables (NULL for none): a
# data frame becomes a matrix and a vector of length n a single row.
.check_linear_matrix <- function(A, n) {
  if (is.null(A)) return(NULL)
  if (is.data.frame(A)) A <- as.matrix(A)
  if (!is.numeric(A))
    stop("'A' must be a numeric matrix", call. = FALSE)
  if (!is.matrix(A)) {
    if (length(A) != n)
      stop(sprintf("'A' given as a vector must have length %d", n),
           call. = FALSE)
    A <- matrix(A, nrow = 1L)
  }
  if (ncol(A) != n)
    stop(sprintf("'A' must have %d columns (one per variable), not %d",
                 n, ncol(A)), call. = FALSE)
  if (!all(is.finite(A)))
    stop("'A' must hold finite values only", call. = FALSE)
  A
}

# The answers of the user's functions (see .user_functions) at the start
# point x, checked: the objective `f`, its gradient `g`, the constraint
# values `c` and their Jacobian `J` (NULL where the function is not given),
# and the number of constraints `m`.
.start_values <- function(user, x, n) {
  f <- .as_values(user$fn(x))
  if (!is.numeric(f) || length(f) != 1L)
    stop("'fn(par)' must return a single number", call. = FALSE)
  g <- NULL
  if (!is.null(user$gr)) {
    g <- .as_values(user$gr(x))
    if (!is.numeric(g) || length(g) != n)
      stop(sprintf("'gr(par)' must return a numeric vector of length %d",
                   n), call. = FALSE)
  }
  m <- 0L
  cv <- J <- NULL
  if (!is.null(user$con)) {
    cv <- .as_values(user$con(x))
    if (!is.numeric(cv) || length(cv) == 0L)
      stop("'con(par)' must return a non-empty numeric vector",
           call. = FALSE)
    m <- length(cv)
    if (!is.null(user$con.jac)) {
      J <- .as_values(user$con.jac(x))
      .check_jacobian(J, m, n, "con.jac(par)")
    }
  }
  list(f = f, g = g, c = cv, J = J, m = m)
}

# The bounds of the m values of con, checked (`lo`, `up`).
.check_con_bounds <- function(con.lower, con.upper, m) {
  lo <- .expand_bound(con.lower, m, "con.lower", "values of 'con(par)'")
  up <- .expand_bound(con.upper, m, "con.upper", "values of 'con(par)'")
  .check_bound_pair(lo, up, "con.lower", "con.upper")
  list(lo = lo, up = up)
}

# The report files: none for a NULL name (`nofiles`), else their name.
.check_name <- function(name) {
  if (is.null(name)) return(list(nofiles = TRUE, name = ""))
  if (!is.character(name) || length(name) != 1L || is.na(name))
    stop("'name' must be NULL or a single string", call. = FALSE)
  list(nofiles = FALSE, name = name)
}

# A user function's answer as numbers: a logical NA (or a vector of them)
# is a value that is not finite, like NA_real_.
.as_values <- function(v) {
  if (is.logical(v) && length(v) > 0L && all(is.na(v))) {
    d <- dim(v)
    v <- as.double(v)
    dim(v) <- d
  }
  v
}

# A bound argument recycled to `len`; NA means "no bound".
.expand_bound <- function(b, len, what, of) {
  if (!(is.numeric(b) || (is.logical(b) && length(b) > 0L && all(is.na(b)))))
    stop(sprintf("'%s' must be numeric", what), call. = FALSE)
  if (length(b) == 1L) {
    b <- rep(b, len)
  } else if (length(b) != len) {
    stop(sprintf("'%s' must have length 1 or %d (the number of %s), not %d",
                 what, len, of, length(b)), call. = FALSE)
  }
  as.double(b)
}

.check_bound_pair <- function(lo, up, wlo, wup) {
  if (any(!is.na(lo) & lo == Inf))
    stop(sprintf("'%s' must not be +Inf", wlo), call. = FALSE)
  if (any(!is.na(up) & up == -Inf))
    stop(sprintf("'%s' must not be -Inf", wup), call. = FALSE)
  bad <- which(!is.na(lo) & !is.na(up) & lo > up)
  if (length(bad) > 0L)
    stop(sprintf("'%s' is greater than '%s' at position %d", wlo, wup,
                 bad[1L]), call. = FALSE)
  invisible(NULL)
}

# The Jacobian of m constraints in n variables: an m x n matrix, or for a
# single constraint also a vector of length n.
.check_jacobian <- function(J, m, n, what) {
  ok <- is.numeric(J) &&
    (if (is.matrix(J)) all(dim(J) == c(m, n)) else m == 1L && length(J) == n)
  if (!ok)
    stop(sprintf("'%s' must return a %d x %d matrix", what, m, n),
         call. = FALSE)
  invisible(NULL)
}
