# zefmin_multistart(): one problem solved by zefmin() from many start
# points. The starts run in futures, so the user's future::plan() decides
# where the solves run: one after another in this process, in local worker
# processes, on other machines or through a batch scheduler. The solver's
# state exists once per process, so solves can only run side by side in
# separate processes, which is what the future backends provide.

zefmin_multistart <- function(par, fn, gr = NULL, ..., nstart = 20L,
                              starts = NULL, lower = -Inf, upper = Inf,
                              A = NULL, lin.lower = -Inf, lin.upper = Inf,
                              con = NULL, con.jac = NULL, con.lower = -Inf,
                              con.upper = Inf, control = list(), seed = NULL,
                              cluster.tol = 1e-4, chunk.size = NULL) {
  if (!requireNamespace("future", quietly = TRUE))
    stop("zefmin_multistart() needs the package 'future' ",
         "(install.packages(\"future\"))", call. = FALSE)
  if (.Call(solve_running))
    stop("zefmin_multistart() must not be called from a function that a ",
         "running zefmin() calls", call. = FALSE)

  # ---- what the start design needs, checked by zefmin()'s own checks;
  # the rest of the problem is checked by zefmin() in every start, and a
  # problem that every start refuses ends in an error below.
  # (another optimiser's x0 or eval_f in place of par or fn: said first)
  if (...length() > 0L && (missing(par) || missing(fn) || !is.numeric(par) ||
                           !is.function(fn)))
    .refuse_habits(...names(), "zefmin_multistart")
  .check_par_and_functions(par, fn, gr, con, con.jac)
  # '...' reaches fn, gr, con and con.jac only, never zefmin()'s own
  # arguments: each start runs in a process of its own, where a callback or
  # report files of one name would serve no one
  dots <- list(...)
  .check_dots(dots, list(fn = fn, gr = gr, con = con, con.jac = con.jac),
              .own_arguments(zefmin_multistart), "zefmin_multistart",
              extra = .multistart_not_passed)
  n <- length(par)
  lo <- .expand_bound(lower, n, "lower", "variables")
  up <- .expand_bound(upper, n, "upper", "variables")
  .check_bound_pair(lo, up, "lower", "upper")
  ctrl <- .merge_control(control)
  # The user's variable scales (NULL without): the spread of the design and
  # the floor of the clustering distance.
  parscale <- .parscale_given(ctrl, n)
  if (!is.numeric(cluster.tol) || length(cluster.tol) != 1L ||
      !is.finite(cluster.tol) || cluster.tol < 0)
    stop("'cluster.tol' must be a non-negative number", call. = FALSE)

  # ---- the start points, drawn from `seed` with the user's random-number
  # state put back afterwards
  if (!is.null(starts)) {
    starts <- .check_starts(starts, n)
    if (!missing(nstart) && !identical(as.numeric(nstart), nrow(starts) + 1))
      stop(sprintf(paste("'nstart' (%s) must be the number of rows of",
                         "'starts' plus one for 'par' (%d), or left out"),
                   format(nstart), nrow(starts) + 1L), call. = FALSE)
    nstart <- nrow(starts) + 1L
  } else if (!is.numeric(nstart) || length(nstart) != 1L ||
             !is.finite(nstart) || nstart < 1 || nstart != round(nstart)) {
    stop(sprintf("'nstart' must be a whole number of at least 1, not %s",
                 .describe(nstart)), call. = FALSE)
  }
  .check_nstart_memory(nstart, n)
  nstart <- as.integer(nstart)
  if (is.null(seed)) {
    seed <- sample.int(.Machine$integer.max, 1L)
  } else if (!is.numeric(seed) || length(seed) != 1L || !is.finite(seed) ||
             seed != round(seed) || abs(seed) > .Machine$integer.max) {
    stop("'seed' must be NULL or a whole number", call. = FALSE)
  }
  seed <- as.integer(seed)
  user_seed <- .save_seed()
  on.exit(.restore_seed(user_seed), add = TRUE)
  set.seed(seed, kind = "L'Ecuyer-CMRG", normal.kind = "Inversion",
           sample.kind = "Rejection")
  stream <- get(".Random.seed", envir = globalenv())
  points <- if (is.null(starts)) {
    .multistart_design(par, nstart, lo, up, parscale)
  } else {
    rbind(as.double(par), starts)
  }
  dimnames(points) <- list(NULL, names(par))
  # One random-number stream per start, the streams after the design's: a
  # start's random numbers depend on the seed and its index only, whichever
  # backend runs it.
  seeds <- vector("list", nstart)
  for (i in seq_len(nstart)) {
    stream <- parallel::nextRNGStream(stream)
    seeds[[i]] <- stream
  }

  # ---- the solves, in chunks of starts, one future per chunk: by default
  # as many chunks as the backend has workers
  funs <- list(fn = fn, gr = gr, con = con, con.jac = con.jac, dots = dots)
  args <- c(list(lower = lower, upper = upper, A = A, lin.lower = lin.lower,
                 lin.upper = lin.upper, con.lower = con.lower,
                 con.upper = con.upper, control = control))
  if (is.null(chunk.size)) {
    workers <- future::nbrOfWorkers()
    chunk.size <- if (is.finite(workers))
      max(1, ceiling(nstart / (.chunks_per_worker * workers))) else 1
  } else if (!is.numeric(chunk.size) || length(chunk.size) != 1L ||
             !is.finite(chunk.size) || chunk.size < 1 ||
             chunk.size != round(chunk.size)) {
    stop("'chunk.size' must be NULL or a whole number of at least 1",
         call. = FALSE)
  }
  runs <- .run_starts(points, funs, args, seeds, chunk.size)

  .multistart_result(runs, points, seed, fnscale = ctrl$fnscale,
                     floor = .spread(par, parscale, "1"),
                     cluster.tol = cluster.tol)
}

