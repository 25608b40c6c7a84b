# Runs the R tests in the directory given first against the installed
# package and writes their counts to the file given second, one "key value"
# line each (passed, failed, skipped), from the reporter's results of the
# tests: a test with a failure or an error counts as failed.
args <- commandArgs(TRUE)
res <- testthat::test_dir(args[1], package = "Rudirod",
                          load_package = "installed", stop_on_failure = FALSE,
                          reporter = testthat::ProgressReporter$new(show_praise = FALSE))
df <- as.data.frame(res)
bad <- df$failed > 0 | df$error
writeLines(c(sprintf("passed %d", sum(!bad & !df$skipped)),
             sprintf("failed %d", sum(bad)),
             sprintf("skipped %d", sum(df$skipped & !bad))),
           args[2])
