# Runs the R tests in the directory given first against the installed
# package and writes "testthat: N passed, N failed, N skipped" to the file
# given second.
args <- commandArgs(TRUE)
res <- testthat::test_dir(args[1], package = "Rudirod",
                          load_package = "installed", stop_on_failure = FALSE,
                          reporter = testthat::ProgressReporter$new(show_praise = FALSE))
df <- as.data.frame(res)
bad <- df$failed > 0 | df$error
writeLines(sprintf("testthat: %d passed, %d failed, %d skipped",
                   sum(!bad & !df$skipped), sum(bad), sum(df$skipped & !bad)),
           args[2])