# Arguments that zefmin() has and zefmin_multistart() does not pass on,
# with why.
.multistart_not_passed <- c(
  name = paste("zefmin_multistart() writes no report files (each start",
               "would write the same ones): solve one start with zefmin()",
               "and 'name'"),
  callback = paste("zefmin_multistart() has no callback (its starts run in",
                   "processes of their own): watch one start with zefmin()",
                   "and 'callback'"),
  hessian = "write control = list(hessian = TRUE)")

# The user's functions with the arguments of '...' bound to them, so that
# these reach the functions, not zefmin()'s own arguments of the same name.
.bind_dots <- function(funs, dots) {
  if (length(dots) == 0L) return(funs)
  lapply(funs, function(f) {
    if (is.null(f)) return(NULL)
    force(f)
    function(x) do.call(f, c(list(x), dots))
  })
}

# Memory that a multistart keeps per start besides the problem's own:
# start and end points, random-number stream, table row, and a result with
# its history (some 20 kB at n = 2) and its n x n matrices; and the most
# that nstart may take in all.
.multistart_bytes_per_start <- function(n) 2e4 + 64 * n + 16 * n^2
.multistart_bytes_max <- 4e9

# Refuses a number of starts whose points, streams and results would not
# fit into .multistart_bytes_max, before anything is allocated.
.check_nstart_memory <- function(nstart, n) {
  per <- .multistart_bytes_per_start(n)
  if (nstart * per <= .multistart_bytes_max) return(invisible(NULL))
  stop(sprintf(paste("'nstart' = %s would take about %s (about %s a start",
                     "for its start point, random-number stream and result,",
                     "at n = %d), more than the %s that zefmin_multistart()",
                     "allows: at most %d starts fit; run more in batches",
                     "with other seeds"),
               format(nstart), .bytes_text(nstart * per), .bytes_text(per), n,
               .bytes_text(.multistart_bytes_max),
               as.integer(floor(.multistart_bytes_max / per))),
       call. = FALSE)
}

.bytes_text <- function(b) {
  units <- c("bytes", "kB", "MB", "GB", "TB", "PB", "EB")
  k <- max(0L, min(length(units) - 1L, floor(log10(max(b, 1)) / 3)))
  sprintf("%s %s", format(signif(b / 1000^k, 3)), units[k + 1L])
}

