# Reads the JUnit file that CTest writes (ctest --output-junit FILE), given
# first, and writes its counts to the file given second, one "key value"
# line each (passed, failed, skipped), from the attributes of its
# <testsuite> element. Writes nothing when the file has no such element
# with a count of tests.
args <- commandArgs(TRUE)
xml <- paste(readLines(args[1], warn = FALSE), collapse = " ")
suite <- regmatches(xml, regexpr("<testsuite[[:space:]][^>]*>", xml))
count <- function(key) {
  hit <- regmatches(suite, regexec(sprintf("[[:space:]]%s=\"([0-9]+)\"", key),
                                   suite))[[1L]]
  if (length(hit) == 2L) as.integer(hit[2L]) else NA_integer_
}
if (length(suite) != 1L || is.na(count("tests")))
  stop("no <testsuite> element with a count of tests in ", args[1])
n <- vapply(c("tests", "failures", "skipped", "disabled"), count, 0L)
n[is.na(n)] <- 0L
not_run <- n[["skipped"]] + n[["disabled"]]
writeLines(c(sprintf("passed %d", n[["tests"]] - n[["failures"]] - not_run),
             sprintf("failed %d", n[["failures"]]),
             sprintf("skipped %d", not_run)),
           args[2])
