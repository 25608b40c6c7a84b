# The parts of a zefmin() result that people read: the verdict, the
# evaluation counts, the constraint values, multipliers, bounds and active
# sides by constraint, the Kuhn-Tucker measures and the history. They are
# built from the solver's list and the attribute "zefmin.run" that the
# solver attaches to it before its state is released.

.complete_result <- function(res, A, con_values, con_names, bounds, fnscale) {
  info <- attr(res, "zefmin.run", exact = TRUE)
  attr(res, "zefmin.run") <- NULL
  par <- unname(res$par)
  labels <- list(par = names(res$par), linear = rownames(A),
                 nonlinear = con_names)
  # Constraint i of the solver has its lower side at 2i - 1 and its upper
  # side at 2i; the bounds come first, then the rows of A, then con. Per
  # kind: a matrix of the two sides, one row per constraint.
  u <- res$u
  act <- info$active
  mult <- active <- bounds
  first <- 0L
  for (j in seq_along(bounds)) {
    b <- bounds[[j]]
    k <- nrow(b)
    lo <- b[, 1L]
    up <- b[, 2L]
    lo[is.na(lo)] <- -Inf
    up[is.na(up)] <- Inf
    low <- 2L * (first + seq_len(k)) - 1L
    dn <- list(labels[[j]], c("lower", "upper"))
    bounds[[j]] <- matrix(c(lo, up), k, 2L, dimnames = dn)
    mult[[j]] <- matrix(c(u[low], u[low + 1L]), k, 2L, dimnames = dn)
    # The sides of the solver's last active set ("equality" when both
    # bounds are equal).
    a <- character(k)
    a[act[low + 1L] == 1L] <- "upper"
    on <- act[low] == 1L
    a[on] <- ifelse(lo[on] == up[on], "equality", "lower")
    names(a) <- labels[[j]]
    active[[j]] <- a
    first <- first + k
  }

  # success and kkt come from the verdict; they keep their places
  success <- res$success
  kkt <- res$kkt
  res$success <- res$kkt <- NULL
  res$success <- success
  res$counts <- info$counts
  res$steps <- info$steps
  res$kkt <- kkt
  lin <- if (is.null(A)) numeric(0) else drop(A %*% par)
  names(lin) <- labels$linear
  con <- if (is.null(con_values)) numeric(0) else con_values(par)
  names(con) <- con_names
  res$constraints <- list(linear = lin, nonlinear = con)
  res$multipliers <- mult
  res$bounds <- bounds
  res$active <- active
  res$history <- .history_frame(info$history, fnscale)
  res
}

# Whether the point of a result is feasible by the verdict's test: its
# largest violation relative to the size of its function within the
# feasibility tolerance nres * delmin (FALSE for a violation that is not a
# number).
.feasible_end <- function(kkt) {
  isTRUE(kkt[["violation"]] <= kkt[["violation.tol"]])
}

# The history table as a data frame: the solver's 32 columns, named by the
# binding ("step.nr" ... "infeas"), "fx" in the units of fn (NA while the
# solver works on feasibility alone and does not evaluate fn), "b2n0" and
# "b2n" NA where they were not computed, and "run" (1; 2 for the steps of a
# second run, see .join_runs).
.history_frame <- function(h, fnscale) {
  if (is.null(h)) return(NULL)
  h$fx[h$scf == 0] <- NA
  h$fx <- h$fx * fnscale
  h$b2n0[h$b2n0 < 0] <- NA
  h$b2n[h$b2n < 0] <- NA
  h$run <- rep(1L, length(h$step.nr))
  attr(h, "row.names") <- c(NA_integer_, -length(h$step.nr))
  class(h) <- "data.frame"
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