# Runs one zefmin() per row of `points` and returns per start the list the
# worker sent back (result or error, warnings, time). The starts go to the
# futures in chunks of `chunk` consecutive starts: each future costs round
# trips to its worker (one per global variable, one for the packages, one
# to clean up), which for short solves weigh as much as the solves. Start i
# uses the random-number stream seeds[[i]], whichever chunk and backend run
# it. The futures are created one by one: with all workers busy, creating
# the next one waits for a free worker. A future that fails by itself
# becomes the error of each of its starts; the other futures' starts are
# kept. A worker that died (FutureError) stays in the backend's cluster and
# takes every later future sent to it: after the round the workers are
# started anew where the backend allows (.renew_workers()), and the chunks
# that never reached a worker run once more on the new ones. The chunk that
# was running when its worker died is not run again (it may be what killed
# the worker).
.run_starts <- function(points, funs, args, seeds, chunk) {
  k <- nrow(points)
  progress <- if (requireNamespace("progressr", quietly = TRUE))
    progressr::progressor(steps = k)
  # `caller` tells .solve_start whether it runs in the calling process
  job <- c(funs, list(args = args, progress = progress,
                      caller = Sys.getpid()))
  # The variables that the user's functions use are looked up once, with
  # the functions as variables of their own (the lookup does not look into
  # lists); what the futures get is these and the one list `.zefmin_job`,
  # since every global costs a round trip to the worker. The names are
  # ones that the user's variables do not have.
  own <- paste0(".zefmin_", names(job))
  env <- list2env(stats::setNames(job, own), parent = globalenv())
  found <- future::getGlobalsAndPackages(
    as.call(c(quote(list), lapply(own, as.name))), envir = env)
  # Rudirod itself comes along with .solve_chunk, a function of its
  # namespace, which the worker loads when it reads the function.
  job$solve_chunk <- .solve_chunk
  globals <- c(list(.zefmin_job = job),
               found$globals[setdiff(names(found$globals), own)])
  chunks <- split(seq_len(k), ceiling(seq_len(k) / chunk))
  failed <- function(e, i) {
    rep(list(list(error = paste("the future of this start failed:",
                                conditionMessage(e)), time = NA_real_)),
        length(i))
  }
  launch <- function(i) {
    expr <- bquote(.zefmin_job$solve_chunk(.(points[i, , drop = FALSE]),
                                           .(seeds[i]), .zefmin_job))
    tryCatch(
      future::future(expr, substitute = FALSE, envir = env, globals = globals,
                     packages = found$packages, seed = seeds[[i[1L]]],
                     label = if (length(i) == 1L) sprintf("start %d", i)
                             else sprintf("starts %d-%d", i[1L], i[length(i)])),
      error = function(e) e)
  }
  runs <- vector("list", length(chunks))
  # per chunk: its future failed by itself (FutureError); failed so before
  # it reached a worker; ran again on started-anew workers
  broken <- unsent <- again <- logical(length(chunks))
  todo <- seq_along(chunks)
  renewed <- NULL
  for (round in 1:2) {
    futures <- lapply(chunks[todo], launch)
    for (j in seq_along(todo)) {
      c <- todo[j]
      f <- futures[[j]]
      again[c] <- round > 1L
      if (!inherits(f, "Future")) {
        broken[c] <- unsent[c] <- inherits(f, "FutureError")
        runs[[c]] <- failed(f, chunks[[c]])
        next
      }
      unsent[c] <- broken[c] <- FALSE
      runs[[c]] <- tryCatch(future::value(f), error = function(e) {
        broken[c] <<- inherits(e, "FutureError")
        failed(e, chunks[[c]])
      })
    }
    if (!any(broken[todo])) break
    renewed <- .renew_workers()
    todo <- which(unsent)
    if (!isTRUE(renewed) || length(todo) == 0L) break
  }
  if (!is.null(renewed)) {
    lost <- sum(lengths(chunks[broken]))
    rerun <- sum(lengths(chunks[again & !broken]))
    warning(paste0(
      if (lost > 0L) sprintf(paste("a worker of the future plan died or",
                                   "failed during zefmin_multistart(): %d",
                                   "of %d starts got no result (the error",
                                   "column of $starts says why)"), lost, k)
      else "a worker of the future plan had died",
      if (isTRUE(renewed)) "; the plan's workers were started anew"
      else if (isFALSE(renewed))
        paste("; the plan's workers could not be started anew: set the",
              "plan again (future::plan()) before the next call"),
      if (rerun > 0L) sprintf(paste("; %d start%s that had not reached a",
                                    "worker ran on the new ones"), rerun,
                              if (rerun == 1L) "" else "s")),
      call. = FALSE)
  }
  unlist(runs, recursive = FALSE, use.names = FALSE)
}

