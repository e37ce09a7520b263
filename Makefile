# The two commands: `make run` builds and starts the reader, `make test` builds and runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build build-sanitize bench package clean

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

run: build
	./build/cordalune

# Unit and end-to-end tests on the normal build, then the unit tests again under the sanitizers.
test: build build-sanitize
	cd build && ctest --output-on-failure
	cd build-sanitize && ctest --output-on-failure -L unit

build-sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCORDALUNE_SANITIZE=ON -DCORDALUNE_BENCHMARKS=OFF
	cmake --build build-sanitize -j $(JOBS) --target unit_tests

bench: build
	cmake --build build -j $(JOBS) --target benchmarks
	./build/bench/benchmarks
	python3 bench/terminal_bench.py build/cordalune

# A Debian package of the installed files: build/cordalune_1.9_<architecture>.deb
package: build
	cmake --build build --target package

clean:
	rm -rf build build-sanitize
