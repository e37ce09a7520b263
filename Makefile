# The two commands: `make run` builds and starts the reader, `make test` builds and runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build build-sanitize build-fuzz fuzz bench package clean

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

run: build
	./build/cordalune

# Unit and end-to-end tests on the normal build, then both again under the sanitizers, leaks checked,
# then a few thousand inputs through each fuzz target.
test: build build-sanitize build-fuzz
	cd build && ctest --output-on-failure
	cd build-sanitize && ctest --output-on-failure
	cd build-fuzz && ctest --output-on-failure

build-sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCORDALUNE_SANITIZE=ON -DCORDALUNE_BENCHMARKS=OFF
	cmake --build build-sanitize -j $(JOBS) --target unit_tests cordalune

# The fuzz targets, on clang's libFuzzer with the address and undefined-behaviour sanitizers.
build-fuzz:
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORDALUNE_FUZZ=ON -DCORDALUNE_BENCHMARKS=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets

# Each fuzz target for FUZZ_SECONDS from the seeds kept in the tree. New inputs are kept in build-fuzz/corpus,
# so the next run goes on from them; a crash, or an input that takes 10 s, is written to build-fuzz/artifacts
# and stops the run.
FUZZ_TARGETS = key_reader key_bytes program store anthology
FUZZ_SECONDS ?= 60
fuzz: build-fuzz
	@mkdir -p build-fuzz/artifacts
	@for target in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$target; \
	  echo "fuzz_$$target: $(FUZZ_SECONDS) s, log in build-fuzz/fuzz_$$target.log"; \
	  ./build-fuzz/tests/fuzz/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=10 -print_final_stats=1 \
	    -artifact_prefix=$(CURDIR)/build-fuzz/artifacts/$$target- \
	    build-fuzz/corpus/$$target tests/fuzz/corpus/$$target > build-fuzz/fuzz_$$target.log 2>&1 \
	    || { tail -n 40 build-fuzz/fuzz_$$target.log; exit 1; }; \
	  grep -E "^(stat::number_of_executed_units|stat::new_units_added)|DONE" build-fuzz/fuzz_$$target.log; \
	done

bench: build
	cmake --build build -j $(JOBS) --target benchmarks
	./build/bench/benchmarks
	python3 bench/terminal_bench.py build/cordalune
	python3 bench/paste_bench.py build/cordalune

# A Debian package of the installed files: build/cordalune_1.9_<architecture>.deb
package: build
	cmake --build build --target package

clean:
	rm -rf build build-sanitize build-fuzz