# Starts the workers of the current future plan anew after one of them
# died: a dead worker stays in a multisession or cluster backend's cluster,
# where it takes every later future sent to it. Setting the same plan again
# stops the old workers and launches new ones. TRUE when this was done, NA
# where no worker outlives its future (multicore, sequential), FALSE where
# it cannot be done: a cluster of the user's own (plan(cluster, workers =
# cl)), which the plan cannot start anew, or a plan that refused.
.renew_workers <- function() {
  strategy <- future::plan("next")
  if (!inherits(strategy, "cluster")) return(NA)
  workers <- formals(strategy)$workers
  if (inherits(workers, "cluster")) return(FALSE)
  stack <- future::plan("list")
  tryCatch({
    future::plan(stack, substitute = FALSE)
    TRUE
  }, error = function(e) FALSE)
}

# The starts of one chunk, one after another in the future's process, each
# with its own random-number stream (the future framework puts the
# process's random-number state back afterwards).
.solve_chunk <- function(points, seeds, job) {
  lapply(seq_len(nrow(points)), function(j) {
    assign(".Random.seed", seeds[[j]], envir = globalenv())
    .solve_start(points[j, ], job)
  })
}

# One start, as a future evaluates it: zefmin() with every error and
# warning caught, so that nothing a start does can end the others. The
# warnings are sent back and given once each by the calling process.
.solve_start <- function(x0, job) {
  warnings <- character(0)
  t0 <- proc.time()[["elapsed"]]
  f <- .bind_dots(job[c("fn", "gr", "con", "con.jac")], job$dots)
  call <- c(list(par = x0, fn = f$fn, gr = f$gr), job$args,
            list(con = f$con, con.jac = f$con.jac))
  solve <- function() list(result = do.call(zefmin, call))
  caught <- function(e) list(error = conditionMessage(e))
  out <- withCallingHandlers(
    if (identical(Sys.getpid(), job$caller)) {
      # In the calling process (plan(sequential)) an interrupt is the
      # user's and ends the whole multistart, as does a jump to the top
      # level (a browser's Q).
      tryCatch(solve(), error = caught)
    } else {
      # In a worker, whatever ends the solve ends this start only: an
      # interrupt, or a stop() of a condition that is not an error or an
      # invokeRestart("abort") (both jump to the innermost "abort"
      # restart). Left to the worker, these end its task without an answer
      # and the caller waits for one forever.
      withRestarts(
        tryCatch(solve(), error = caught,
                 interrupt = function(e) list(error = paste(
                   "the solve was interrupted (an interrupt in the worker",
                   "process of this start)"))),
        abort = function() list(error = paste(
          "the solve ended without a result or an error: fn, gr, con or",
          "con.jac left it by a condition that is not an error or a jump",
          "to the top level")))
    },
    warning = function(w) {
      warnings <<- c(warnings, conditionMessage(w))
      invokeRestart("muffleWarning")
    })
  out$time <- proc.time()[["elapsed"]] - t0
  out$warnings <- warnings
  if (!is.null(job$progress)) job$progress()
  out
}

# Futures per worker of the backend when the chunk size is not given. One:
# the round trips of a future cost a multisession backend tens of
# milliseconds, more than an uneven split of the starts loses.
.chunks_per_worker <- 1

# The start points: `par` first, then nstart - 1 points of a Latin
# hypercube (each variable's range cut into nstart - 1 equal strata, each
# stratum taken by one point at a uniform place in it, the strata of the
# variables paired by random permutations). A variable's range is its
# bounds where both are finite; a missing bound is replaced by the point
# one spread away from `par` (moved into the bounds) on that side, the
# spread being `parscale` (control$parscale) or else max(1, |par_i|). Uses
# the current random-number stream.
.multistart_design <- function(par, nstart, lower, upper, parscale = NULL) {
  n <- length(par)
  par <- as.double(par)
  k <- as.integer(nstart) - 1L
  if (k == 0L) return(matrix(par, 1L, n))
  lower[is.na(lower)] <- -Inf
  upper[is.na(upper)] <- Inf
  centre <- pmin(pmax(par, lower), upper)
  s <- .spread(par, parscale)
  a <- ifelse(is.finite(lower), lower, centre - s)
  b <- ifelse(is.finite(upper), upper, centre + s)
  u <- vapply(seq_len(n), function(j) (sample.int(k) - stats::runif(k)) / k,
              numeric(k))
  u <- matrix(u, k, n)
  rbind(par, sweep(sweep(u, 2L, b - a, `*`), 2L, a, `+`), deparse.level = 0L)
}

