\name{zefmin}
\alias{zefmin}
\alias{print.zefmin}
\title{Minimise a Smooth Function under Bounds, Linear and Nonlinear Constraints}
\description{
  Minimises a smooth objective function of \eqn{n} variables subject to
  bounds on the variables, two-sided bounds on linear functions \eqn{A x}
  and two-sided bounds on nonlinear constraint functions, by a sequential
  quadratic programming (SQP) method with an exact penalty function, a
  quasi-Newton approximation of the Hessian of the Lagrangian and a dual
  quadratic programming solver for regularized steps.
}
\usage{
zefmin(par, fn, gr = NULL, ..., lower = -Inf, upper = Inf,
       A = NULL, lin.lower = -Inf, lin.upper = Inf,
       con = NULL, con.jac = NULL, con.lower = -Inf, con.upper = Inf,
       control = list(), callback = NULL, name = NULL)

\method{print}{zefmin}(x, digits = max(3L, getOption("digits") - 3L), ...)
}
\arguments{
  \item{par}{numeric vector of start values, all finite; its length is the
    number of variables \eqn{n}. Start values outside their bounds are
    moved into them.}
  \item{fn}{the objective, \code{fn(x, ...)}, returning one number. A value
    that is not finite (\code{NA}, \code{NaN}, \code{Inf}) marks the point
    as one where the objective cannot be evaluated: the solver shortens the
    step, or stops with code -9 when it happens at a point it cannot leave.}
  \item{gr}{the gradient of \code{fn}, \code{gr(x, ...)}, returning a vector
    of length \eqn{n}, or \code{NULL} for numerical differentiation.}
  \item{...}{further arguments passed to \code{fn}, \code{gr}, \code{con}
    and \code{con.jac}.}
  \item{lower, upper}{bounds on the variables, recycled to length
    \eqn{n}. \code{-Inf}, \code{Inf} and \code{NA} mean no bound; equal
    bounds fix a variable.}
  \item{A}{the \eqn{nlin \times n}{nlin x n} matrix of the linear constraints
    (a vector of length \eqn{n} for a single one), or \code{NULL}.}
  \item{lin.lower, lin.upper}{bounds on \code{A \%*\% x}, recycled to the
    number of rows of \code{A}; equal bounds make an equality.}
  \item{con}{the nonlinear constraints, \code{con(x, ...)}, returning the
    vector of their \eqn{m} values, or \code{NULL}. It is called once per
    point. A value that is not finite marks the point as failed, as for
    \code{fn}.}
  \item{con.jac}{the Jacobian of \code{con}, \code{con.jac(x, ...)},
    returning an \eqn{m \times n}{m x n} matrix (for \eqn{m = 1} also a
    vector of length \eqn{n}), or \code{NULL} for numerical
    differentiation.}
  \item{con.lower, con.upper}{bounds on \code{con(x)}, recycled to length
    \eqn{m}; equal bounds make an equality constraint.}
  \item{control}{a named list of control values that override those of
    \code{\link{zefmin_control}()}; an unknown name is an error.}
  \item{callback}{\code{NULL} or a function called with one argument, a
    list describing the current step (the first 40 elements of the result
    described below, with \code{"nr.update"} and \code{"hessian"} filled
    with zeros). It is called at step 1 and at every step whose number is a
    multiple of \code{control$rep.freq}. Returning \code{FALSE} stops the
    run (convergence code 8); any other value lets it go on.}
  \item{name}{\code{NULL} (no report files) or a string naming the problem.
    With a name the solver writes two report files in the working
    directory, named by the first word of the name, cut or padded with
    \code{"x"} to 8 characters, with the suffixes \file{.mes} (numbered
    diagnostic messages) and \file{.pro} (banner, iteration trace and final
    report). At most 40 bytes of the name are used, cut before a character
    that does not fit whole.}
  \item{x}{a \code{"zefmin"} result.}
  \item{digits}{number of significant digits to print.}
}
\details{
  Analytic gradients are used when \code{gr} is given and, if there are
  nonlinear constraints, \code{con.jac} too; otherwise all gradients are
  computed by finite differences (\code{control$difftype}), with a warning
  when some gradients were given but cannot be used.

  Bad input is rejected with an error before the solver starts: arguments
  of the wrong type or length, bounds with \code{lower > upper}, start
  values that are not finite, a gradient or Jacobian of the wrong size at
  \code{par}, bounds of \code{con} whose length differs from that of
  \code{con(par)}.

  The solver's work space is released when the call ends, also when it
  ends with an error or an interrupt. An interrupt (Ctrl-C) takes effect
  within a fraction of a second also for large problems: the solver checks
  for one at the start of every step and regularly inside its long loops of
  linear algebra; the call then ends with R's interrupt condition.

  The work space of a solve is allocated in one go before the iteration and
  may take at most 8 GB (\eqn{8 \times 10^9}{8e9} bytes); a problem whose
  work space would need more is refused with an error before anything is
  allocated. Most of it is taken by four square matrices of the dual QP of order
  \eqn{2n + nlin + m + 1}: about 0.5 GB at \eqn{n = 2000} without general
  constraints, 51 GB at \eqn{n = 20000}. Should memory run out below the
  ceiling, the error gives the shape and size of the array that could not
  be allocated, and nothing stays allocated. \code{control$iterma} and
  \code{control$nstep} count towards it; see \code{\link{zefmin_control}}
  for their limits.

  One solve runs at a time in an R session: \code{zefmin} called from a
  function that a running \code{zefmin} calls (\code{fn}, \code{gr},
  \code{con}, \code{con.jac} or \code{callback}) is an error, which
  leaves the running solve alone.
}
\value{
  A list of class \code{"zefmin"} with 42 elements:
  \item{par}{the solution.}
  \item{gradf}{the gradient of the objective at \code{par}.}
  \item{u}{the multipliers, one per constraint side: \eqn{2(n + nlin + m)}
    values; the lower side of constraint \eqn{i} at position \eqn{2i - 1},
    its upper side at \eqn{2i}. The constraints are the \eqn{n} bounds, then
    the linear, then the nonlinear constraints.}
  \item{w}{the penalty weights, in the layout of \code{u}.}
  \item{step.nr, fx, scf, psi, upsi, del.k.1, b2n0, b2n, nr, sing, umin,
    not.used, cond.r, cond.h, scf0, xnorm, dnorm, phase, c.k, wmax, sig.k,
    cfincr, dirder, dscal, cosphi, violis, hesstype, modbfgs, modnr, qpterm,
    tauqp, infeas}{one number each: the history row of the last step. The
    final \code{fx} is the solver's objective value divided by
    \code{control$fnscale}, so for \code{fnscale} of 1 or -1 it is the value
    of \code{fn}.}
  \item{nr.update}{the triangular factor \eqn{a} of the quasi-Newton matrix
    \eqn{a^T a}, divided by \code{fnscale}, as a vector of \eqn{n^2} values
    in column order: \code{matrix(nr.update, n)} gives the matrix.}
  \item{hessian}{the finite-difference Hessian estimate at \code{par}
    divided by \code{fnscale}, in the same layout, when
    \code{control$hessian} is \code{TRUE}; zeros otherwise.}
  \item{message}{the termination reason.}
  \item{runtime}{processor time of the iteration in seconds.}
  \item{value}{the value of \code{fn} at \code{par}.}
  \item{convergence}{the termination code, an integer from -10 to 8:
    negative codes are failures, 0 to 7 regular ends, 8 a stop requested
    by \code{callback}; \code{NA} when the message is not one of the 19
    termination texts.}
}
\seealso{\code{\link{zefmin_control}}}
\examples{
## Rosenbrock's function, unconstrained
fr <- function(x) 100 * (x[2] - x[1]^2)^2 + (1 - x[1])^2
grr <- function(x) c(-400 * x[1] * (x[2] - x[1]^2) - 2 * (1 - x[1]),
                     200 * (x[2] - x[1]^2))
res <- zefmin(c(-1.2, 1), fr, grr)
res
res$convergence

## a linear equality and a nonlinear inequality: x1 + x2 = 1, x1^2 <= 0.5
zefmin(c(0, 0), function(x) sum((x - 2)^2), function(x) 2 * (x - 2),
       A = c(1, 1), lin.lower = 1, lin.upper = 1,
       con = function(x) x[1]^2, con.jac = function(x) matrix(c(2 * x[1], 0), 1),
       con.upper = 0.5)

## watching the run: stop after step 3
zefmin(c(-1.2, 1), fr, grr,
       callback = function(info) info$step.nr < 3)$message
}
\keyword{optimize}
