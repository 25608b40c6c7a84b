\name{zefmin_control}
\alias{zefmin_control}
\title{Control Values of zefmin}
\description{
  The control values of \code{\link{zefmin}} with their defaults, optionally
  overridden. \code{zefmin(control = list(...))} overrides the same
  defaults.
}
\usage{
zefmin_control(...)
}
\arguments{
  \item{...}{control values by name (see Details); an unknown name, a name
    given twice or a value out of range is an error, whose message says
    what the value must be and what it is (and, for an unknown name that
    begins a known one, which one was meant). optim()'s \code{maxit} is
    taken for \code{iterma} (giving both is an error). Keys of other
    optimisers without a counterpart are refused with what zefmin has
    instead: optim()'s \code{reltol} and \code{abstol} (zefmin stops on a
    Kuhn-Tucker test whose tolerance is \code{epsx}, not on the decrease
    of the objective or a target value), \code{REPORT}, \code{ndeps},
    \code{factr}, \code{pgtol}, \code{lmm}, and nloptr's
    \code{ftol_rel}, \code{ftol_abs}, \code{xtol_rel}, \code{xtol_abs},
    \code{maxeval}, \code{maxtime}, \code{print_level},
    \code{algorithm}.}
}
\details{
  \describe{
    \item{\code{iterma}}{maximum number of steps (4000). It sizes the
      history table (272 bytes a step), which counts towards the 8 GB
      ceiling of the work space (see \code{\link{zefmin}}): a value whose
      table does not fit is an error that names the largest one that does.}
    \item{\code{nstep}}{maximum number of trials in one step-size selection
      (20). A selection can make at most 1077 trials before its step size
      underflows to zero (every reduction at least halves it), so a larger
      value changes no run; it is lowered to 1077 with a warning.}
    \item{\code{fnscale}}{divisor applied to the objective and its gradient
      inside the solver (1); -1 maximises. Must not be 0 and must have a
      finite reciprocal; a value by which \code{fn(par)} overflows is an
      error that names \code{fnscale}. The result gives
      \code{value}, \code{solver$gradient} and \code{solver$hessian}
      in the units of \code{fn} whatever its value.}
    \item{\code{report}}{whether the callback is called (\code{FALSE});
      giving \code{callback} to \code{zefmin} sets it.}
    \item{\code{rep.freq}}{the callback sees step 1 and every step whose
      number is a multiple of this (1).}
    \item{\code{analyt}}{\code{TRUE} for analytic gradients (needs
      \code{gr} and, with nonlinear constraints, \code{con.jac}),
      \code{FALSE} for finite differences of every derivative; \code{NA}
      (default) uses every derivative given and differences only the
      missing ones.}
    \item{\code{tau0}}{bound on the constraint violation that separates the
      phase of reaching feasibility: a start point whose summed violation is
      at least this works on feasibility alone, and no trial step may exceed
      it afterwards. \code{NA} (default): 100, or twice the number of
      nonlinear constraints (values of \code{con}) where that is larger,
      since the violation of a trial step is summed over them.}
    \item{\code{tau}}{additive margin of the penalty weights; \code{NA}
      (default) for the solver's value 0.1.}
    \item{\code{del0}}{initial activity tolerance (1); reduced to a quarter
      of the smallest range between two bounds.}
    \item{\code{epsx}}{tolerance of the optimality and progress tests;
      \code{NA} (default) for the solver's value 1e-5.}
    \item{\code{delmin}}{smallest activity tolerance; \code{NA} (default)
      derives it from \code{del0}. A value above a tenth of \code{del0}
      (after its reduction to a quarter of the smallest range) is lowered to
      that tenth with a warning: a larger one could count both bounds of a
      narrow range as active at once.}
    \item{\code{taubnd}}{bound on the perturbation of a variable in numerical
      differentiation (1); must be positive. The differences never leave
      the bounds of the variables, and their step is never below a few
      units of rounding of the coordinate (that floor wins over this bound).}
    \item{\code{nreset.multiplier}}{the restart and slow-progress tests use
      \eqn{n} times this many steps (1).}
    \item{\code{difftype}}{numerical differentiation: 1 forward (n + 1
      evaluations per gradient), 2 central (2n), 3 extrapolated central
      differences (6n, the most accurate) (2).}
    \item{\code{epsdif}}{precision assumed for numerically differentiated
      functions (1e-8).}
    \item{\code{epsfcn}}{relative accuracy of the function values, which
      sets the difference step (1e-16).}
    \item{\code{hessian}}{estimate the Hessian at the solution by
      differences (\code{FALSE}).}
    \item{\code{te0}, \code{te1}, \code{te2}, \code{te3}}{trace levels of
      increasing detail (all \code{FALSE}): \code{te0} a line per step,
      \code{te1} the history table in the final report, \code{te2} detailed
      blocks per step, \code{te3} with matrices; a higher level implies the
      lower ones.}
    \item{\code{silent}}{no report output at all, not even the report files
      (\code{FALSE}).}
    \item{\code{intakt}}{echo trace and final report to the console
      (\code{FALSE}).}
    \item{\code{history}}{return the history table, one row per step, as
      the element \code{history} of the result (\code{TRUE}); the solver
      keeps the table anyway, so this costs only its copy.}
    \item{\code{trace}}{print one line per step to the console: the step,
      the objective, the summed constraint violation, the Kuhn-Tucker
      measure \code{b2n}, the activity tolerance, the step size and the
      number of active sides, then the termination reason. \code{TRUE} for
      every step, a number \eqn{k} for step 1, every \eqn{k}-th step and the
      last, \code{FALSE} or 0 for none (0). The objective is in the units
      of \code{fn}, the other figures are the solver's, of the scaled
      problem.}
    \item{\code{scale}}{scale the problem automatically (\code{TRUE}): the
      variables by their sizes, the objective when it is in small units,
      and the nonlinear constraints and rows of \code{A} by their
      gradients at the start point; see \sQuote{Scaling} in
      \code{\link{zefmin}}.}
    \item{\code{parscale}}{the variable scales, as in
      \code{\link{optim}}: the solver works on \code{par / parscale}; one
      positive value for all variables or one per variable. \code{NA}
      (default): automatic ones when \code{scale} is \code{TRUE}, else 1.
      A given \code{parscale} is used whatever \code{scale} says.}
    \item{\code{errors.as.nan}}{whether an error that \code{fn},
      \code{gr}, \code{con} or \code{con.jac} raises at a point after the
      start is a failed evaluation (\code{FALSE}). With \code{TRUE} the
      error counts as a value \code{NaN} there: the solver shortens the
      step, as it does for any value that is not finite. An error at the
      start point still stops \code{zefmin} with the function's message,
      and an interrupt still stops the run. The errors caught are counted
      in the result's \code{solver$errors} (\code{count} and
      \code{message}, that of the last one), and a warning of class
      \code{"zefmin_caught_errors"} quotes the last one. With
      \code{FALSE} (default) the error stops \code{zefmin}, as in
      \code{\link{optim}}. \code{\link{zefmin_optim}} and
      \code{\link{zefmin_lme4}} use \code{TRUE}: the deviance functions
      of mixed models fail at points far from the solution.}
  }
  With scaling (see \sQuote{Scaling} in \code{\link{zefmin}}) the
  tolerances \code{tau0}, \code{del0}, \code{delmin}, \code{epsx} and
  \code{taubnd} act on the scaled problem: on the variables divided by
  \code{parscale} and on the constraints times their factors.


  The trace and the final report go to the protocol file when
  \code{zefmin} is given a \code{name}, and to the console when
  \code{intakt} is \code{TRUE}; with the defaults and no name nothing is
  printed.
}
\value{
  A named list of all 27 control values.
}
\seealso{\code{\link{zefmin}}}
\examples{
str(zefmin_control())
zefmin_control(iterma = 100, difftype = 1)$iterma
}
\keyword{optimize}
