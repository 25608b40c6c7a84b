# The warning on constraints that constrain nothing.

# A row of A or a value of con without a finite bound on either side
# constrains nothing; almost always a bound was forgotten. One warning names
# them all.
.warn_unbounded <- function(lin_lo, lin_up, lin_names, con_lo, con_up,
                            con_names) {
  if (length(lin_lo) + length(con_lo) == 0L) return(invisible(NULL))
  free <- function(lo, up) which(!is.finite(lo) & !is.finite(up))
  label <- function(i, names, what) {
    s <- sprintf("%s %d", what, i)
    if (!is.null(names) && length(names) >= max(i, 0L)) {
      named <- !is.na(names[i]) & names[i] != ""
      s[named] <- sprintf("%s (\"%s\")", s[named], names[i][named])
    }
    s
  }
  i_lin <- free(lin_lo, lin_up)
  i_con <- free(con_lo, con_up)
  k <- length(i_lin) + length(i_con)
  if (k == 0L) return(invisible(NULL))
  parts <- c(
    if (length(i_lin))
      paste(paste(label(i_lin, lin_names, "row"), collapse = ", "), "of 'A'"),
    if (length(i_con))
      paste(paste(label(i_con, con_names, "value"), collapse = ", "),
            "of 'con'"))
  forgot <- c(if (length(i_lin)) c("'lin.lower'", "'lin.upper'"),
              if (length(i_con)) c("'con.lower'", "'con.upper'"))
  warning(sprintf(paste("%s %s no finite bound on either side and %s",
                        "nothing: is a bound missing (%s)?"),
                  paste(parts, collapse = " and "),
                  if (k == 1L) "has" else "have",
                  if (k == 1L) "constrains" else "constrain",
                  paste(forgot, collapse = ", ")),
          call. = FALSE)
  invisible(NULL)
}