# The spread of each variable where a bound is missing: control$parscale
# when given, else max(1, |par_i|); with floor = "1", parscale or 1 (the
# floor of the clustering distance).
.spread <- function(par, parscale, floor = c("par", "1")) {
  n <- length(par)
  if (!is.null(parscale)) return(rep_len(as.double(parscale), n))
  if (match.arg(floor) == "1") rep(1, n) else pmax(1, abs(as.double(par)))
}

# User-given starts: a numeric matrix (or data frame) with one row per
# start and one column per variable; a vector is one start, or for one
# variable one start per value.
.check_starts <- function(starts, n) {
  if (is.data.frame(starts)) starts <- as.matrix(starts)
  if (is.numeric(starts) && !is.matrix(starts)) {
    if (n == 1L) starts <- matrix(starts, ncol = 1L)
    else if (length(starts) == n) starts <- matrix(starts, nrow = 1L)
  }
  if (!is.numeric(starts) || !is.matrix(starts) || ncol(starts) != n ||
      nrow(starts) == 0L)
    stop(sprintf(paste("'starts' must be a numeric matrix with %d column%s",
                       "(one per variable) and one row per start"),
                 n, if (n == 1L) "" else "s"), call. = FALSE)
  if (!all(is.finite(starts)))
    stop("'starts' must hold finite values only", call. = FALSE)
  unname(matrix(as.double(starts), nrow(starts), n))
}

# The random-number state of the user's session, and putting it back: the
# seed, or when the session has none yet, the kinds of generator (which a
# seed of another kind would otherwise leave behind).
.save_seed <- function() {
  list(seed = if (exists(".Random.seed", envir = globalenv(),
                         inherits = FALSE))
         get(".Random.seed", envir = globalenv(), inherits = FALSE),
       kind = RNGkind())
}
.restore_seed <- function(saved) {
  if (is.null(saved$seed)) {
    RNGkind(saved$kind[1L], saved$kind[2L], saved$kind[3L])
    if (exists(".Random.seed", envir = globalenv(), inherits = FALSE))
      rm(".Random.seed", envir = globalenv())
  } else {
    assign(".Random.seed", saved$seed, envir = globalenv())
  }
  invisible(NULL)
}

