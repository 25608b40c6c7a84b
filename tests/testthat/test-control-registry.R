# The control keys come from the solver's options' registry
# (src/solver/options.def): the documentation of zefmin_control() must list
# every key with its default, and no key that the registry does not have.

# The text of an Rd element, its markup dropped and its white space
# collapsed.
rd_text <- function(x) {
  s <- paste(unlist(x), collapse = "")
  gsub("[[:space:]]+", " ", s)
}

# The items of the "describe" list of the Rd section `section` of `topic`:
# a list with the keys of each item (the \code{} of its label) and its text.
rd_control_items <- function(topic, section = "\\details") {
  rd <- tools::Rd_db("Rudirod")[[topic]]
  tag <- function(e) attr(e, "Rd_tag")
  sec <- Filter(function(e) identical(tag(e), section), rd)[[1L]]
  desc <- Filter(function(e) identical(tag(e), "\\describe"), sec)[[1L]]
  items <- Filter(function(e) identical(tag(e), "\\item"), desc)
  lapply(items, function(it) {
    codes <- Filter(function(e) identical(tag(e), "\\code"), it[[1L]])
    list(keys = vapply(codes, rd_text, ""), text = rd_text(it[[2L]]))
  })
}

# A default as the documentation writes it: 1e-8, not 1e-08.
doc_number <- function(v) sub("e([-+])0*([1-9])", "e\\1\\2", format(v))

test_that("the registry gives zefmin_control() its keys, types and defaults", {
  reg <- Rudirod:::.control_registry
  expect_identical(names(zefmin_control()), reg$key)
  expect_false(anyDuplicated(reg$key) > 0)
  expect_true(all(reg$type %in% c("INT", "REAL", "LGL", "TRACE", "VEC")))
  expect_true(all(reg$where %in% c("STATE", "HOST", "R")))
  expect_true(all(reg$range %in% c("", ">0", ">=0", ">=1", "1:3", "!=0")))
  expect_true(all(nzchar(reg$doc)))
  # the solver fills in only options of its own state
  expect_true(all(is.na(reg$solver_default[reg$where != "STATE"])))
})

test_that("zefmin_control's documentation lists every registry key with its default", {
  reg <- Rudirod:::.control_registry
  items <- rd_control_items("zefmin_control.Rd")
  documented <- unlist(lapply(items, `[[`, "keys"))
  expect_setequal(documented, reg$key)
  expect_false(anyDuplicated(documented) > 0)
  for (i in seq_len(nrow(reg))) {
    key <- reg$key[i]
    hit <- Filter(function(it) key %in% it$keys, items)
    if (length(hit) == 0L) next  # (reported as missing above)
    text <- hit[[1L]]$text
    def <- zefmin_control()[[key]]
    if (is.na(def)) {
      expect_match(text, "NA (default)", fixed = TRUE, info = key)
      # a default of the solver's own is named where R leaves it NA
      if (!is.na(reg$solver_default[i]))
        expect_match(text, doc_number(reg$solver_default[i]), fixed = TRUE,
                     info = key)
    } else {
      expect_true(grepl(sprintf("(%s)", doc_number(def)), text, fixed = TRUE) ||
                    grepl(sprintf("(all %s)", doc_number(def)), text,
                          fixed = TRUE), info = key)
    }
  }
})
