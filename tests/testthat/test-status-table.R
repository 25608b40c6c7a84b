# The table of the termination codes that R reads through the binding: its
# classes, the table of codes in ?zefmin and the plain texts of print().

codes <- Rudirod:::.status_table()

test_that("the table has one row per code from -15 to 8, classed as the verdict reads them", {
  expect_identical(codes$code, -15:8)
  expect_false(anyDuplicated(codes$name) > 0L)
  expect_identical(codes$class[codes$code %in% 0:1], rep("Kuhn-Tucker", 2))
  expect_identical(codes$class[codes$code %in% 2:7], rep("regular", 6))
  expect_identical(unique(codes$class[codes$code < 0L]), "failure")
  expect_identical(codes$class[codes$code == 8L], "user stop")
  # the result's message is the table's text, the R-only -14 and -15 too
  expect_identical(.Call(Rudirod:::optite_message, as.double(codes$code)),
                   codes$text)
  expect_identical(Rudirod:::.status_code(c("USER_STOP", "KKT_SOLVER_UNITS_ONLY",
                                            "GRADIENT_UNRESOLVED")),
                   c(8L, -14L, -15L))
  expect_error(Rudirod:::.status_code("NO_SUCH_END"), "NO_SUCH_END")
})

test_that("?zefmin describes exactly the codes of the table", {
  rd <- tools::Rd_db("Rudirod")[["zefmin.Rd"]]
  tag <- function(e) attr(e, "Rd_tag")
  text <- function(e) trimws(paste(unlist(e), collapse = ""))
  section <- Filter(function(e) identical(tag(e), "\\section") &&
                      text(e[[1]]) == "Termination codes", rd)
  expect_length(section, 1L)
  described <- Filter(function(e) identical(tag(e), "\\describe"),
                      section[[1]][[2]])
  expect_length(described, 1L)
  items <- Filter(function(e) identical(tag(e), "\\item"), described[[1]])
  expect_identical(vapply(items, function(i) text(i[[1]]), ""),
                   as.character(codes$code))
})

test_that("print() begins the hint of each end with the table's plain text", {
  base <- zefmin(c(-1.2, 1), rosenbrock, rosenbrock_gr)
  for (i in which(codes$class != "user stop")) {
    x <- base
    x$convergence <- codes$code[i]
    x$message <- codes$text[i]
    x$success <- FALSE
    shown <- paste(trimws(capture.output(print(x))), collapse = " ")
    expect_match(shown, paste0(codes$plain[i], ": "), fixed = TRUE,
                 info = codes$name[i])
  }
})
