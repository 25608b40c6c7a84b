\name{zefmin_check_derivatives}
\alias{zefmin_check_derivatives}
\alias{print.zefmin_derivative_check}
\title{Check Gradients and Jacobians against Finite Differences}
\description{
  Compares \code{gr} and \code{con.jac} with central differences of
  \code{fn} and \code{con} at two points and says plainly which derivative
  is wrong. A gradient with the wrong sign or a Jacobian returned
  transposed makes \code{\link{zefmin}} fail with a step-size or descent
  failure; this check names them.
}
\usage{
zefmin_check_derivatives(par, fn, gr = NULL, ..., lower = -Inf,
                         upper = Inf, con = NULL, con.jac = NULL,
                         tol = 1e-4)

\method{print}{zefmin_derivative_check}(x, ...)
}
\arguments{
  \item{par, fn, gr, lower, upper, con, con.jac}{as for
    \code{\link{zefmin}}; at least one of \code{gr} and \code{con.jac}.
    A Jacobian of one constraint may be a vector of length \eqn{n}, and any
    Jacobian a data frame of the right shape. A value of the wrong type,
    length or shape is an error that names the function, what it must
    return and what it returned.}
  \item{...}{further arguments passed to \code{fn}, \code{gr}, \code{con}
    and \code{con.jac}, checked against their arguments as by
    \code{\link{zefmin}}.}
  \item{tol}{the largest relative error taken as agreement.}
  \item{x}{a \code{"zefmin_derivative_check"} object.}
}
\details{
  The points are \code{par} moved into the bounds as the solver moves it
  (to the middle of a finite range, otherwise inside the one bound), and a
  point perturbed from there by about a tenth of \eqn{1 + |x_i|} in each
  variable, kept inside the bounds by a tenth of the range. The
  differences stay inside the bounds: central differences where both
  neighbours fit, one-sided differences of second order at a bound, and a
  variable whose two bounds are equal is not differenced.

  The relative error of a derivative is the part of its difference from
  the finite difference above the difference's rounding error, divided by
  the larger of the two values, but at least by a thousandth of the
  function's largest derivative (so that components that are zero up to
  rounding are not measured against each other).
}
\value{
  A list of class \code{"zefmin_derivative_check"}:
  \item{ok}{\code{TRUE} when every derivative agrees within \code{tol};
    one that could not be checked (the function is not finite near a point)
    counts as not agreeing, with the error \code{NA}; \code{NA} when none
    disagrees but the differences cannot judge some function: its values
    change by less than their rounding over the difference steps (a large
    constant added to it), so that no derivative, right or wrong, could be
    told apart (its \code{ok} in \code{table} is \code{NA} too, printed
    as \dQuote{cannot judge}).}
  \item{tol}{the tolerance.}
  \item{table}{a data frame with one row per checked function
    (\code{"fn"}, \code{"con[1]"}, \dots, with the name of a constraint
    value in brackets): \code{function}, \code{derivative} (\code{"gr"} or
    \code{"con.jac"}), the worst relative \code{error} over the variables and
    the points, the \code{variable} and \code{point} where it occurs, and
    \code{ok}.}
  \item{errors}{the worst relative error per function (rows) and variable
    (columns) over both points.}
  \item{points}{the two points, as the rows \code{start} and
    \code{perturbed}.}
  \item{findings}{sentences on what looks wrong: a gradient with the wrong
    sign, a transposed square Jacobian, differences that are not finite,
    differences that cannot judge.}
}
\seealso{\code{\link{zefmin}}}
\examples{
fn <- function(x) x[1]^2 * x[2] + exp(x[2])
gr <- function(x) c(2 * x[1] * x[2], x[1]^2 + exp(x[2]))
zefmin_check_derivatives(c(1, 0.5), fn, gr)

## the wrong sign
zefmin_check_derivatives(c(1, 0.5), fn, function(x) -gr(x))

## a square Jacobian returned transposed
con <- function(x) c(x[1] * x[2], x[1] - x[2]^2)
jac <- function(x) rbind(c(x[2], x[1]), c(1, -2 * x[2]))
zefmin_check_derivatives(c(1, 0.5), fn, gr, con = con,
                         con.jac = function(x) t(jac(x)))
}
\keyword{optimize}
