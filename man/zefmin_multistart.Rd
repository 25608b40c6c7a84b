\name{zefmin_multistart}
\alias{zefmin_multistart}
\alias{print.zefmin_multistart}
\title{Solve from Many Start Points, Side by Side through the Future Framework}
\description{
  Solves one problem with \code{\link{zefmin}} from many start points and
  returns the best solution found, a table of all starts and the distinct
  local solutions. \code{zefmin} finds a local solution; starting it from
  many points is the simple way to a global one. The starts run in futures
  (package \pkg{future}), so \code{future::plan()} decides where: one after
  another in this R session, in local worker processes, on other machines
  or as jobs of a batch scheduler.
}
\usage{
zefmin_multistart(par, fn, gr = NULL, ..., nstart = 20L, starts = NULL,
                  lower = -Inf, upper = Inf, A = NULL, lin.lower = -Inf,
                  lin.upper = Inf, con = NULL, con.jac = NULL,
                  con.lower = -Inf, con.upper = Inf, control = list(),
                  seed = NULL, cluster.tol = 1e-4, chunk.size = NULL)

\method{print}{zefmin_multistart}(x, digits = max(3L, getOption("digits") - 3L), ...)
}
\arguments{
  \item{par}{the first start point, a numeric vector of finite values; its
    names name the variables, as for \code{\link{zefmin}}.}
  \item{fn, gr, lower, upper, A, lin.lower, lin.upper, con, con.jac,
    con.lower, con.upper, control}{the problem, as for
    \code{\link{zefmin}}; every start solves it with these.}
  \item{...}{further arguments passed to \code{fn}, \code{gr}, \code{con}
    and \code{con.jac}, checked against their arguments as by
    \code{\link{zefmin}}; they reach only these functions, never
    \code{zefmin}'s own arguments: a \code{name} or \code{callback} here
    goes to the functions that take one, and is an error otherwise
    (\code{zefmin_multistart} writes no report files and has no callback,
    since its starts run in processes of their own). The arguments after
    \code{...} must be named in full.}
  \item{nstart}{the number of starts, \code{par} included: a whole number
    of at least 1. Left out when \code{starts} is given. The starts' points,
    random-number streams and results may take at most 4 GB (about
    \eqn{2 \cdot 10^4 + 64 n + 16 n^2}{2e4 + 64 n + 16 n^2} bytes a start);
    a larger \code{nstart} is an error, before anything is allocated, that
    says how much it would take and how many starts fit.}
  \item{starts}{\code{NULL} (the starts are generated, see Details) or the
    start points after \code{par}: a numeric matrix (or data frame) with
    one row per start and one column per variable; a vector of length
    \eqn{n} is one start (with one variable, a vector holds one start per
    value).}
  \item{seed}{a whole number that fixes the start design and the random
    numbers of every start; \code{NULL} draws one from the session's
    random-number stream (kept in the result as \code{seed}).}
  \item{cluster.tol}{the largest distance (see Details) at which two end
    points count as the same local solution.}
  \item{chunk.size}{the number of starts per future; \code{NULL} splits the
    starts into as many chunks as the backend has workers
    (\code{future::nbrOfWorkers()}), one start per future for a backend
    with unlimited workers.}
  \item{x}{a \code{"zefmin_multistart"} result.}
  \item{digits}{number of significant digits to print.}
}
\details{
  \strong{Start points.} \code{par} is always the first start; the next
  ones are \code{starts} or a space-filling design of \code{nstart - 1}
  points, a Latin hypercube: the range of every variable is cut into
  \code{nstart - 1} strata of equal width, every stratum holds one start
  at a uniformly drawn place in it, and random permutations pair the
  strata of the variables. A variable's range is its bounds where both
  are finite. Where a bound is missing, the range ends one spread away
  from \code{par} (moved into its bounds) on that side; the spread is
  \code{control$parscale} when given, otherwise \eqn{\max(1, |par_i|)}{max(1, |par_i|)}.
  So a free variable ranges over \eqn{par_i \pm \max(1, |par_i|)}{par_i +- max(1, |par_i|)},
  and one with only a lower bound \eqn{l_i} over
  \eqn{[l_i, par_i + \max(1, |par_i|)]}{[l_i, par_i + max(1, |par_i|)]}.
  Starts need not be feasible for the linear and nonlinear constraints:
  \code{zefmin} starts infeasible points with its feasibility phase.

  \strong{Random numbers.} The design is drawn in the calling session, with
  the generator \code{"L'Ecuyer-CMRG"} seeded by \code{seed}; every start
  then has its own stream of that generator, determined by \code{seed} and
  its index alone. So a run gives the same result on every backend, with
  any number of workers and any \code{chunk.size} (the times aside), also
  when \code{fn} draws random numbers. The session's random-number state
  (and kind) is put back afterwards; with \code{seed = NULL} it has moved on
  by the one draw that picked the seed.

  \strong{Where the starts run.} Every chunk of starts is one future; each
  start in it is one \code{zefmin} call with its errors and warnings caught
  inside the future, so nothing a start does ends the others; each distinct
  warning of the starts is given once by the call. The solver's
  state exists once per process, so solves can only run side by side in
  separate processes: choose a backend before the call, e.g.
  \code{future::plan(future::multisession, workers = 8)} for eight local
  worker processes; the default \code{plan(sequential)} runs the starts one
  after another in this session. The variables that \code{fn} and the
  other functions use are found and sent along by the future framework;
  Rudirod must be installed where the workers run. On a cluster with a
  batch scheduler, the backend of package \pkg{future.batchtools} sends
  each future to the scheduler as one job, e.g.
  \code{future::plan(future.batchtools::batchtools_slurm, template = "slurm.tmpl")}
  with a \pkg{batchtools} template for the site's scheduler (Slurm, SGE,
  LSF, OpenLava, TORQUE); there \code{chunk.size} sets the starts per job.

  In a worker process, whatever ends a start's solve ends that start only
  and becomes its error: an error, an interrupt (\code{"the solve was
  interrupted ..."}), a \code{stop()} of a condition that is not an error
  or a jump to the top level (\code{"the solve ended without a result or
  an error ..."}). In this session itself (\code{plan(sequential)}) an
  interrupt or a jump to the top level ends the whole call, as the user
  asked.

  A future that fails by itself, for example because its worker process
  died, becomes the error of each of its starts (\code{"the future of this
  start failed: ..."}); the other futures' starts are kept, and every start
  has its row. A dead worker of a \code{multisession} or \code{cluster}
  backend would take every later future sent to it; after such a failure
  the call sets the same plan again, which starts its workers anew, runs
  the starts that had not reached a worker once more on the new ones (not
  the ones that were running when their worker died: one of them may have
  killed it), and warns with the number of starts that got no result. A
  cluster made by the user (\code{plan(cluster, workers = cl)}) cannot be
  started anew by the plan: the warning then says to set the plan again
  before the next call.

  The local and cluster backends (\code{multisession}, \code{cluster}) talk
  to their workers over sockets, and each future takes a few round trips.
  Set \code{options(socketOptions = "no-delay")} before \code{plan()} starts
  the workers: without it, each round trip can wait tens of milliseconds
  for the worker's delayed acknowledgement, which costs most when the
  starts are short.

  \strong{Progress.} Every finished start reports one step through package
  \pkg{progressr} when it is installed: wrap the call in
  \code{progressr::with_progress()} or set \code{progressr::handlers(global
  = TRUE)} to see it. Without a handler nothing is printed.

  \strong{The best start and the distinct solutions.} The successful ends
  (\code{success} of their \code{zefmin} results) are grouped into local
  solutions: in the order of their objective values, each end joins the
  nearest solution so far whose first end lies within \code{cluster.tol}
  and otherwise starts a new one. The distance of end points \eqn{x} and
  \eqn{y} is \eqn{\max_i |x_i - y_i| / \max(s_i, |x_i|, |y_i|)}{max_i |x_i - y_i| / max(s_i, |x_i|, |y_i|)},
  relative, with \eqn{s_i} \code{control$parscale} when given and 1
  otherwise, so that it is absolute for variables near zero. A solution is
  represented by the start of least constraint violation that ended there
  (then of least objective): its objective values differ only by the
  solver's accuracy, and the lowest would be the start that used the
  feasibility tolerance the most. The best start is the representative of
  least objective (of highest for \code{control$fnscale < 0}).

  When no start succeeds, the best is the start of least violation and
  then least objective, violations within the solver's feasibility
  tolerance (\code{kkt["delmin"]}) counting as none; its \code{success} is
  \code{FALSE}. When no start gives a result at all (each one an error, as
  for a problem that \code{zefmin} refuses), the call ends in an error of
  class \code{"zefmin_multistart_error"} that names the first start's
  error and carries the table of starts as \code{starts}.

  The violation is the largest violation of a bound or constraint, the
  measure that \code{print} shows as \dQuote{largest constraint violation}.
}
\value{
  The \code{zefmin} result of the best start (see \code{\link{zefmin}}),
  of class \code{c("zefmin_multistart", "zefmin")}, so \code{summary()} and
  \code{plot()} show that solve, with these elements added:
  \item{start}{the index of the best start.}
  \item{starts}{a data frame with one row per start: \code{start} (its
    index), \code{value} (the objective at its end), \code{code} (the
    termination code), \code{success} (the verdict), \code{violation},
    \code{steps}, the evaluation counts \code{n.fn}, \code{n.gr},
    \code{n.con}, \code{n.jac}, \code{time} (seconds of elapsed time of the
    solve where it ran), \code{solution} (the row of \code{solutions} it
    ended in, \code{NA} without success) and \code{error} (the error
    message, \code{NA} for a start that gave a result). A start with an
    error has \code{NA} for the values of its solve.}
  \item{solutions}{a data frame of the distinct local solutions, best
    first: \code{solution}, \code{value}, \code{violation}, \code{starts}
    (how many starts ended there), \code{start} (the representing start)
    and one column per variable with its end point.}
  \item{points}{a list of two matrices with one row per start:
    \code{start}, the start points, and \code{end}, the end points
    (\code{NA} for a start with an error).}
  \item{seed}{the seed of the design and of the random-number streams.}
}
\seealso{\code{\link{zefmin}}; \code{future::plan()} for the backends;
  the vignette \code{vignette("zefmin", package = "Rudirod")}, section
  \dQuote{Many starts}.}
\examples{
if (requireNamespace("future", quietly = TRUE)) {
  ## two local minima in x1, near -1.04 and near 0.96
  fn <- function(x) (x[1]^2 - 1)^2 + 0.3 * x[1] + (x[2] - 0.5)^2
  zefmin(c(1, 0), fn, lower = -2, upper = 2)$par      # the upper one
  res <- zefmin_multistart(c(1, 0), fn, lower = -2, upper = 2,
                           nstart = 10, seed = 1)
  res                 # the lower one, found from other starts
  res$solutions
  head(res$starts)

  ## the same run in two local worker processes: the same result
  \dontrun{
  options(socketOptions = "no-delay")
  future::plan(future::multisession, workers = 2)
  res2 <- zefmin_multistart(c(1, 0), fn, lower = -2, upper = 2,
                            nstart = 10, seed = 1)
  future::plan(future::sequential)
  }
}
}
