# The problem as the user writes it, checked: the start point and the
# functions, the bounds, the linear constraints, the answers of the
# functions at the start point, the bounds of con and the name of the report
# files. Every check stops with a message that names the argument, says what
# it expects and what it got (.describe). NULL for a bound is no bound.

# The shape of a problem before any function is called: `par` (its names,
# its values `x0`, their number `n`), the bounds of the variables (`lo`,
# `up`), the matrix `A` of the linear constraints with their number `nlin`
# and bounds (`lin_lo`, `lin_up`). A bound NA is none. zefmin() has checked
# par and the functions (.check_par_and_functions) before its first run.
#
# Bound arguments that are single doubles, not NA, without attributes
# (plain_numbers, in the binding) are recycled by rep.int(), as
# .expand_bound recycles them.
.check_problem <- function(par, lower, upper, A, lin.lower, lin.upper) {
  n <- length(par)
  # the common case at once: no matrix, and single numbers for the bounds
  # of the variables that .check_bound_pair takes and for those of the
  # (absent) rows
  if (is.null(A) &&
      .Call(plain_numbers, list(lower, upper, lin.lower, lin.upper)) &&
      lower < Inf && upper > -Inf && lower <= upper)
    return(list(par_names = names(par), x0 = as.double(par), n = n,
                lo = rep.int(lower, n), up = rep.int(upper, n), A = NULL,
                nlin = 0L, lin_lo = numeric(0), lin_up = numeric(0)))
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
    stop(sprintf("'par' must be a non-empty numeric vector, not %s",
                 .describe(par)), call. = FALSE)
  if (!all(is.finite(par))) .check_finite(par, "'par'")
  # (.check_function, called only where it stops)
  if (!is.function(fn)) .check_function(fn, "fn")
  if (!is.null(gr) && !is.function(gr))
    .check_function(gr, "gr", null_ok = TRUE)
  if (!is.null(con) && !is.function(con))
    .check_function(con, "con", null_ok = TRUE)
  if (!is.null(con.jac) && !is.function(con.jac))
    .check_function(con.jac, "con.jac", null_ok = TRUE)
  if (!is.null(callback) && !is.function(callback))
    .check_function(callback, "callback", null_ok = TRUE)
  if (!is.null(con.jac) && is.null(con))
    stop("'con.jac' is given without 'con'", call. = FALSE)
}

.check_function <- function(f, what, null_ok = FALSE) {
  if (is.null(f) && null_ok) return(invisible(NULL))
  if (!is.function(f))
    stop(sprintf("'%s' must be a function%s, not %s", what,
                 if (null_ok) " or NULL" else "", .describe(f)),
         call. = FALSE)
  invisible(NULL)
}

# The matrix of the linear constraints in n variables (NULL for none): a
# data frame becomes a matrix and a vector of length n a single row.
.check_linear_matrix <- function(A, n) {
  if (is.null(A)) return(NULL)
  given <- A
  if (is.data.frame(A)) {
    numeric_col <- vapply(A, is.numeric, NA)
    if (all(numeric_col)) A <- as.matrix(A)
    else stop(sprintf("'A' must be a numeric matrix, not %s: %s",
                      .describe(given), .non_numeric_columns(A, numeric_col)),
              call. = FALSE)
  }
  if (!is.numeric(A))
    stop(sprintf("'A' must be a numeric matrix, not %s", .describe(given)),
         call. = FALSE)
  if (!is.matrix(A)) {
    if (length(A) != n)
      stop(sprintf("'A' given as a vector must have length %d, not %d", n,
                   length(A)), call. = FALSE)
    A <- matrix(A, nrow = 1L)
  }
  if (ncol(A) != n)
    stop(sprintf("'A' must have %d columns (one per variable), not %d",
                 n, ncol(A)), call. = FALSE)
  .check_finite(A, "'A'")
  A
}

