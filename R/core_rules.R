# The solver core's own rules, asked of the compiled binding
# (src/binding/core_rules.cpp) instead of kept as copies here.

# A finite bound at or beyond this in magnitude counts as no bound in the
# solver. The binding holds the same number; a test checks that they agree.
.solver_infinity <- 1e20

# The start point x moved into its bounds as the solver's driver moves it: a
# value below its lower or above its upper bound goes to the midpoint of its
# box when both bounds are there, else 2 * del0 inside the one bound, where
# del0 is reduced to a quarter of the narrowest range that is not an
# equality. `lower` and `upper` hold the bounds of the variables, then those
# of the general constraints (whose ranges count for del0 only); a bound
# that is not finite, or at or beyond .solver_infinity, is none.
.start_in_bounds <- function(x, lower, upper, del0) {
  .Call(start_in_bounds, as.double(x), as.double(lower), as.double(upper),
        as.double(del0))
}

# The offset, with its sign, of a point of the solver's first difference of
# each variable at y (in the scaled variables, bounds lo and up), for the
# scheme of the control list `ctrl`: the scheme's own step, or the
# one-sided formula's towards the side with room; NA in the rare cases
# where the solver takes a step of another length (raised to the rounding
# floor, or cut to fit a narrow box). Only a cache depends on it: a wrong
# guess costs an evaluation.
.difference_steps <- function(y, lo, up, ctrl) {
  .Call(difference_steps, as.double(y), as.double(lo), as.double(up),
        ctrl$difftype, ctrl$epsfcn, ctrl$taubnd)
}
