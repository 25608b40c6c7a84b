## The command-line options of the benchmark scripts (run.R, gate.R,
## large.R): --key=value (the last one given counts) and --flag.
bench_args <- commandArgs(trailingOnly = TRUE)
opt_value <- function(key, default = NULL) {
  hit <- grep(sprintf("^--%s=", key), bench_args, value = TRUE)
  if (length(hit)) sub(sprintf("^--%s=", key), "", hit[length(hit)]) else default
}
opt_flag <- function(key) any(bench_args == sprintf("--%s", key))
