\name{Rudirod-package}
\alias{Rudirod-package}
\alias{Rudirod}
\docType{package}
\title{Sequential Quadratic Programming for Smooth Constrained Minimisation}
\description{
  \code{\link{zefmin}} minimises a smooth function subject to bounds on the
  variables, linear and nonlinear constraints by an SQP method;
  \code{\link{zefmin_control}} lists its control values.
}
\keyword{package}
