# Report files: their names, their banner and what the binding hands to them.

sq <- function(x) sum((x - 2)^2)
sq_gr <- function(x) 2 * (x - 2)

test_that("the base name has 8 characters from the first word of the name", {
  cases <- list(
    c("  my-test problem", "myxtestx"),
    c("quadprog12", "quadprog"),
    c("a b", "axxxxxxx"),
    c("", "xxxxxxxx"),
    c("    ", "xxxxxxxx")
  )
  for (cs in cases) {
    in_temp_dir({
      zefmin(1, sq, sq_gr, name = cs[1])
      expect_setequal(list.files(), paste0(cs[2], c(".mes", ".pro")))
    })
  }
})

test_that("both files begin with the same three banner lines naming the problem", {
  long <- paste0(strrep("abcdefghij", 4), "klmno")   # 45 characters
  for (nm in c("  my-test problem", long)) {
    in_temp_dir({
      zefmin(1, sq, sq_gr, name = nm)
      base <- list.files(pattern = "[.]pro$")
      pro <- readLines(base)
      mes <- readLines(sub("pro$", "mes", base))
      expect_identical(mes[1:3], pro[1:3])
      expect_match(pro[2], "[0-9]{4}$")
      expect_identical(pro[3], substr(nm, 1, 40))
    })
  }
})

test_that("no files without a name, with silent, or with silent missing", {
  in_temp_dir({
    zefmin(1, sq, sq_gr)
    zefmin(1, sq, sq_gr, name = "quiet", control = list(silent = TRUE))
    ctl <- full_control()
    ctl$silent <- NULL
    direct_call(1, quadratic_eval(2), nofiles = FALSE, name = "nosilent",
                control = ctl)
    expect_length(list.files(), 0L)
    # nofiles wins over the name passed along with it.
    direct_call(1, quadratic_eval(2), nofiles = TRUE, name = "named")
    expect_length(list.files(), 0L)
  })
})

test_that("a start value outside its bounds is reported as message 13", {
  in_temp_dir({
    zefmin(5, sq, sq_gr, lower = 0, upper = 1, name = "outside")
    mes <- readLines("outsidex.mes")
    at <- which(mes == "startvalue corrected in order to fit bounds")
    expect_length(at, 1L)
    expect_identical(mes[at - 1], "step=0")
    zefmin(0.5, sq, sq_gr, lower = 0, upper = 1, name = "inside")
    expect_false(any(grepl("startvalue corrected",
                           readLines("insidexx.mes"))))
  })
})

test_that("absent bounds reach the solver as -1e20 / +1e20", {
  # The final report lists the residual of every constraint side: for a
  # side without a bound it is (about) 1e20.
  side_line <- function(pro, side) {
    grep(sprintf("^ +%d +[-0-9.e+]+ +[-0-9.e+]+ *$", side), pro, value = TRUE)
  }
  for (lo in list(NA, -Inf, -1e20)) {
    in_temp_dir({
      zefmin(0, sq, sq_gr, lower = lo, upper = 1, name = "lower")
      pro <- readLines("lowerxxx.pro")
      expect_match(side_line(pro, 1), "1.0000000e+20", fixed = TRUE,
                   info = format(lo))
    })
  }
  for (up in list(NA, Inf)) {
    in_temp_dir({
      zefmin(5, sq, sq_gr, lower = 3, upper = up, name = "upper")
      pro <- readLines("upperxxx.pro")
      expect_match(side_line(pro, 2), "1.0000000e+20", fixed = TRUE,
                   info = format(up))
    })
  }
})

test_that("a trace level switches on the levels below it", {
  one_line <- "^ +[0-9]+ fx= .* upsi="
  history <- "^ +[0-9]+  fx= .* scf="
  in_temp_dir({
    zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr, name = "plain")
    pro <- readLines("plainxxx.pro")
    expect_false(any(grepl(one_line, pro)))
    expect_false(any(grepl(history, pro)))
    # te1 alone also gives the one-line trace of te0.
    zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr, name = "levels",
           control = list(te0 = FALSE, te1 = TRUE))
    pro <- readLines("levelsxx.pro")
    expect_true(any(grepl(one_line, pro)))
    expect_true(any(grepl(history, pro)))
  })
})

test_that("the banner of a scaled problem says so, with the factors", {
  in_temp_dir({
    # x2 is of size 1e4; the constraint has a gradient of 2e4
    zefmin(c(1, 1e4), function(x) (x[1] - 2)^2 + (x[2] / 1e4 - 3)^2,
           con = function(x) x[1] + x[2]^2 / 1e4, con.upper = 2e4,
           name = "scaled")
    zefmin(c(1, 1), sq, sq_gr, name = "plain")
    for (f in c("scaledxx.pro", "scaledxx.mes")) {
      text <- readLines(f)
      expect_identical(text[4], "The trace and the final report show the scaled problem of zefmin():")
      expect_true("parscale:" %in% text)
      expect_true("  1.000e+00 1.000e+04" %in% text)
      expect_true("factors of the nonlinear constraints:" %in% text)
      expect_true("  5.000e-03" %in% text)
    }
    expect_false(any(grepl("scaled problem", c(readLines("plainxxx.pro"),
                                               readLines("plainxxx.mes")))))
  })
})
