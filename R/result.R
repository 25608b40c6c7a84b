# The parts of a zefmin() result that people read: the verdict, the
# evaluation counts, the constraint values, multipliers, bounds and active
# sides by constraint, the Kuhn-Tucker measures and the history. They are
# built from the solver's list and the attribute "zefmin.run" that the
# solver attaches to it before its state is released.

.complete_result <- function(res, A, con_values, con_names, bounds, fnscale) {
  info <- attr(res, "zefmin.run", exact = TRUE)
  attr(res, "zefmin.run") <- NULL
  par <- unname(res$par)
  kinds <- names(bounds)
  labels <- list(par = names(res$par), linear = rownames(A),
                 nonlinear = con_names)
  # Constraint i of the solver has its lower side at 2i - 1 and its upper
  # side at 2i; the bounds come first, then the rows of A, then con.
  bounds <- lapply(seq_along(kinds), function(j) {
    b <- bounds[[j]]
    b[is.na(b[, 1L]), 1L] <- -Inf
    b[is.na(b[, 2L]), 2L] <- Inf
    dimnames(b) <- list(labels[[j]], c("lower", "upper"))
    b
  })
  names(bounds) <- kinds
  sizes <- vapply(bounds, nrow, integer(1))
  first <- cumsum(c(0L, sizes))
  # The sides of each kind of constraint as a two-column matrix.
  by_kind <- function(v) {
    out <- lapply(seq_along(kinds), function(j) {
      i <- first[j] + seq_len(sizes[j])
      x <- matrix(v[c(rbind(2L * i - 1L, 2L * i))], ncol = 2L, byrow = TRUE)
      dimnames(x) <- dimnames(bounds[[j]])
      x
    })
    names(out) <- kinds
    out
  }

  res$success <- .zefmin_verdict(res$convergence, info$kkt)
  res$counts <- info$counts
  res$steps <- info$steps
  res$kkt <- info$kkt
  lin <- if (is.null(A)) numeric(0) else drop(A %*% par)
  names(lin) <- labels$linear
  con <- if (is.null(con_values)) numeric(0) else con_values(par)
  names(con) <- con_names
  res$constraints <- list(linear = lin, nonlinear = con)
  res$multipliers <- by_kind(res$u)
  res$bounds <- bounds
  # The solver's last active set: which side of each constraint it held
  # active ("equality" for both bounds equal).
  res$active <- lapply(seq_along(kinds), function(j) {
    x <- by_kind(info$active)[[j]]
    b <- bounds[[j]]
    a <- ifelse(x[, 1L] == 1L, ifelse(b[, 1L] == b[, 2L], "equality", "lower"),
                ifelse(x[, 2L] == 1L, "upper", ""))
    names(a) <- labels[[j]]
    a
  })
  names(res$active) <- kinds
  res$history <- .history_frame(info$history, names(res)[5:36], fnscale)
  res
}

# The verdict of a run: TRUE for the Kuhn-Tucker ends 0 and 1; for the
# other regular ends 2 to 7 only when the final point is feasible within
# the Kuhn-Tucker test's tolerance nres * delmin and the relaxed
# Kuhn-Tucker conditions of the solver hold (b2n at most
# 100 epsx (1 + gfn), complementarity at most sw * nres * delmin); FALSE
# for a stop by the callback (8), every failure and an unknown code.
.zefmin_verdict <- function(code, kkt) {
  if (is.na(code) || code < 0L || code > 7L) return(FALSE)
  if (code <= 1L) return(TRUE)
  k <- as.list(kkt)
  tol <- k$nres * k$delmin
  isTRUE(k$upsi <= tol && k$b2n >= 0 &&
           k$b2n <= 100 * k$epsx * (1 + k$gfn) && k$compl <= k$sw * tol)
}

# The history table as a data frame: the solver's 32 columns, "fx" in the
# units of fn (NA while the solver works on feasibility alone and does not
# evaluate fn), "b2n0" and "b2n" NA where they were not computed.
.history_frame <- function(h, cols, fnscale) {
  if (is.null(h)) return(NULL)
  colnames(h) <- cols
  h <- as.data.frame(h)
  h$fx <- ifelse(h$scf != 0, h$fx * fnscale, NA_real_)
  h$b2n0[h$b2n0 < 0] <- NA
  h$b2n[h$b2n < 0] <- NA
  h
}

# The largest violation of a bound or constraint at the solution: by kind,
# the amounts by which the values fall below their lower or rise above their
# upper bounds.
.violation <- function(x) {
  values <- list(unname(x$par), unname(x$constraints$linear),
                 unname(x$constraints$nonlinear))
  v <- unlist(Map(function(val, b) pmax(b[, 1L] - val, val - b[, 2L], 0),
                  values, x$bounds))
  if (length(v) == 0L) 0 else max(v)
}
