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
    moved into them (to the middle of a finite box, else twice the initial
    activity tolerance \code{del0} inside the one bound) before any function
    is called.}
  \item{fn}{the objective, \code{fn(x, ...)}, returning one number. A value
    that is not finite (\code{NA}, also a logical \code{NA}, \code{NaN},
    \code{Inf}) marks the point as one where the objective cannot be
    evaluated: the solver shortens the step, or stops with code -9 when it
    happens at a point it cannot leave.}
  \item{gr}{the gradient of \code{fn}, \code{gr(x, ...)}, returning a vector
    of length \eqn{n}, or \code{NULL} for numerical differentiation. A
    gradient with an entry that is not finite at a point the solver has
    accepted ends the run with code -9.}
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
    differentiation. An entry that is not finite at a point the solver has
    accepted ends the run with code -10.}
  \item{con.lower, con.upper}{bounds on \code{con(x)}, recycled to length
    \eqn{m}; equal bounds make an equality constraint.}
  \item{control}{a named list of control values that override those of
    \code{\link{zefmin_control}()}; an unknown name is an error.}
  \item{callback}{\code{NULL} or a function called with one argument, a
    list describing the current step (the first 40 elements of the result
    described below, with \code{"nr.update"} and \code{"hessian"} filled
    with zeros; \code{fx}, \code{scf}, \code{psi} and \code{upsi} are
    those of its \code{par}). It is called at step 1 and at every step whose number is a
    multiple of \code{control$rep.freq}. Returning \code{FALSE} stops the
    run (convergence code 8); any other value lets it go on.}
  \item{name}{\code{NULL} (no report files) or a string naming the problem.
    With a name the solver writes two report files in the working
    directory, named by the first word of the name, cut or padded with
    \code{"x"} to 8 characters, with the suffixes \file{.mes} (numbered
    diagnostic messages) and \file{.pro} (banner, iteration trace and final
    report). At most 40 characters of the name are used.}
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

  The user's functions are called only at points inside
  \code{[lower, upper]}. The checks above are made at \code{par} moved into
  the bounds. Numerical differences near a bound use a one-sided formula
  of the same order as the chosen \code{difftype} (or, where not even that
  fits into the box, the widest step that fits); a variable with equal
  bounds is not differenced (its component of \code{gradf} is 0). The
  difference step never falls below a few units of rounding of the
  coordinate, so large coordinates are differenced correctly.

  Values that are not numbers never end a run with a regular code. A value
  of \code{fn} or \code{con} that is not finite at a trial point makes the
  point a failed evaluation (the step is shortened); at the current point,
  and for a gradient or Jacobian that is not finite there (or a failed
  evaluation during its numerical differentiation), the run ends with
  code -9 (objective) or -10 (constraints), with a warning that names the
  function; so does a run whose progress stopped because its steps were cut
  short by such points. When this happens already at the start point, so that the
  solver cannot take a first step, \code{zefmin} stops with an error that
  names the function.

  The solver's work space is released when the call ends, also when it
  ends with an error.
}
\value{
  A list of class \code{"zefmin"} with 42 elements:
  \item{par}{the solution.}
  \item{gradf}{the gradient of \code{fn} at \code{par} (whatever
    \code{control$fnscale}).}
  \item{u}{the multipliers, one per constraint side: \eqn{2(n + nlin + m)}
    values; the lower side of constraint \eqn{i} at position \eqn{2i - 1},
    its upper side at \eqn{2i}. The constraints are the \eqn{n} bounds, then
    the linear, then the nonlinear constraints. They are the multipliers of
    the problem the solver minimises, \code{fn / fnscale}.}
  \item{w}{the penalty weights, in the layout of \code{u}.}
  \item{step.nr, fx, scf, psi, upsi, del.k.1, b2n0, b2n, nr, sing, umin,
    not.used, cond.r, cond.h, scf0, xnorm, dnorm, phase, c.k, wmax, sig.k,
    cfincr, dirder, dscal, cosphi, violis, hesstype, modbfgs, modnr, qpterm,
    tauqp, infeas}{one number each: the history row of the last step, so
    that \code{step.nr} is the number of steps (after
    \code{control$iterma = k} it is \eqn{k}; a run that ends by the
    Kuhn-Tucker test in step \eqn{k} counts that step, whose row describes
    the returned point). \code{fx} (the value of \code{fn} at \code{par}
    for every \code{fnscale}), \code{scf}, \code{psi} and \code{upsi} (the
    weighted and the unweighted constraint violation) are those of
    \code{par}; the other elements describe the last step. The final report
    of the report files shows the same figures.}
  \item{nr.update}{the triangular factor \eqn{a} of the quasi-Newton matrix
    \eqn{a^T a} in the units of \code{fn}: the solver's factor times
    \eqn{\sqrt{|fnscale| / scf}}{sqrt(|fnscale| / scf)} (with the sign of
    \code{fnscale}; \code{scf} is the solver's scaling of the objective), as
    a vector of \eqn{n^2} values in column order:
    \code{crossprod(matrix(nr.update, n))} approximates the Hessian of the
    Lagrangian of \code{fn} (of \code{-fn} when \code{fnscale < 0}).}
  \item{hessian}{the finite-difference estimate of the Hessian of
    \code{fn} at \code{par}, in the same layout, when
    \code{control$hessian} is \code{TRUE}; zeros otherwise. Its differences
    stay inside the bounds like those of the gradient.}
  \item{message}{the termination reason.}
  \item{runtime}{processor time of the iteration in seconds.}
  \item{value}{the value of \code{fn} at \code{par}.}
  \item{convergence}{the termination code, an integer from -12 to 8 (see
    \sQuote{Termination codes}): negative codes are failures, 0 to 7
    regular ends, 8 a stop requested by \code{callback}; \code{NA} when the
    message is not one of the 21 termination texts.}
}
\section{Termination codes}{
  \describe{
    \item{0, 1}{Kuhn-Tucker conditions satisfied (before a correction, or
      with a small correction).}
    \item{2 to 7}{other regular ends: no more descent at an (almost)
      feasible point (2), relaxed Kuhn-Tucker conditions at a singular
      point (3), very slow progress (4, 5), a very small correction (6), no
      change of the penalty function over \eqn{\max(n, 10)}{max(n, 10)}
      steps (7).}
    \item{8}{\code{callback} returned \code{FALSE}.}
    \item{-1 to -8}{the step-size selection or the QP solver found no way
      on; -3: more than \code{iterma} steps.}
    \item{-9, -10}{the objective (-9) or a constraint (-10), or its
      gradient, cannot be evaluated at the current point (see Details);
      also a run that stopped making progress (5, 7) because its last
      steps were cut short by points where the function cannot be
      evaluated.}
    \item{-11}{\dQuote{objective function appears unbounded below}: a
      variable without a bound on that side has reached the magnitude of
      the solver's stand-in for infinity (\eqn{|x_i| \ge 10^{19}}{|x_i| >=
      1e19}); never a regular end.}
    \item{-12}{\dQuote{no further progress at an infeasible point}: a
      regular end (2 to 7) at a point whose constraint violation
      \code{upsi} is above \eqn{(n + nlin + m) \cdot}{(n + nlin + m) *}
      \code{delmin}, the feasibility tolerance of the solver's own
      Kuhn-Tucker test. The solver stopped making progress there; the point
      is not feasible. Try another start point, check the constraints for
      consistency, or give derivatives.}
  }
  No code 0 to 7 is given at a point whose violation is above that
  tolerance, nor when a value at the returned point is not finite.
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
