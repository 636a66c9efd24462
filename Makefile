# skizza: `make run` starts the editor, `make test` builds and runs every test.
JOBS ?= $(shell nproc)
CMAKE_GEN = -G Ninja

.PHONY: run test bench build setup clean fuzz

setup:
	@sh scripts/setup

build: setup
	@cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DSKIZZA_TESTS=OFF >/dev/null
	@cmake --build build/release -j $(JOBS)

run: build
	build/release/bin/skizza

test: setup
	@cmake -S . -B build/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DSKIZZA_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
	@cmake --build build/test -j $(JOBS)
	cd build/test && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

bench: setup
	@cmake -S . -B build/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DSKIZZA_TESTS=OFF \
	  -DSKIZZA_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bin/*_bench; do echo "== $$b"; $$b || exit 1; done

# Each fuzz target runs FUZZ_SECONDS from the seeds in fuzz/corpus/<target>; what it learns stays in
# build/fuzz/corpus, a crash in build/fuzz/artifacts (copy it to fuzz/regressions/<target>/).
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = expression matrix_command model_file scheme_text grid_text config_file unit_text \
  equations scheme_fragment sim_model array_parse unit_check xmile
FUZZ_FLAGS ?= -rss_limit_mb=2048 -timeout=20 -max_len=65536 -print_final_stats=1

fuzz: setup
	@cmake -S fuzz -B build/fuzz $(CMAKE_GEN) -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build build/fuzz -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
	  echo "== fuzz_$$t ($(FUZZ_SECONDS) s)"; \
	  mkdir -p build/fuzz/corpus/$$t build/fuzz/artifacts/$$t; \
	  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  build/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) $(FUZZ_FLAGS) \
	    -artifact_prefix=$(CURDIR)/build/fuzz/artifacts/$$t/ $(CURDIR)/build/fuzz/corpus/$$t \
	    $(CURDIR)/fuzz/corpus/$$t \
	    || exit 1; \
	done

clean:
	rm -rf build