# The columns of a data frame `d` that are not numeric (`numeric_col`
# marks those that are), for a message: "column 'name' (character) is not
# numeric", by name or, unnamed, by position; the first five of many.
.non_numeric_columns <- function(d, numeric_col) {
  bad <- which(!numeric_col)
  nm <- names(d)[bad]
  label <- ifelse(is.na(nm) | !nzchar(nm), sprintf("%d", bad),
                  sprintf("'%s'", nm))
  type <- vapply(d[bad], function(col)
    if (is.factor(col)) "factor" else if (is.character(col)) "character"
    else if (is.logical(col)) "logical" else class(col)[1L], "")
  shown <- sprintf("%s (%s)", label, type)
  if (length(shown) > 5L)
    shown <- c(shown[1:5], sprintf("%d more", length(shown) - 5L))
  sprintf("column%s %s %s not numeric", if (length(bad) > 1L) "s" else "",
          paste(shown, collapse = ", "), if (length(bad) > 1L) "are" else "is")
}

# The answers of the user's functions (see .user_functions) at the start
# point x, checked: the objective `f`, its gradient `g`, the constraint
# values `c` and their Jacobian `J` (NULL where the function is not given),
# and the number of constraints `m`.
.start_values <- function(user, x, n) {
  # (an answer of doubles of the right length is what .checked_values
  # returns unchanged)
  f <- user$fn(x)
  if (!is.double(f) || length(f) != 1L) f <- .checked_values(f, "fn(par)", 1L)
  g <- NULL
  if (!is.null(user$gr)) {
    g <- user$gr(x)
    if (!is.double(g) || length(g) != n) g <- .checked_values(g, "gr(par)", n)
  }
  m <- 0L
  cv <- J <- NULL
  if (!is.null(user$con)) {
    cv <- .checked_values(user$con(x), "con(par)", NA)
    m <- length(cv)
    if (!is.null(user$con.jac))
      J <- .check_jacobian(.as_values(user$con.jac(x)), m, n, "con.jac(par)")
  }
  list(f = f, g = g, c = cv, J = J, m = m)
}

# The labels of the constraints from the names of con's value `nm` at the
# start (NULL for none): R's arithmetic carries the names of the point
# along (3 + x[3] - x[1] is named like x[3]), so a name that is one of the
# names of par (`par_names`) is no label the user gave; NULL where no name
# is left.
.constraint_labels <- function(nm, par_names) {
  if (is.null(nm)) return(NULL)
  nm[is.na(nm) | nm %in% par_names] <- ""
  if (all(!nzchar(nm))) NULL else nm
}

# The solver minimises fn / fnscale: a finite value of fn at the start that
# this turns into one that is not finite is the fault of fnscale, not of fn.
.check_fnscale <- function(f, fnscale) {
  if (is.finite(f) && !is.finite(f / fnscale))
    stop(sprintf(paste("control 'fnscale' = %s makes fn(par) / fnscale",
                       "overflow (fn(par) = %s): choose a fnscale of the",
                       "size of fn"), format(fnscale), format(f)),
         call. = FALSE)
  invisible(NULL)
}

# The bounds of the m values of con, checked (`lo`, `up`).
.check_con_bounds <- function(con.lower, con.upper, m) {
  # without con: single numbers (or NULL) recycled to none
  if (m == 0L && (is.null(con.lower) || (is.numeric(con.lower) &&
                                         length(con.lower) == 1L)) &&
      (is.null(con.upper) || (is.numeric(con.upper) &&
                              length(con.upper) == 1L)))
    return(list(lo = numeric(0), up = numeric(0)))
  lo <- .expand_bound(con.lower, m, "con.lower", "values of 'con(par)'")
  up <- .expand_bound(con.upper, m, "con.upper", "values of 'con(par)'")
  .check_bound_pair(lo, up, "con.lower", "con.upper")
  list(lo = lo, up = up)
}

