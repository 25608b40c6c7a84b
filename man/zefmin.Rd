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
       control = list(), callback = NULL, name = NULL, hessian = FALSE)

\method{print}{zefmin}(x, digits = getOption("digits"), max.par = 6L, ...)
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
    step that puts a variable on a bound where \code{gr} is not finite
    (\code{log(x)} at 0 beside an \code{fn} that takes 0 log 0 as 0) is
    shortened into the interior; a gradient with an entry that is not
    finite at any other point the solver has accepted ends the run with
    code -9.}
  \item{...}{further arguments passed to \code{fn}, \code{gr}, \code{con}
    and \code{con.jac} alike. Each must be taken by every one of these
    functions that is given (by name, or by their \code{...}); one that is
    not is an error naming it and the functions that lack it, before any
    function is called. An argument of another optimiser is refused with
    zefmin's equivalent: \code{method} (zefmin has one), \code{lb} and
    \code{ub} (\code{lower}, \code{upper}), \code{x0}, \code{eval_f},
    \code{maxit} and the like; so is an abbreviated argument of
    \code{zefmin} (those after \code{...} must be named in full) and a
    control key given as an argument. Where \code{par} or \code{fn} is
    missing or not what it must be, such an argument is refused first:
    \code{zefmin(x0 = , eval_f = )} says that the start point is
    \code{par} and the objective \code{fn}. The constraint arguments of
    other solvers are refused with the exact translation, sides included,
    since each solver has its own sign convention: nloptr's
    \code{eval_g_ineq(x) <= 0} is \code{con = eval_g_ineq} with
    \code{con.upper = 0}, its \code{eval_g_eq(x) = 0} \code{con.lower = 0}
    and \code{con.upper = 0}; \code{hin(x) >= 0} (alabama, nloptr's wrappers
    with \code{deprecatedBehavior = TRUE}) is \code{con = hin} with
    \code{con.lower = 0}, \code{hin(x) <= 0} (nloptr's wrappers with
    \code{deprecatedBehavior = FALSE}) \code{con.upper = 0}, \code{heq(x) =
    0} \code{con.lower = con.upper = 0}; Rsolnp's \code{ineqLB <= ineqfun(x)
    <= ineqUB} is \code{con = ineqfun} with \code{con.lower = ineqLB},
    \code{con.upper = ineqUB}, its \code{eqfun(x) = eqB} \code{con.lower =
    eqB} and \code{con.upper = eqB}; constrOptim()'s \code{ui \%*\% theta -
    ci >= 0} is \code{A = ui} with \code{lin.lower = ci}; scipy's
    \code{constraints} of type \code{"ineq"} (\code{fun(x) >= 0}) are
    \code{con.lower = 0}, of type \code{"eq"} \code{con.lower = con.upper =
    0}. Several kinds go into one \code{con} that returns their values side
    by side, with \code{con.lower} and \code{con.upper} side by side too.
    zefmin guesses no convention from the values: a start point that
    violates a side by much is a legitimate start, so a constraint written
    with the wrong side is solved as written (the vignette's table maps
    the conventions).}
  \item{lower, upper}{bounds on the variables, recycled to length
    \eqn{n}. \code{-Inf}, \code{Inf} and \code{NA} mean no bound, and so
    does \code{NULL}; equal bounds fix a variable.}
  \item{A}{the \eqn{nlin \times n}{nlin x n} matrix of the linear constraints
    (a vector of length \eqn{n} for a single one, or a data frame of
    numeric columns: the error for one with other columns names them), or
    \code{NULL}.}
  \item{lin.lower, lin.upper}{bounds on \code{A \%*\% x}, recycled to the
    number of rows of \code{A}; equal bounds make an equality. \code{NULL}
    means no bound, and without \code{A} they are not used. A row given
    \code{lin.lower} alone is the inequality \code{A x >= lin.lower}, never
    an equality: an equality row \code{A x = b} (the single right-hand
    side of other solvers' equalities) needs \code{lin.lower = b} and
    \code{lin.upper = b} both, as for \code{con.lower}, \code{con.upper}.
    zefmin cannot know that one side was meant as an equality, and warns
    of none: a problem with the one side is as legitimate.}
  \item{con}{the nonlinear constraints, \code{con(x, ...)}, returning the
    vector of their \eqn{m} values, or \code{NULL}. It is called once per
    point. A value that is not finite marks the point as failed, as for
    \code{fn}. The names of its value at the start point label the
    constraints in the result and in \code{summary}, except the names that
    are names of \code{par}: R's arithmetic carries those along
    (\code{3 + x[3] - x[1]} is named like \code{x[3]}), so they label no
    constraint (an unlabelled constraint goes by its number). \code{c(d =
    x[1] - x[2])} is named \code{"d.a"} by \code{c()} where \code{x[1]}
    is named \code{"a"}, and keeps that label; \code{x[[1]]} drops the
    name.}
  \item{con.jac}{the Jacobian of \code{con}, \code{con.jac(x, ...)},
    returning an \eqn{m \times n}{m x n} matrix or a data frame of that
    shape (for \eqn{m = 1} also a vector of length \eqn{n}), or
    \code{NULL} for numerical
    differentiation. An entry that is not finite at a point the solver has
    accepted ends the run with code -10.}
  \item{con.lower, con.upper}{bounds on \code{con(x)}, recycled to length
    \eqn{m}; equal bounds make an equality constraint. \code{NULL} means
    no bound, and without \code{con} they are not used.}
  \item{control}{a named list of control values that override those of
    \code{\link{zefmin_control}()} (\code{NULL} for none); an unknown name
    is an error. optim()'s \code{maxit} is taken for \code{iterma}; its
    \code{reltol} and \code{abstol}, and nloptr's tolerances and
    evaluation limits, have no counterpart and are refused with the key to
    use instead (see \code{\link{zefmin_control}}).}
  \item{callback}{\code{NULL} or a function called with one argument, a
    list describing the current step in the layout of the result described
    below: \code{par}, its objective \code{value}, the step's number
    \code{steps}, \code{message} (empty) and \code{solver} (with
    \code{quasi.newton.factor} and \code{hessian} filled with zeros and
    without \code{derivatives}), in the user's units like the result (see
    \sQuote{Scaling}). For a line per step on the console without a
    callback, see \code{control$trace}. It is called at step 1 and at every step whose number is a
    multiple of \code{control$rep.freq}. Returning a single \code{FALSE}
    (also a named one) stops the run (convergence code 8); any other value
    lets it go on, also \code{0}, \code{"FALSE"}, \code{list(FALSE)},
    \code{NA} and \code{NULL}. \code{par} in the list is named like the
    result's.}
  \item{name}{\code{NULL} (no report files) or a string naming the problem.
    With a name the solver writes two report files in the working
    directory, named by the first word of the name, cut or padded with
    \code{"x"} to 8 characters, with the suffixes \file{.mes} (numbered
    diagnostic messages) and \file{.pro} (banner, iteration trace and final
    report). At most 40 bytes of the name are used, cut before a character
    that does not fit whole.}
  \item{hessian}{as in \code{\link{optim}}: \code{TRUE} returns the
    Hessian estimate at the solution in the element \code{hessian} of the
    result; the same as \code{control = list(hessian = TRUE)}.}
  \item{x}{a \code{"zefmin"} result.}
  \item{digits}{number of significant digits of the objective value and of
    \code{par} that \code{print} shows (\code{getOption("digits")}, 7, by
    default).}
  \item{max.par}{\code{print} shows at most this many values of \code{par}
    (the first ones) and says how many there are.}
}
\details{
  Each derivative that is given is used and only the missing ones are
  computed by finite differences (\code{control$difftype}): with \code{gr}
  and without \code{con.jac} the objective's gradient is the analytic one
  and only the Jacobian of \code{con} is differenced, and the other way
  round. \code{control$analyt = FALSE} differences all of them. The
  tolerances that depend on the precision of the derivatives follow the
  derivative concerned: the smallest activity tolerance \code{delmin} is
  raised to \code{epsdif} only when the Jacobian of \code{con} is
  differenced, the progress tolerances (\code{epsx}, and the relative
  tolerance for changes of the objective) follow the objective's gradient,
  and the exit for very slow progress (code 4) and the feasibility tolerance
  of the quadratic subproblem take the values for differences as soon as
  any derivative is differenced.

  A row of \code{A} or a value of \code{con} with no finite bound on either
  side constrains nothing; \code{zefmin} warns once, naming all of them,
  since such a row is almost always a forgotten bound.

  Bad input is rejected with an error before the solver starts: arguments
  of the wrong type or length, bounds with \code{lower > upper}, start
  values that are not finite, a gradient or Jacobian of the wrong size at
  \code{par}, bounds of \code{con} whose length differs from that of
  \code{con(par)}, an \code{fnscale} by which \code{fn(par)} overflows.
  Each message says what was expected and what came: the type, length or
  dimensions of the value (a Jacobian that is the transpose of the
  expected one is called so), or the first position that is not finite,
  as \code{"par[2] is NA"}. A wrong value later in the run is named in the
  same way, held to the same checks as at \code{par}: \code{gr} too must
  return \eqn{n} numbers at every point (a character, logical, complex or
  factor vector, a list, a function or an S4 object is an error that
  names \code{gr}, as \code{"'gr' must return a numeric vector of length
  2, not a list of length 2"}); integers, names and an \eqn{n \times 1}{n x 1}
  matrix are taken as the numbers they hold, at \code{par} and later.

  The user's functions are called only at points inside
  \code{[lower, upper]}. The checks above are made at \code{par} moved into
  the bounds. Numerical differences near a bound use a one-sided formula
  of the same order as the chosen \code{difftype} (or, where not even that
  fits into the box, the widest step that fits); a variable with equal
  bounds is not differenced (its component of \code{solver$gradient} is
  \code{NA}). The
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

  The solver's work space is released and its report files are closed
  when the call ends, also when it ends with an error or an interrupt, and
  also where a user function lowered \code{options(expressions)} so far
  that no R code could run on the way out. An interrupt (Ctrl-C) takes effect
  within a fraction of a second also for large problems: the solver checks
  for one at the start of every step and regularly inside its long loops of
  linear algebra; the call then ends with R's interrupt condition.

  The work space of a solve is allocated in one go before the iteration and
  may take at most 8 GB (\eqn{8 \times 10^9}{8e9} bytes); a problem whose
  work space would need more is refused with an error before anything is
  allocated. Most of it is taken by four square matrices of the dual QP of order
  \eqn{2n + nlin + m + 1}: about 0.5 GB at \eqn{n = 2000} without general
  constraints, 51 GB at \eqn{n = 20000}. Should memory run out below the
  ceiling, the error says that the machine's memory refused that many
  bytes and gives the shape of the array they were for; nothing stays
  allocated. \code{control$iterma} and
  \code{control$nstep} count towards it; see \code{\link{zefmin_control}}
  for their limits.

  One solve runs at a time in an R session: \code{zefmin} called from a
  function that a running \code{zefmin} calls (\code{fn}, \code{gr},
  \code{con}, \code{con.jac} or \code{callback}) is an error, which
  leaves the running solve alone.
}
\section{Scaling}{
  The solver's tolerances are absolute (the activity and feasibility
  tolerances \code{del0} and \code{delmin}, the bound \code{tau0} on the
  violation, the Kuhn-Tucker and progress tests with \code{epsx}), so a
  problem written in units in which its values, gradients or variables are
  very large or very small would be solved worse than the same problem in
  other units. With \code{control$scale = TRUE} (the default)
  \code{zefmin} hands the solver the problem in other units and brings
  everything back:
  \itemize{
    \item the variables: the solver works on \code{par / parscale}, with
      \code{control$parscale} as in \code{\link{optim}} (one value, or one
      per variable). Without it a variable is scaled by its size, where
      that size is known and lies outside [0.01, 100]: the magnitude of its
      start value when that lies strictly inside its bounds and is not 0,
      else the larger magnitude of its bounds when both are finite. A start
      value on a bound, a single bound, a start value below 0.01 within
      0.01 of a bound (it counts as on the bound), and a start value a
      hundred times below the larger bound of its box (neither it nor the
      box shows the size) tell nothing about the size. These sizes are then
      checked against the objective's sensitivity at the start (its
      gradient there, given or differenced): the sensitivity size of
      variable \eqn{j} is \eqn{T / |g_j|}, the move that changes the
      objective to first order as much as the median variable's move over
      its scale does (\eqn{T}, the median of \eqn{|g_k| \cdot
      scale_k}{|g_k| * scale_k}). A start value below 1 a thousand times
      or more below its sensitivity size (a weight or a rate started
      \dQuote{near zero}, at 1e-6 or 1e-9 of its size, or at 0.01 of a
      size of 1e4) does not set the scale: the sensitivity size does, at
      most the box's larger bound. A variable
      whose value sets no size (on or near a bound, far inside a box, or
      0) takes its sensitivity size where that is a hundred times or more
      below 1 (a variable in small units), at least its magnitude. Where
      scales change so, the start's scaling is made again (for a
      differenced gradient, \eqn{n} more evaluations of \code{fn});
    \item each nonlinear constraint and each row of \code{A}, with its
      bounds: times a factor from its gradient (with respect to the scaled
      variables) at the start point moved into the bounds, which brings a
      largest entry above 100 down to 100, and a function whose gradient
      and values (its value at the start and its finite bounds) are all
      below 1 up so that the largest of them is 1;
    \item the objective: times a factor that brings it up when its
      gradient and its value at the start are both below 0.001 (so that the
      larger is 1). It is not scaled down by its gradient: the solver
      balances a large objective against the constraints itself, and a
      factor from a steep start would make the Kuhn-Tucker test too loose
      near the solution. An objective whose value at the start is above
      1e10 (beyond what the solver's restarted quasi-Newton matrix can
      follow), and whose first-order changes over the variables' sizes are
      at least a thousandth of it (not a large constant added to a small
      objective), is brought down by its value, to 1e4. The factor
      multiplies with \code{fnscale}: the solver minimises \code{factor *
      fn / fnscale}.
  }
  Every factor of a function but the last lies in [1e-8, 1e8], every
  automatic variable scale in [1e-8, 1e20]. The derivatives of the scaled functions
  follow from the user's by the chain rule. Without \code{gr} (or
  \code{con.jac}) the gradient at the start point is differenced for the
  factors: \eqn{n} evaluations of \code{fn} (or \code{con}), taken at the
  points of the solver's own first differences there, which they then
  serve, so that they cost nothing when the solver's first gradient is
  taken at the start point (not in the infeasibility phase).

  Everything the result and the callback's snapshots give that has units
  is in the user's: \code{par}, \code{value}, \code{multipliers},
  \code{constraints}, the column \code{fx} of \code{history} and, in
  \code{solver}, \code{gradient}, \code{multipliers},
  \code{penalty.weights}, \code{quasi.newton.factor} and
  \code{hessian}. The solver's own measures stay those of the scaled
  problem: in \code{solver} \code{objective.factor},
  \code{weighted.violation}, \code{violation} and \code{last.step}, the
  history columns but \code{fx}, and the solver's part of \code{kkt}; the verdict
  (\code{success}, and the first part of \code{kkt}) is judged in the
  problem as it is written (see \sQuote{Verdict}). The control values
  \code{tau0}, \code{del0}, \code{delmin}, \code{epsx} and \code{taubnd}
  act on the scaled problem. The
  report files show the scaled problem too; their banner says so and lists
  the factors. The element \code{scaling} of the result holds the factors;
  \code{control$scale = FALSE} turns the automatic ones off (a given
  \code{parscale} is used all the same).

  The automatic variable scales come from the start point, which may lie
  far from the solution. An end that the verdict's probe rejected (see
  \sQuote{Verdict}) is run again once, from the lowest point the probe
  found, with the probe's sizes: a variable whose one-dimensional Newton
  step is longer than its scale is scaled by that step, one that settled at
  a small value by that value, each where it differs from the scale used
  by a factor of 100 or more; the others keep theirs. After that, or
  otherwise, when a run ends with a failed step-size selection
  (-2), or regularly (codes 0 to 7) but without \code{success} or with a
  Kuhn-Tucker test made loose by a large gradient (\code{kkt["gfn"]} above
  100, where the test is relative to the gradient's largest parts only),
  at a feasible point whose own automatic scales differ from those used by
  a factor of 100 or more for some variable (at the end, a value near a
  lower bound above 0, or an upper bound below 0, sets its size: a rate
  that ends at 2e-6 in the box [1e-6, 1] has the size 2e-6), \code{zefmin}
  solves once more from
  that point with those scales for those variables (also after the codes
  -14 and -15). An end whose differenced gradient was not resolved
  (\code{kkt["unresolved"]}, as beside a large constant in \code{fn}) is
  differenced once more from its end with \code{epsfcn} (the relative
  accuracy of \code{fn}'s values) raised to the rounding of \eqn{|f|}
  against the objective's changes, at most 1e-4, unless \code{epsfcn} or
  \code{gr} was given. The result
  is the second run's point (the first's when only the first succeeds, or
  when both do and the first's objective is the better one), with the
  counts, steps, run time and history of both; \code{scaling$rescaled} is
  then \code{TRUE}. The second run counts its steps on from the first's
  (\code{steps}, the history and \code{callback} alike), its report
  files are appended to the first's (its banner says that it is the second
  run), and a warning the first run gave is not given again. A solve with
  automatic scales whose result is still not a success is repeated once
  from \code{par} without scaling (as with \code{scale = FALSE}), and that
  run's result is kept where it succeeds (\code{scaling$unscaled} is then
  \code{TRUE}; its steps are numbered on, and the counts include every
  run, also one whose result is not kept). A given \code{parscale} or
  \code{scale = FALSE} never restarts.
}
\value{
  A list of class \code{"zefmin"}: first the elements of \code{optim}'s
  result, then the verdict, the number of steps and the groups; every
  figure with units is in the user's (see \sQuote{Scaling}).
  \item{par}{the solution.}
  \item{value}{the value of \code{fn} at \code{par}.}
  \item{counts}{the solver's evaluation counters, an integer vector named
    \code{function}, \code{gradient}, \code{constraints} and
    \code{jacobian}: values of \code{fn}, gradients of the objective,
    evaluations of \code{con} and of its Jacobian (the largest count over
    the nonlinear constraints). A differenced gradient counts once; the
    evaluations of the differences themselves are not counted (as in
    \code{optim}); \code{calls} has every call.}
  \item{convergence}{the termination code, an integer from -15 to 8 (see
    \sQuote{Termination codes}): negative codes are failures, 0 to 7
    regular ends, 8 a stop requested by \code{callback}. It comes from
    the solver itself (the codes -14 and -15 from the verdict at the
    returned point); the codes -9 and -10 have two messages each.}
  \item{message}{the termination reason.}
  \item{success}{\code{TRUE} when \code{par} passes the Kuhn-Tucker test
    of \code{zefmin} in the problem as it is written (see
    \sQuote{Verdict}) at a regular end (codes 0 to 7) or at a failed
    step-size selection (-2) whose last direction promised no decrease of
    the objective beyond the test's tolerance; \code{FALSE} for a stop by
    \code{callback}
    (code 8) and for every other failure. As for any local method, a
    success is a local solution or a Kuhn-Tucker point.}
  \item{steps}{the number of steps (iterations) of the solve (after
    \code{control$iterma = k} it is \eqn{k}; a run that ends by the
    Kuhn-Tucker test in step \eqn{k} counts that step, whose history row
    describes the returned point).}
  \item{kkt}{the measures of the verdict at \code{par} (see
    \sQuote{Verdict}), in the problem as it is written:
    \code{stationarity} and \code{complementarity} (in the objective's
    units), \code{violation} (relative to the sizes of the constraints),
    their tolerances \code{violation.tol}, \code{stationarity.tol},
    \code{stationarity.tol0}, \code{complementarity.tol},
    \code{complementarity.tol0}, \code{refit} (the number of sides whose
    least-squares multipliers the test used; \code{NA} where the solver's
    passed), \code{unresolved} (components of a differenced gradient that
    the differences could not resolve), \code{infinite} (rows or
    constraints at the solver's stand-in for infinity), \code{probe.gain},
    \code{probe.step} and \code{probe.evaluations} (the probe's word: the
    largest gain and Newton step of a variable that failed it, relative to
    the objective's and the variable's size, 0 where none failed, \code{NA}
    where the probe did not run; and its evaluations); then the solver's
    own measures, of the scaled problem: \code{upsi} (the summed
    violation), \code{b2n} (the norm of the projected gradient of the
    Lagrangian with the last multiplier estimate; -1 when none was
    computed), \code{gfn} (the norm of the objective's gradient),
    \code{compl} (the multipliers of sides that are not active, times
    their residuals), and its tolerances \code{delmin}, \code{epsx},
    \code{sw} (\eqn{\epsilon^{2/3}}) and \code{nres}, the number of
    constraints (bounds included).}
  \item{multipliers}{the multipliers by constraint: matrices \code{par}
    (the bounds on the variables), \code{linear} and \code{nonlinear} with
    one row per constraint and the columns \code{lower} and \code{upper}
    for its two sides, the rows named by \code{names(par)},
    \code{rownames(A)} and the names of \code{con}'s value. The
    multiplier of an active inequality side is non-negative; that of an
    equality is in the \code{lower} column and has either sign. They belong
    to the objective \code{fn / fnscale}. Where the gradient is
    differenced, those of the bounds of a variable with equal bounds are
    \code{NA}.}
  \item{constraints}{the constraints at \code{par}: \code{linear}, the
    values of the rows of \code{A}, and \code{nonlinear}, those of
    \code{con}, named by \code{rownames(A)} and by the names of
    \code{con}'s value where they have names; \code{bounds}, the bounds in
    the layout of \code{multipliers} (\code{-Inf} and \code{Inf} where
    there is none); \code{active}, the sides in the solver's last active
    set in the same layout as character vectors: \code{"lower"},
    \code{"upper"}, \code{"equality"} or \code{""}.}
  \item{scaling}{the scaling of the solve (see \sQuote{Scaling}):
    \code{parscale}, the variable scales; \code{objective}, the factor of
    the objective; \code{linear} and \code{nonlinear}, the factors of the
    rows of \code{A} and of the values of \code{con}, named like the
    constraints. All 1 for a problem that is not scaled. \code{rescaled}:
    whether the solve was repeated from the first run's end with the
    scales of that point or of the verdict's probe, and then
    \code{first.parscale}, the scales of the first run; \code{unscaled}:
    whether the result comes from the run without scaling that follows an
    unsuccessful scaled solve; \code{automatic}: whether the scales were
    \code{zefmin}'s own (\code{scale = TRUE} without \code{parscale}).}
  \item{history}{with \code{control$history} (the default) a data frame
    with one row per step and the 32 columns of the solver's history
    table, under the solver's names, which its report files share:
    \code{step.nr} (the step), \code{fx} (the objective in the units of
    \code{fn}; \code{NA} while the solver works on feasibility alone and
    does not evaluate \code{fn}), \code{scf} (the solver's factor of the
    objective), \code{psi} and \code{upsi} (the weighted and the summed
    violation) at the start of the step, then the step's figures, listed
    with their readable names under \code{solver$last.step}:
    \code{del.k.1}, \code{b2n0}, \code{b2n} (\code{NA} where not
    computed), \code{nr}, \code{sing}, \code{umin}, \code{not.used},
    \code{cond.r}, \code{cond.h}, \code{scf0}, \code{xnorm},
    \code{dnorm}, \code{phase}, \code{c.k}, \code{wmax}, \code{sig.k},
    \code{cfincr}, \code{dirder}, \code{dscal}, \code{cosphi},
    \code{violis}, \code{hesstype}, \code{modbfgs}, \code{modnr},
    \code{qpterm}, \code{tauqp}, \code{infeas}. The last row of a run
    that ended with code 0 holds only the values of the test that ended
    it (\code{fx}, \code{upsi}, \code{b2n}). A 33rd column \code{run} is
    1, and 2 for the steps of a second run (see \sQuote{Scaling}): the
    columns of the scaled problem change their units where it begins.
    Absent with \code{history = FALSE}. See \code{\link{plot.zefmin}}.}
  \item{calls}{the calls of each of the user's functions, an integer
    vector named \code{fn}, \code{gr}, \code{con} and \code{con.jac} (0
    for a function not given): every call that the solve made, those of
    numerical differences included, together with the checks at the start,
    the verdict's and those of a repeated run. Unlike \code{counts} (which,
    as \code{optim}'s, leaves out the calls spent on differenced
    gradients), it tells what the solve cost in calls of the user's code.
    The answers at the start point, at the returned point and at the
    points of the differences are kept, so that a function is not called
    there again in the run.}
  \item{solver}{the solver's own figures at the end, a list:
    \describe{
      \item{\code{gradient}}{the gradient of \code{fn} at \code{par}
        (whatever \code{control$fnscale}), named like \code{par}. Where
        the gradient is differenced, the entry of a variable with equal
        bounds is \code{NA} (a box of width 0 allows no difference).}
      \item{\code{multipliers}}{the multipliers as the solver holds
        them, one per constraint side: \eqn{2(n + nlin + m)} values; the
        lower side of constraint \eqn{i} at position \eqn{2i - 1}, its
        upper side at \eqn{2i}. The constraints are the \eqn{n} bounds,
        then the linear, then the nonlinear constraints. The top-level
        \code{multipliers} hold the same values by constraint.}
      \item{\code{penalty.weights}}{the penalty weights of the merit
        function, in the layout and the units of \code{multipliers}.}
      \item{\code{objective.factor}, \code{weighted.violation},
        \code{violation}}{of \code{par} in the scaled problem: the
        solver's factor of the objective, the weighted and the summed
        constraint violation.}
      \item{\code{last.step}}{a named vector of the solver's figures of
        the last step, of the scaled problem (its history row, with
        \code{b2n0} and \code{b2n} -1 where not computed; the history
        column in brackets): \code{activity.tol} (\code{del.k.1}, the
        tolerance within which a side counts as active),
        \code{kkt.norm0} (\code{b2n0}) and \code{kkt.norm} (\code{b2n}),
        the Kuhn-Tucker measure before and after the last multiplier
        estimate, \code{active.sides} (\code{nr}), \code{regularized}
        (\code{sing}: 1 for a regularized step, -1 otherwise),
        \code{min.multiplier} (\code{umin}, the smallest multiplier
        estimate of the active sides), \code{unused} (\code{not.used}, always 0),
        \code{cond.active} (\code{cond.r}) and \code{cond.metric}
        (\code{cond.h}), the condition numbers of the decomposition of
        the active gradients and of the quasi-Newton factor,
        \code{objective.factor0} (\code{scf0}, the factor of the
        objective of the step's start), \code{x.norm} (\code{xnorm}) and
        \code{direction.norm} (\code{dnorm}), \code{phase} (-1
        feasibility phase, 0 to 2 the phases of the optimisation),
        \code{weight.decreases} (\code{c.k}, the decreases of the
        penalty weights so far), \code{max.weight} (\code{wmax}),
        \code{step.size} (\code{sig.k}), \code{step.evaluations}
        (\code{cfincr}, evaluations of \code{fn} in the step-size
        selection), \code{directional.derivative} (\code{dirder}) and
        \code{direction.scale} (\code{dscal}) of the merit function along
        the direction, \code{direction.cosine} (\code{cosphi}, the cosine
        of the angle between the last two directions),
        \code{hit.constraints} (\code{violis}, the inactive constraints
        that the step hit), \code{update.type} (\code{hesstype}, the kind
        of the quasi-Newton update: 0 none, 1 the modified update of
        Pantoja and Mayne, 2 and 3 a damped update, -1 a restart with a
        scaled unit matrix),
        \code{update.modification} (\code{modbfgs}) and
        \code{update.factor} (\code{modnr}), its parameters,
        \code{qp.end} (\code{qpterm}, how the QP of the step ended),
        \code{qp.tau} (\code{tauqp}, its relaxation parameter) and
        \code{infeasibility} (\code{infeas}, the violation that the
        step's subproblem leaves, its slack).}
      \item{\code{quasi.newton.factor}}{the triangular factor \eqn{a} of
        the quasi-Newton matrix \eqn{a^T a} in the units of \code{fn}:
        the solver's factor times \eqn{\sqrt{|fnscale| / scf}}{sqrt(|fnscale|
        / scf)} (with the sign of \code{fnscale}; \code{scf} is the
        solver's factor of the objective), as a vector of \eqn{n^2}
        values in column order:
        \code{crossprod(matrix(quasi.newton.factor, n))} approximates the
        Hessian of the Lagrangian of \code{fn} (of \code{-fn} when
        \code{fnscale < 0}) with respect to the user's variables.}
      \item{\code{hessian}}{the finite-difference estimate of the Hessian
        of \code{fn} at \code{par}, in the same layout, when
        \code{hessian = TRUE} (\code{control$hessian}); zeros otherwise.
        Its differences stay inside the bounds like those of the
        gradient.}
      \item{\code{runtime}}{processor time of the iterations in seconds.}
      \item{\code{derivatives}}{which derivatives of the user the run
        used: a logical vector named \code{gr} and \code{con.jac},
        \code{FALSE} where the solver differenced the values instead,
        \code{NA} for \code{con.jac} without nonlinear constraints.
        \code{print()}'s hint depends on it (a run on values only is not
        sent to \code{\link{zefmin_check_derivatives}}).}
      \item{\code{errors}}{only where control \code{errors.as.nan} took
        errors of the user's functions at trial points as failed
        evaluations (see \code{\link{zefmin_control}}): a list of their
        \code{count} and the \code{message} of the last one.}
    }}
}
\section{Verdict}{
  The solver judges its ends in its own, scaled problem by absolute
  tolerances. \code{success} is judged once more at \code{par}, in the
  problem as it is written, by a test that does not depend on the scaling
  (automatic, \code{parscale}, \code{fnscale}, \code{scale = FALSE}) nor on
  bounds that are not active there. It has two parts, a first-order test
  and a probe, and a success needs both.

  The first-order test:
  \itemize{
    \item the size of variable \eqn{j} is \eqn{\delta_j = |x_j|} at
      \code{par} (\eqn{|x0_j|} at the start, moved into the bounds, where
      \eqn{x_j} is 0), or for a location (a calendar year, say) the
      change \eqn{|f(x0)| / |g_j(x0)|} that changes the objective by its
      start value to first order, where that is ten times smaller; at least
      \eqn{10^{-12}}{1e-12} times the largest of them;
    \item the size of a bound, row or constraint is the largest change of
      its function when each variable moves by its size (a variable that
      went from the start, as given, to a value a thousand times smaller
      counts with the size of its start), or the magnitude of its value at
      \code{par} or of its finite bounds, where larger; never its value at
      the start, which a far start makes as large as it likes;
    \item \code{violation}: the largest violation divided by that size,
      at most \code{delmin} (\code{kkt["violation.tol"]});
    \item \code{stationarity}: the largest \eqn{|\partial L/\partial x_j|
      \delta_j}{|dL/dx_j| * delta_j} of the Lagrangian (of \code{fn}, or
      of \code{-fn} for a negative \code{fnscale}) over the variables
      that no active bound holds, with the solver's multipliers of the
      sides active within \eqn{10^{-5}}{1e-5} of their sizes (only where
      every inequality side among them has one of the right sign) or,
      where these do not pass, with least-squares multipliers on those
      sides; \code{complementarity}: those multipliers times the residuals
      of their sides, summed;
    \item the point passes with stationarity at most \code{100 * epsx *
      |f(par)|} and complementarity at most \code{epsx * |f(par)|}
      (\code{stationarity.tol}, \code{complementarity.tol}). Where the
      objective is (nearly) zero at its solution this cannot pass; there
      it passes with \eqn{F0 = \max(|f(par)|, f(x0) - f(par))}{F0 =
      max(|f(par)|, f(x0) - f(par))} in place of \eqn{|f(par)|}
      (\code{stationarity.tol0}, \code{complementarity.tol0}) when the
      solver's own test held as well: its Kuhn-Tucker ends 0 and 1, or for
      the ends 2 to 7 its relaxed test (\code{b2n} at most \code{100 * epsx
      * (1 + gfn)}, \code{upsi} at most \code{nres * delmin}, \code{compl}
      at most \code{sw * nres * delmin}; for an objective that the scaling
      brought down, in its own size). These first-order sizes come from the
      start and the end and can be too short (a variable that started at
      1e-6 and never moved) or too long; the probe does not depend on them.
  }

  The probe looks where first-order sizes cannot. Along each variable
  \eqn{j} that no active bound holds and no active nonlinear constraint
  involves, it evaluates the Lagrangian (the objective minus the
  multipliers times the active rows of \code{A}) at one point \eqn{x +
  t e_j} downhill, takes the curvature \eqn{h_j} of the parabola through
  the value and slope at \code{par} and that value, and from it the
  one-dimensional Newton step \eqn{s_j = |L_j| / h_j} and gain \eqn{D_j =
  L_j^2 / (2 h_j)}: what a step along \eqn{j} alone still gains. The move
  \eqn{t} lowers the Lagrangian to first order by \eqn{10^{-4}}{1e-4} of
  the objective's size, is at most ten times the larger of the variable's
  size, its magnitude and a thousandth of the largest size, at least
  \eqn{10^{-4}}{1e-4} of its size and magnitude and a move whose change
  stands above the rounding of the values, and stays inside the bounds.
  Variable \eqn{j} passes when
  \itemize{
    \item its Newton step is at most \eqn{10^{-5}}{1e-5} of its size
      (that of \code{par}; a variable still on its way to 0 from its
      start, its step a tenth of its magnitude or more, counts with the
      size of its start), or
    \item its gain is at most \eqn{3 \cdot 10^{-8}}{3e-8} (for a variable
      that a row of \code{A} involves, whose slope holds the error of the
      rows' multipliers, \eqn{10^{-7}}{1e-7}) of the objective's size,
      \eqn{\min(|f(par)|, }{min(|f(par)|, } the objective's change over the
      variables' sizes to second order\eqn{)}{)}: neither a large
      constant in \code{fn} nor a variable of astronomical size makes a
      gain look small; the gain is confirmed at the parabola's minimum
      (one more evaluation), where a slope in the noise of differences
      promises what \code{fn} does not give;
    \item without a parabola (a slope along which the Lagrangian falls
      without bending up, or a bend below the rounding), where the value
      at the probe point lies no more than that tolerance lower (for a
      variable that a row of \code{A} involves, \eqn{10^{-5}}{1e-5});
    \item at an objective near 0 at its solution (at most a millionth of
      its decrease from the start, with the solver's own test): where its
      gain is at most \eqn{3 \cdot 10^{-8}}{3e-8} of that decrease and 0.9 of
      \eqn{|f(par)|}, and the gains of all variables add up to at most
      0.95 of \eqn{|f(par)|}: the gain of a degenerate minimum shrinks with
      \eqn{f}, its Newton steps do not, whereas a point short of a
      zero-residual optimum gains all of \eqn{f} along the variables.
  }
  The probe costs one evaluation of \code{fn} (and of \code{con}) per
  variable with a non-zero component, and one more per variable whose
  parabola's gain it confirms or that fails without a bend (a second look,
  a thousand times further, gives the size for the next run), at most
  \eqn{n + 1} in all; none where every component is 0. Past \eqn{n + 1}
  a gain is left unconfirmed (the variable fails), and a variable that
  fails without a bend takes that further move as its size. It runs only at an end that
  passed the first-order test. \code{kkt} gives \code{probe.gain} (the
  largest gain of a failing variable relative to the objective's size),
  \code{probe.step} (its Newton step relative to its size) and
  \code{probe.evaluations}; \code{NA} and 0 where the probe did not run.

  A point where the differences could not resolve the objective's gradient
  (\code{kkt["unresolved"]}: its values at \code{par} plus and minus the
  larger of the variable's size, its magnitude and a thousandth of the
  largest size show a first-order change that the differences missed), or
  where a row of \code{A} or a value of \code{con} reaches 1e20, the
  solver's stand-in for infinity (\code{kkt["infinite"]}), is no success.
  A Kuhn-Tucker end of the solver (0, 1, and 3, its relaxed test at a singular point) that fails the first-order test or
  the probe becomes -14 (or -15, where the gradient was not resolved); the
  run is then repeated (see \sQuote{Scaling}). A failed step-size
  selection (-2) at a point that passes both parts is a success (a run
  started at its solution ends so, and so does one at a zero-residual
  optimum), unless the solver's last direction promised a first-order
  decrease of the objective beyond \code{stationarity.tol0}. An end where
  the probe finds the objective falling along a variable without bending
  up, a million times its start value and its change over the variables'
  sizes below its start, becomes -11: descent without end.
}
\section{Termination codes}{
  Negative codes are failures, 0 to 7 regular ends (judged by
  \code{success}), 8 a stop by \code{callback}.
  \describe{
    \item{-15}{The solver's Kuhn-Tucker test held, but the differences of \code{fn} cannot resolve its gradient at \code{par}: its values at the difference points equal its value there up to rounding, while it changes to first order over the size of a variable. (The run is differenced once more with a larger \code{epsfcn} first, see \sQuote{Scaling}.) \emph{What to do:} Give \code{gr}; remove a large constant from \code{fn}; raise \code{epsfcn}.}
    \item{-14}{The solver's Kuhn-Tucker test, or its relaxed form of the ends 2 to 7, held in its (scaled) units, but \code{par} fails the test in the problem as it is written, or the probe found a step along one variable that still lowers the objective (\code{kkt["probe.gain"]}, \code{kkt["probe.step"]}; see \sQuote{Verdict}). \emph{What to do:} With a \code{parscale} or \code{fnscale} of the user: one that makes the gradient tiny hides it, change them or leave the scaling to \code{zefmin}. With \code{zefmin}'s own scales: give the variables' typical sizes as \code{parscale}, or start again from \code{par}.}
    \item{-13}{The equality constraints are inconsistent: the fixed variables and linear equalities contradict each other (found before the first step; the run still returns the point of least violation it reaches), or, after an end without progress at an infeasible point (-1, -2, -5, -7, -12), the linearizations of the equalities at the returned point contradict each other (dependent gradients, values that do not follow), as for \code{x1^2 + x2^2 = 1} beside \code{x1^2 + x2^2 = 2}. Replaces any other failure code. \emph{What to do:} Correct or remove the equalities that cannot hold together; for nonlinear ones, which may agree elsewhere, also try another start.}
    \item{-12}{No further progress at an infeasible point: a regular end (2 to 7) where the summed violation \code{upsi} is above the feasibility tolerance of the Kuhn-Tucker test, \eqn{(n + nlin + m) \cdot}{(n + nlin + m) *} \code{delmin}. \emph{What to do:} Try another start point; check that the constraints can hold together; give derivatives; rescale.}
    \item{-11}{The objective appears unbounded below: a variable without a bound on that side reached the solver's stand-in for infinity (\eqn{|x_i / parscale_i| \ge 10^{19}}{|x_i / parscale_i| >= 1e19}, in the scaled variables), or the verdict's probe found the objective, already a million times its size below its start, still falling along a variable without bending up (see \sQuote{Verdict}). \emph{What to do:} Check the model for a missing bound or constraint, or a sign error in \code{fn}.}
    \item{-10}{\code{con} (or its Jacobian) cannot be evaluated at the current point, or steps were cut short by points where it cannot be evaluated until progress stopped (then the message is \dQuote{constraint evaluation fails at the trial points of the step}). \emph{What to do:} Keep the solver in the domain of \code{con} with bounds; check \code{con.jac}.}
    \item{-9}{\code{fn} (or its gradient) cannot be evaluated at the current point, or steps were cut short by points where it cannot be evaluated until progress stopped (then the message is \dQuote{objective evaluation fails at the trial points of the step}). \emph{What to do:} Keep the solver in the domain of \code{fn} with bounds or constraints; check \code{gr}.}
    \item{-8}{The quadratic subproblem's working set is singular. \emph{What to do:} Remove redundant or dependent constraints; rescale variables and constraints.}
    \item{-7}{The quadratic subproblem seems infeasible. \emph{What to do:} Check that the constraints can hold together; start nearer to a feasible point.}
    \item{-6}{No descent direction from the subproblem. \emph{What to do:} Check the derivatives (\code{\link{zefmin_check_derivatives}}); rescale.}
    \item{-5}{The correction is small at an infeasible point. \emph{What to do:} The problem may have no feasible point near here: start elsewhere.}
    \item{-4}{The direction is not a descent direction. \emph{What to do:} Usually a wrong gradient or Jacobian: check them; otherwise rescale.}
    \item{-3}{More than \code{control$iterma} steps. \emph{What to do:} Raise \code{iterma}; give derivatives; rescale the problem.}
    \item{-2}{No acceptable step size. \emph{What to do:} Check the derivatives; with differences try \code{difftype = 3} or give \code{gr} and \code{con.jac}; rescale.}
    \item{-1}{The descent is negligible at an infeasible point. \emph{What to do:} A local minimum of the violation: start elsewhere, or check that the constraints can hold.}
    \item{0}{The Kuhn-Tucker conditions hold. \emph{What to do:} Success.}
    \item{1}{The Kuhn-Tucker conditions hold and the correction is small. \emph{What to do:} Success.}
    \item{2}{The descent is negligible at an (almost) feasible point. The verdict holds (\code{success} is \code{TRUE}); such an end that fails it is reported as -14 or -15, as are the ends 3 to 7. \emph{What to do:} Nothing.}
    \item{3}{The relaxed Kuhn-Tucker conditions hold at a singular point (dependent active gradients): the point is feasible within \code{delmin}, or the correction no longer moves it, and \code{par} passes the verdict (an end that fails it becomes -14). \emph{What to do:} Nothing; dependent active constraints may be redundant.}
    \item{4}{Very slow progress (singular or ill-conditioned problem, or differences too noisy). \emph{What to do:} Nothing; derivatives or better scales may make it faster.}
    \item{5}{\code{par} does not change any more (singular problem). \emph{What to do:} Nothing.}
    \item{6}{The correction is very small at an almost feasible but singular point. \emph{What to do:} Nothing; redundant constraints may be removed.}
    \item{7}{The merit function has not changed for \eqn{\max(n, 10)} steps. \emph{What to do:} Nothing.}
    \item{8}{\code{callback} returned \code{FALSE}.}
  }

  No code 0 to 7 is given at a point whose violation is above the
  feasibility tolerance, nor when a value at the returned point is not
  finite.

  After a failure \code{print} shows a hint, chosen by the code and by what
  the run had: it begins with the termination text in plain words (the
  solver's \dQuote{MAXIT}, \dQuote{[sigsm,sigla]} and
  \dQuote{KT-conditions} said out), then names the control value or
  argument to change (\code{iterma} for -3, with the steps taken;
  \code{nstep} for -2; \code{difftype}, \code{parscale}, \code{epsx},
  \code{epsfcn}, \code{fnscale}, or the bounds), or says that no control
  value helps. A run with derivatives of the user is sent to
  \code{\link{zefmin_check_derivatives}} for them; one on differences
  only is told to give \code{gr} (\code{con.jac}) or finer differences,
  never to check derivatives it does not have. An end at an infeasible
  point (-1, -5, -7, -12, and -2, -4, -6, -8 or a regular end that leaves
  a violation; after -3 besides the step limit) names the
  largest violated constraint (a bound, a row of \code{A} or a value of
  \code{con}, with its name), its value and bound, and the bound argument
  to loosen.
}
\seealso{\code{\link{zefmin_control}}, \code{\link{summary.zefmin}},
  \code{\link{plot.zefmin}}, \code{\link{zefmin_check_derivatives}}, and
  the vignette \code{vignette("zefmin", package = "Rudirod")}.}
\examples{
## Rosenbrock's function, unconstrained
fr <- function(x) 100 * (x[2] - x[1]^2)^2 + (1 - x[1])^2
grr <- function(x) c(-400 * x[1] * (x[2] - x[1]^2) - 2 * (1 - x[1]),
                     200 * (x[2] - x[1]^2))
res <- zefmin(c(-1.2, 1), fr, grr)
res
res$success
res$counts

## a linear equality and a nonlinear inequality: x1 + x2 = 1, x1^2 <= 0.5
res2 <- zefmin(c(a = 0, b = 0), function(x) sum((x - 2)^2),
               function(x) 2 * (x - 2),
               A = rbind(total = c(1, 1)), lin.lower = 1, lin.upper = 1,
               con = function(x) c(square = unname(x[1]^2)),
               con.jac = function(x) matrix(c(2 * x[1], 0), 1),
               con.upper = 0.5)
res2$multipliers
summary(res2)

## a line per step
invisible(zefmin(c(-1.2, 1), fr, grr, control = list(trace = 5)))

## watching the run: stop after step 3
zefmin(c(-1.2, 1), fr, grr,
       callback = function(info) info$steps < 3)$message
}
\keyword{optimize}
