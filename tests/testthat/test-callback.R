# The per-step callback: which steps it sees and how it stops a run.

# Records the step numbers the callback sees; answers with `answer(step)`.
watch <- function(answer = function(step) TRUE) {
  seen <- numeric(0)
  list(
    fun = function(info) {
      seen <<- c(seen, info$step.nr)
      answer(info$step.nr)
    },
    seen = function() seen
  )
}

rosen_eval <- function(v) {
  x <- v[-(1:2)]
  if (v[1] == 0) rosenbrock(x) else rosenbrock_gr(x)
}

test_that("the callback sees step 1 and every multiple of rep.freq", {
  for (freq in c(1L, 3L, 5L)) {
    w <- watch()
    res <- direct_call(c(-1.2, 1), rosen_eval, accfun = w$fun,
                       control = full_control(report = TRUE, rep.freq = freq))
    # The callback runs at the head of each step for the step before, so it
    # sees the steps before the last one, which ended the run (the final
    # list reports the last one).
    steps <- seq_len(res$step.nr - 1)
    expect_true(res$step.nr > 10)
    expect_identical(unique(w$seen()), as.double(steps[steps == 1 | steps %% freq == 0]),
                     info = freq)
  }
})

test_that("rep.freq 0 reports every step; report FALSE never calls back", {
  ev <- rosen_eval
  w0 <- watch()
  res <- direct_call(c(-1.2, 1), ev, accfun = w0$fun,
                     control = full_control(report = TRUE, rep.freq = 0L))
  expect_true(all(seq_len(res$step.nr - 1) %in% w0$seen()))
  wf <- watch()
  direct_call(c(-1.2, 1), ev, accfun = wf$fun,
              control = full_control(report = FALSE))
  expect_length(wf$seen(), 0L)
})

test_that("FALSE stops the run with code 8, NA lets it go on", {
  ev <- rosen_eval
  stop_at_4 <- watch(function(step) step < 4)
  res <- direct_call(c(-1.2, 1), ev, accfun = stop_at_4$fun,
                     control = full_control(report = TRUE))
  expect_identical(res$message,
                   paste0("user required termination", strrep(" ", 32)))
  # the list reports step 4, the last one completed
  expect_identical(res$step.nr, 4)
  expect_identical(max(stop_at_4$seen()), 4)
  go_on <- watch(function(step) NA)
  res_na <- direct_call(c(-1.2, 1), ev, accfun = go_on$fun,
                        control = full_control(report = TRUE))
  expect_false(grepl("user required", res_na$message))
  expect_error(direct_call(c(-1.2, 1), ev, accfun = function(info) logical(0),
                           control = full_control(report = TRUE)),
               "accfun must return TRUE (go on) or FALSE (stop)", fixed = TRUE)
})

test_that("the snapshot carries the step in the layout of the result", {
  snaps <- list()
  zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr, callback = function(info) {
    snaps[[length(snaps) + 1L]] <<- info
    TRUE
  })
  expect_true(length(snaps) > 1)
  s <- snaps[[2]]
  expect_named(s, c("par", "value", "steps", "message", "solver"))
  expect_identical(s$solver$quasi.newton.factor, rep(0, 4))
  expect_identical(s$message, "")
  expect_length(s$solver$multipliers, 4L)
  # Without a callback the run is the same, so the callback only watches.
  expect_equal(zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr)$par, c(1, 1),
               tolerance = 1e-5)
})