# The report files: none for a NULL name (`nofiles`), else their name.
.check_name <- function(name) {
  if (is.null(name)) return(list(nofiles = TRUE, name = ""))
  if (!is.character(name) || length(name) != 1L || is.na(name))
    stop(sprintf("'name' must be NULL or a single string, not %s",
                 .describe(name)), call. = FALSE)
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

# A bound argument recycled to `len`; NA, and NULL for the whole argument,
# mean "no bound".
.expand_bound <- function(b, len, what, of) {
  if (is.null(b)) return(rep(NA_real_, len))
  if (!(is.numeric(b) || (is.logical(b) && length(b) > 0L && all(is.na(b)))))
    stop(sprintf("'%s' must be numeric, not %s", what, .describe(b)),
         call. = FALSE)
  if (length(b) == 1L) {
    b <- rep(b, len)
  } else if (length(b) != len) {
    stop(sprintf("'%s' must have length %s (the number of %s), not %d",
                 what, if (len == 1L) "1" else sprintf("1 or %d", len), of,
                 length(b)), call. = FALSE)
  }
  as.double(b)
}

.check_bound_pair <- function(lo, up, wlo, wup) {
  if (length(lo) == 0L) return(invisible(NULL))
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

# The Jacobian of m constraints in n variables, checked and returned as the
# callers use it: an m x n matrix (also a data frame of numeric columns), or
# for a single constraint also a vector of length n.
.check_jacobian <- function(J, m, n, what) {
  given <- J
  if (is.data.frame(J) && all(vapply(J, is.numeric, NA))) J <- as.matrix(J)
  ok <- is.numeric(J) &&
    (if (is.matrix(J)) all(dim(J) == c(m, n)) else m == 1L && length(J) == n)
  if (!ok) {
    shape <- if (m == 1L) sprintf("a 1 x %d matrix or a vector of length %d",
                                  n, n) else sprintf("a %d x %d matrix", m, n)
    turned <- is.numeric(J) && is.matrix(J) && all(dim(J) == c(n, m))
    stop(sprintf("'%s' must return %s (one row per constraint, one column per variable), not %s%s",
                 what, shape, .describe(given),
                 if (turned) " (transposed?)" else ""), call. = FALSE)
  }
  J
}

# The answer `v` of a user function (`what`, as "fn(par)") as numbers
# (.as_values), `len` of them (NA: at least one); otherwise the error of
# .bad_value.
.checked_values <- function(v, what, len) {
  v <- .as_values(v)
  if (!is.numeric(v) ||
      (if (is.na(len)) length(v) == 0L else length(v) != len))
    .bad_value(v, what, len)
  v
}

# Stops for an answer `v` of a user function (`what`, as "fn(par)") that is
# not `len` numbers (NA: a non-empty vector), saying what it is instead.
.bad_value <- function(v, what, len) {
  want <- if (is.na(len)) "a non-empty numeric vector" else if (len == 1L)
    "a single number" else sprintf("a numeric vector of length %d", len)
  stop(sprintf("'%s' must return %s, not %s", what, want, .describe(v)),
       call. = FALSE)
}

# Stops unless every value of `v` is finite, naming the first one that is
# not: "'par' must hold finite values only; par[2] is NA".
.check_finite <- function(v, what) {
  ok <- is.finite(v)
  if (all(ok)) return(invisible(NULL))
  i <- which(!ok)[1L]
  pos <- if (is.matrix(v)) {
    rc <- arrayInd(i, dim(v))
    sprintf("[%d, %d]", rc[1L], rc[2L])
  } else sprintf("[%d]", i)
  stop(sprintf("%s must hold finite values only; %s%s is %s", what,
               gsub("'", "", what), pos, format(v[i])), call. = FALSE)
}

# What a value is, in a few words for a message: its type and its length or
# dimensions, or a single value itself.
.describe <- function(v) {
  if (is.null(v)) return("NULL")
  if (is.function(v)) return("a function")
  if (is.data.frame(v))
    return(sprintf("a %d x %d data frame", nrow(v), ncol(v)))
  if (is.environment(v)) return("an environment")
  type <- if (is.factor(v)) "factor" else if (is.character(v)) "character"
    else if (is.logical(v)) "logical" else if (is.complex(v)) "complex"
    else if (is.numeric(v)) "numeric" else if (is.list(v)) "list"
    else class(v)[1L]
  if (is.matrix(v))
    return(sprintf("a %d x %d %s matrix", nrow(v), ncol(v), type))
  if (length(v) == 0L) return(sprintf("an empty %s vector", type))
  if (length(v) == 1L && !is.list(v) && !is.factor(v))
    return(if (is.character(v) && !is.na(v)) sprintf("the string \"%s\"", v)
           else format(unname(v)))
  if (is.list(v)) return(sprintf("a list of length %d", length(v)))
  sprintf("a %s vector of length %d", type, length(v))
}
