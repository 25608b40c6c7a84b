# Conveniences over the scripts in tools/ and bench/.
#   make setup   install what is missing, build and install, run the demo
#   make test    every test (C++ unit tests, R tests, R CMD check)
#   make bench   benchmark of zefmin against nloptr, Rsolnp and Ipopt: the
#                classical and scalable problems (bench/run.R), then the
#                large ones at n = 100 ... 2000 (bench/large.R);
#                BENCH_ARGS=--quick for a short run
#   make bench-multistart   speed-up of zefmin_multistart() against workers
#                and what it finds on the classical problems
setup:
	bash tools/setup.sh

test:
	bash tools/test.sh

bench:
	Rscript bench/run.R $(BENCH_ARGS)
	Rscript bench/large.R $(BENCH_ARGS)

bench-multistart:
	Rscript bench/multistart.R $(BENCH_ARGS)

.PHONY: setup test bench bench-multistart
