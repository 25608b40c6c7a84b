# The termination codes, read once from the binding: their one home is the
# table of src/report/status_table.h. A data frame with a row per code:
# code, name (as the solver's code names it), class ("Kuhn-Tucker",
# "regular", "failure", "user stop"), text (the solver's, as the result's
# message gives it) and plain (the text in plain words of print()'s hint).
.status <- new.env(parent = emptyenv())

.status_table <- function() {
  t <- .status$table
  if (is.null(t)) {
    t <- .Call(status_table)
    .status$table <- t
  }
  t
}

# The codes of the names `name` ("STEP_LIMIT" gives -3L).
.status_code <- function(name) {
  t <- .status_table()
  code <- t$code[match(name, t$name)]
  if (anyNA(code))
    stop("Rudirod Internal Error: no termination code named ",
         paste(name[is.na(code)], collapse = ", "), call. = FALSE)
  code
}

# The names and the classes of codes, NA for a value without a code.
.status_name <- function(code) {
  t <- .status_table()
  t$name[match(code, t$code)]
}
.status_class <- function(code) {
  t <- .status_table()
  t$class[match(code, t$code)]
}

# Whether `code` is one of the codes named `names` (FALSE for NA).
.is_status <- function(code, names) {
  !is.na(code) & code %in% .status_code(names)
}

# Whether codes are regular ends, the Kuhn-Tucker ones included (the codes
# 0 to 7, which the verdict judges); FALSE for NA.
.regular_end <- function(code) {
  .status_class(code) %in% c("Kuhn-Tucker", "regular")
}
