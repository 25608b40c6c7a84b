# Benchmark of zefmin against nloptr and Rsolnp; BENCH_ARGS=--quick for a short run
bench:
	Rscript bench/run.R $(BENCH_ARGS)

.PHONY: bench
