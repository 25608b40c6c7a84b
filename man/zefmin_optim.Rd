\name{zefmin_optim}
\alias{zefmin_optim}
\title{zefmin with the Call and the Result of optim}
\description{
  Minimises \code{fn} with \code{\link{zefmin}} under the arguments of
  \code{\link{optim}} and returns \code{optim}'s result, so that a program
  written for \code{optim} runs unchanged: packages that take an
  \code{optim}-like optimiser (\pkg{bbmle}'s \code{optimizer = "user"},
  \pkg{fitdistrplus}' \code{custom.optim}) can use it as it is. An error
  that \code{fn} or \code{gr} raises at a trial point is a failed
  evaluation, as a value \code{NaN}: the step is shortened.
}
\usage{
zefmin_optim(par, fn, gr = NULL, ..., method = NULL, lower = -Inf,
             upper = Inf, control = list(), hessian = FALSE)
}
\arguments{
  \item{par}{the start point, as for \code{\link{optim}}.}
  \item{fn}{the function to minimise, called as \code{fn(par, ...)}.}
  \item{gr}{its gradient, called as \code{gr(par, ...)}, or \code{NULL}
    for differences.}
  \item{...}{further arguments passed to \code{fn} and \code{gr}, as in
    \code{optim}; also those that \code{zefmin} has an argument of the
    same name for (\code{name}, \code{A}, ...).}
  \item{method}{accepted and ignored: zefmin has one method, and every
    \code{optim} method's bounds are taken.}
  \item{lower, upper}{bounds on the variables, used whatever
    \code{method} is.}
  \item{control}{a list of \code{optim}'s control keys (see Details);
    keys of \code{\link{zefmin_control}} are passed on as they are.}
  \item{hessian}{\code{TRUE} adds the element \code{hessian}: the Hessian
    of \code{fn} at \code{par} as \code{optim} computes it.}
}
\details{
  \code{optim}'s control keys that mean something here:
  \describe{
    \item{\code{maxit}}{zefmin's step limit (control \code{iterma}); not
      given, zefmin's own limit (4000), not \code{optim}'s 100.}
    \item{\code{fnscale}, \code{parscale}}{as in \code{optim}:
      \code{fn / fnscale} is minimised (a negative \code{fnscale}
      maximises), the solver works on \code{par / parscale}. Without
      \code{parscale}, zefmin scales the variables itself.}
    \item{\code{trace}, \code{REPORT}}{a positive \code{trace} prints
      zefmin's console line every \code{REPORT} steps (10).}
    \item{\code{ndeps}}{the difference steps of the Hessian
      (\code{hessian = TRUE}); zefmin's own differences follow
      \code{epsfcn}.}
  }
  Accepted without effect: \code{abstol}, \code{reltol}, \code{alpha},
  \code{beta}, \code{gamma}, \code{type}, \code{lmm}, \code{factr},
  \code{pgtol}, \code{temp}, \code{tmax} and \code{warn.1d.NelderMead}:
  zefmin stops on its Kuhn-Tucker test. Another name warns, as in
  \code{optim}. Control \code{errors.as.nan} is \code{TRUE} unless given.

  The Hessian is \code{\link{optimHess}(par, fn, gr, ...)} at the
  solution, with \code{control}'s \code{fnscale}, \code{parscale} and
  \code{ndeps}: the differenced Hessian that \code{optim} returns, that of
  the unconstrained problem even where a bound is active (its differences
  may leave the box). zefmin's own estimate (control \code{hessian},
  \code{solver$hessian} of \code{\link{zefmin}}) keeps its differences
  inside the bounds and is not the same there.
}
\value{
  A list with exactly \code{optim}'s elements:
  \item{par}{the best point found.}
  \item{value}{\code{fn} at \code{par}.}
  \item{counts}{an integer vector named \code{"function"} and
    \code{"gradient"}: the calls of \code{fn} (those of the differences
    too) and of \code{gr} (\code{NA} without \code{gr}).}
  \item{convergence}{\code{0} when zefmin's verdict is a success (its
    \code{success}: the end codes 0 to 7, and -2 at a verified
    point); \code{1} for the step limit (\code{STEP_LIMIT}, -3);
    \code{52} for every other failure (the codes of class
    \code{"failure"}, among them -14 and -15, which replace a regular end
    that the verdict does not confirm); \code{51} for an end that is
    neither (\code{USER_STOP}, which needs a callback, and a regular end
    without success, which zefmin no longer returns). See
    \sQuote{Termination codes} in \code{\link{zefmin}}.}
  \item{message}{zefmin's termination text, always a string (\code{optim}
    gives \code{NULL} for some methods); where errors of \code{fn} or
    \code{gr} were taken as failed evaluations, the text ends with the
    number of them and the last one's message in parentheses.}
  \item{hessian}{only for \code{hessian = TRUE}: the symmetric
    \code{n x n} matrix, named by \code{par}'s names.}
}
\seealso{\code{\link{zefmin}}, \code{\link{optim}},
  \code{\link{zefmin_lme4}}.}
\examples{
fr <- function(x) 100 * (x[2] - x[1]^2)^2 + (1 - x[1])^2
zefmin_optim(c(-1.2, 1), fr, method = "L-BFGS-B", lower = c(-2, -2),
             upper = c(0.5, 2), hessian = TRUE)
}
