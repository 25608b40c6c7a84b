\name{zefmin_lme4}
\alias{zefmin_lme4}
\title{zefmin as the Optimizer of lme4's Mixed Models}
\description{
  An optimizer with \pkg{lme4}'s interface (see \code{?lmerControl} and
  \code{?nloptwrap} in \pkg{lme4}): \code{lmerControl(optimizer =
  zefmin_lme4)} and \code{glmerControl(optimizer = zefmin_lme4)} fit the
  model with \code{\link{zefmin}}. The deviance functions of generalized
  models fail at points far from the solution (\code{"PIRLS loop resulted
  in NaN value"}, \code{"Downdated VtV is not positive definite"}); such an
  error at a trial point is a failed evaluation, as a value \code{NaN}:
  the step is shortened.
}
\usage{
zefmin_lme4(par, fn, lower, upper, control = list(), ...)
}
\arguments{
  \item{par}{the start point (lme4's \code{theta}, and for
    \code{glmer}'s second stage \code{theta} and the fixed effects).}
  \item{fn}{the deviance, a function of the point.}
  \item{lower, upper}{the bounds (0 for the diagonal of the relative
    covariance factors).}
  \item{control}{zefmin's control list (\code{\link{zefmin_control}}):
    \code{optCtrl} of \code{lmerControl} and \code{glmerControl} arrives
    here. Its \code{errors.as.nan} is \code{TRUE} unless given.}
  \item{...}{accepted for further arguments of lme4's call; not passed to
    \code{fn}.}
}
\value{
  The list that lme4 reads:
  \item{par}{the point found.}
  \item{fval}{the deviance there.}
  \item{feval}{the calls of \code{fn}.}
  \item{conv}{\code{0} for a success, otherwise \code{optim}'s codes as
    \code{\link{zefmin_optim}} gives them (1 for the step limit, 52 for a
    failure); lme4 warns of a code other than 0.}
  \item{message}{zefmin's termination text; where errors of \code{fn} were
    taken as failed evaluations, it ends with their number and the last
    one's message in parentheses.}
}
\seealso{\code{\link{zefmin}}, \code{\link{zefmin_optim}}.}
\examples{
if (requireNamespace("lme4", quietly = TRUE)) {
  fit <- lme4::lmer(Reaction ~ Days + (Days | Subject), lme4::sleepstudy,
                    control = lme4::lmerControl(optimizer = zefmin_lme4))
  fit@optinfo$message
}
}