# The multistart result from the starts' runs: the best run's zefmin result
# with the table of all starts and the distinct local solutions.
.multistart_result <- function(runs, points, seed, fnscale, floor,
                               cluster.tol) {
  k <- length(runs)
  has <- vapply(runs, function(r) !is.null(r$result), NA)
  res <- lapply(runs, `[[`, "result")
  pick <- function(f, na) vapply(seq_len(k), function(i)
    if (has[i]) f(res[[i]]) else na, na)
  # the solver's counters by name, one column per start
  kinds <- c("function", "gradient", "constraints", "jacobian")
  counts <- vapply(seq_len(k), function(i)
    if (has[i]) as.double(res[[i]]$counts[kinds]) else rep(NA_real_, 4L),
    stats::setNames(numeric(4L), kinds))
  error <- vapply(runs, function(r)
    if (is.null(r$error)) NA_character_ else r$error, "")
  table <- data.frame(
    start = seq_len(k),
    value = pick(function(r) as.double(r$value), NA_real_),
    code = pick(function(r) as.integer(r$convergence), NA_integer_),
    success = pick(function(r) isTRUE(r$success), FALSE),
    violation = pick(.violation, NA_real_),
    steps = pick(function(r) as.integer(r$steps), NA_integer_),
    n.fn = as.integer(counts["function", ]),
    n.gr = as.integer(counts["gradient", ]),
    n.con = as.integer(counts["constraints", ]),
    n.jac = as.integer(counts["jacobian", ]),
    time = vapply(runs, function(r) as.double(r$time), 0),
    solution = NA_integer_,
    error = error, stringsAsFactors = FALSE)
  for (w in unique(unlist(lapply(runs, `[[`, "warnings"))))
    warning(w, call. = FALSE)

  if (!any(has)) {
    first <- which(!is.na(error))[1L]
    stop(structure(class = c("zefmin_multistart_error", "error", "condition"),
                   list(message = sprintf(paste("no start of zefmin_multistart()",
                                                "gave a result; start %d: %s"),
                                          first, error[first]),
                        call = NULL, starts = table)))
  }

  # The successful ends grouped into distinct local solutions. Best: the
  # solution of least objective (in the direction of fnscale), in the start
  # of least violation among those that ended there, where the objective
  # values differ only by the solver's accuracy (an objective-only choice
  # would take the start that used the feasibility tolerance the most).
  # Without a success: the run of least violation and then least objective,
  # violations of ends that the verdict takes for feasible (judged relative
  # to the sizes of the constraints, see ?zefmin) counting as none. Ties go
  # to the earlier start.
  f <- table$value / fnscale
  f[!is.finite(f)] <- Inf
  ok <- which(table$success)
  ends <- matrix(NA_real_, k, ncol(points), dimnames = dimnames(points))
  for (i in which(has)) ends[i, ] <- res[[i]]$par
  cl <- .cluster_solutions(ends, f, table$violation, ok, floor, cluster.tol)
  if (length(ok) > 0L) {
    best <- cl$head[1L]
  } else {
    cand <- which(has)
    measure <- function(r, what) {
      v <- r$kkt[what]
      if (is.null(v) || is.na(v)) Inf else as.double(v)
    }
    feasible <- vapply(res[cand], measure, 0, what = "violation") <=
      vapply(res[cand], measure, 0, what = "violation.tol")
    v <- table$violation[cand]
    v[feasible] <- 0
    best <- cand[order(v, f[cand])][1L]
  }
  table$solution[ok] <- cl$member
  solutions <- data.frame(solution = seq_along(cl$head),
                          value = table$value[cl$head],
                          violation = table$violation[cl$head],
                          starts = tabulate(cl$member, length(cl$head)),
                          start = cl$head)
  x <- ends[cl$head, , drop = FALSE]
  colnames(x) <- if (is.null(colnames(ends))) paste0("x", seq_len(ncol(x)))
                 else colnames(ends)
  solutions <- cbind(solutions, as.data.frame(x))

  out <- res[[best]]
  out$start <- best
  out$starts <- table
  out$solutions <- solutions
  out$points <- list(start = points, end = ends)
  out$seed <- seed
  class(out) <- c("zefmin_multistart", class(out))
  out
}

# The distinct local solutions among the successful starts `ok`: in order of
# objective, each end point joins the nearest solution found so far that
# lies within `tol` of its first point and otherwise starts a new one. The
# distance of x and y is max_i |x_i - y_i| / max(floor_i, |x_i|, |y_i|):
# relative, with a floor of control$parscale or 1 for variables near zero.
# Each solution is represented by its start of least violation, then least
# objective; the solutions are numbered in the order of these starts'
# objective values. Returns the representing starts and each start's
# solution.
.cluster_solutions <- function(ends, f, violation, ok, floor, tol) {
  first <- integer(0)
  member <- integer(length(ok))
  for (i in ok[order(f[ok])]) {
    x <- ends[i, ]
    d <- vapply(first, function(h) {
      y <- ends[h, ]
      max(abs(x - y) / pmax(floor, abs(x), abs(y)))
    }, 0)
    j <- if (length(d) > 0L && min(d) <= tol) which.min(d) else {
      first <- c(first, i)
      length(first)
    }
    member[match(i, ok)] <- j
  }
  head <- vapply(seq_along(first), function(j) {
    m <- ok[member == j]
    m[order(violation[m], f[m])][1L]
  }, 0L)
  rank <- order(f[head], head)
  list(head = head[rank], member = match(member, rank))
}

print.zefmin_multistart <- function(x, digits = max(3L, getOption("digits") - 3L),
                                    ...) {
  s <- x$starts
  cat(sprintf(paste("zefmin_multistart: %d start%s, %d successful, %d with",
                    "an error; %d distinct local solution%s; best from",
                    "start %d\n"),
              nrow(s), if (nrow(s) == 1L) "" else "s", sum(s$success),
              sum(!is.na(s$error)), nrow(x$solutions),
              if (nrow(x$solutions) == 1L) "" else "s", x$start))
  NextMethod()
}
