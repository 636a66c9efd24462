# skizza: `make run` starts the editor, `make test` builds and runs every test.
JOBS ?= $(shell nproc)
CMAKE_GEN = -G Ninja

.PHONY: run test bench build setup clean

setup:
	@sh scripts/setup

build: setup
	@cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DSKIZZA_TESTS=OFF >/dev/null
	@cmake --build build/release -j $(JOBS)

run: build
	build/release/bin/skizza

test: setup
	@cmake -S . -B build/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DSKIZZA_SANITIZE=ON >/dev/null
	@cmake --build build/test -j $(JOBS)
	cd build/test && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

bench: setup
	@cmake -S . -B build/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DSKIZZA_TESTS=OFF \
	  -DSKIZZA_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bin/*_bench; do echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf build
