# The two commands: `make run` builds and starts the reader, `make test` builds and runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build build-sanitize bench clean

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

run: build
	./build/cordalune

# Unit and end-to-end tests on the normal build, then both again under the sanitizers, leaks checked.
test: build build-sanitize
	cd build && ctest --output-on-failure
	cd build-sanitize && ctest --output-on-failure

build-sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCORDALUNE_SANITIZE=ON -DCORDALUNE_BENCHMARKS=OFF
	cmake --build build-sanitize -j $(JOBS) --target unit_tests cordalune

bench: build
	cmake --build build -j $(JOBS) --target benchmarks
	./build/bench/benchmarks
	python3 bench/terminal_bench.py build/cordalune

clean:
	rm -rf build build-sanitize
