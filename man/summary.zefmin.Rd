\name{summary.zefmin}
\alias{summary.zefmin}
\alias{print.summary.zefmin}
\alias{plot.zefmin}
\title{Summary and Plot of a zefmin Result}
\description{
  \code{summary} gives the table of the constraints at the solution with
  their multipliers, the Kuhn-Tucker measures and the evaluation counts;
  \code{plot} draws the history of a run: objective, constraint violation
  and Kuhn-Tucker measure against the step.
}
\usage{
\method{summary}{zefmin}(object, ...)

\method{print}{summary.zefmin}(x, digits = max(3L, getOption("digits") - 3L), ...)

\method{plot}{zefmin}(x, which = 1:3, ...)
}
\arguments{
  \item{object}{a \code{"zefmin"} result.}
  \item{x}{a \code{"summary.zefmin"} object (for \code{print}) or a
    \code{"zefmin"} result (for \code{plot}).}
  \item{digits}{number of significant digits to print.}
  \item{which}{the panels to draw: 1 the objective, 2 the summed constraint
    violation \code{upsi} (left out for a problem with bounds only), 3 the
    Kuhn-Tucker measure \code{b2n}.}
  \item{...}{passed on to \code{print} (the table) or to \code{plot} (each
    panel).}
}
\details{
  The constraint table has one row per variable with a finite bound, per
  row of \code{A} and per value of \code{con}, with the columns
  \code{kind} (\code{"bound"}, \code{"linear"}, \code{"nonlinear"}),
  \code{name} (from \code{names(par)}, \code{rownames(A)} or the names of
  \code{con}'s value, see \code{con} in \code{\link{zefmin}}; the number of
  the constraint where there is none),
  \code{value}, \code{lower}, \code{upper}, \code{active} (the side held
  active by the solver at the end: \code{"lower"}, \code{"upper"},
  \code{"equality"} or empty) and \code{multiplier} (that of the active
  side).

  The Kuhn-Tucker measures are those of the verdict at \code{par}
  (element \code{kkt} of the result; see \sQuote{Verdict} in
  \code{\link{zefmin}}), in the problem as it is written: the
  stationarity and complementarity in the objective's units, the
  violation relative to the sizes of the constraints, each with its
  tolerance (stationarity and complementarity relative to the objective's
  value at \code{par}). \code{print} says so beside the figures: the
  stationarity is the largest first-order change of the Lagrangian when a
  free variable moves by its size, the complementarity what the objective
  could still gain on the sides of the constraints, both in the units of
  \code{fn}, with the tolerances \code{100 * epsx} and \code{epsx} times
  \code{|value|}; the violation is the largest one divided by the size of
  its constraint. The values, bounds and multipliers of the table
  are in the user's units too; the largest violation that \code{print}
  and \code{summary} show is the absolute one. The Kuhn-Tucker measure
  \code{b2n} of \code{plot} belongs to the scaled problem that the solver
  works on (see \sQuote{Scaling} in \code{\link{zefmin}}).

  \code{plot} needs the history (\code{control$history = TRUE}, the
  default). It uses base graphics, one titled panel per measure, each on a
  log scale (zeros are left out): the objective as its distance to the
  final value, so that a stall shows as one; steps in which the objective
  was not evaluated have no point in the first panel. A dashed line marks
  where a second run (or the run without scaling) begins (see
  \sQuote{Scaling} in \code{\link{zefmin}}).
}
\value{
  \code{summary}: a list of class \code{"summary.zefmin"} with the elements
  \code{success}, \code{convergence}, \code{message}, \code{value},
  \code{violation} (the largest violation of a bound or constraint),
  \code{steps}, \code{constraints} (the table, a data frame), \code{kkt}
  (\code{stationarity}, \code{violation} and \code{complementarity} with
  their tolerances \code{stationarity.tol}, \code{violation.tol},
  \code{complementarity.tol}), \code{counts} and
  \code{nonlinear}. \code{print} and \code{plot} return their argument
  invisibly.
}
\seealso{\code{\link{zefmin}}}
\examples{
res <- zefmin(c(a = 2, b = 0), function(x) (x[1] - 3)^2 + (x[2] - 1)^4,
              function(x) c(2 * (x[1] - 3), 4 * (x[2] - 1)^3),
              upper = c(2.5, Inf), A = rbind(sum = c(1, 1)), lin.upper = 3)
summary(res)
plot(res)
}
\keyword{optimize}
