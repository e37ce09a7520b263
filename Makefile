# The two commands: `make run` builds the reader alone and starts it, `make test` builds and runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
RELEASE = -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test build build-all build-sanitize build-fuzz test-requirements fuzz bench install package clean

# The reader alone, so neither GoogleTest nor Google Benchmark is needed; `make test` turns both on in the same
# build directory, and the reader is not built again for it.
build/CMakeCache.txt:
	cmake -S . -B build $(RELEASE) -DCORDALUNE_TESTS=OFF -DCORDALUNE_BENCHMARKS=OFF

build: build/CMakeCache.txt
	cmake --build build -j $(JOBS) --target cordalune

run: build
	./build/cordalune

# What the tests need and the machine lacks first; then the three builds side by side, and every test of all
# three in one run of ctest, side by side: unit and end-to-end on the normal build, both again under the
# address, undefined-behaviour and leak sanitizers, the manual page, install and package tests, and a few
# thousand inputs through each fuzz target.
test: test-requirements
	$(MAKE) --no-print-directory -j 3 build-all build-sanitize build-fuzz
	@mkdir -p build-tests
	@printf 'subdirs("%s" "%s" "%s")\n' $(CURDIR)/build $(CURDIR)/build-sanitize $(CURDIR)/build-fuzz \
	  > build-tests/CTestTestfile.cmake
	cd build-tests && ctest -j $(JOBS) --output-on-failure

test-requirements:
	@sh tests/requirements.sh

build-all:
	cmake -S . -B build $(RELEASE) -DCORDALUNE_TESTS=ON -DCORDALUNE_BENCHMARKS=ON -DCORDALUNE_WERROR=ON
	cmake --build build -j $(JOBS)

build-sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCORDALUNE_SANITIZE=ON -DCORDALUNE_BENCHMARKS=OFF -DCORDALUNE_WERROR=ON
	cmake --build build-sanitize -j $(JOBS) --target unit_tests cordalune

# The fuzz targets, on clang's libFuzzer with the address and undefined-behaviour sanitizers.
build-fuzz:
	CXX=clang++ cmake -S . -B build-fuzz $(RELEASE) -DCORDALUNE_FUZZ=ON -DCORDALUNE_BENCHMARKS=OFF -DCORDALUNE_WERROR=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets

# Each fuzz target for FUZZ_SECONDS from the seeds kept in the tree. New inputs are kept in build-fuzz/corpus,
# so the next run goes on from them; a crash, or an input that takes 10 s, is written to build-fuzz/artifacts
# and ends that target's run. Every target runs; those that failed are named at the end, and fail the make.
FUZZ_TARGETS = key_reader key_bytes terminfo parameterized frames command_line program store anthology
FUZZ_SECONDS ?= 60
fuzz: build-fuzz
	@mkdir -p build-fuzz/artifacts
	@failed=""; for target in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$target; \
	  echo "fuzz_$$target: $(FUZZ_SECONDS) s, log in build-fuzz/fuzz_$$target.log"; \
	  ./build-fuzz/tests/fuzz/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=10 -print_final_stats=1 \
	    -artifact_prefix=$(CURDIR)/build-fuzz/artifacts/$$target- \
	    build-fuzz/corpus/$$target tests/fuzz/corpus/$$target > build-fuzz/fuzz_$$target.log 2>&1 \
	    || { tail -n 40 build-fuzz/fuzz_$$target.log; failed="$$failed fuzz_$$target"; }; \
	  grep -E "^(stat::number_of_executed_units|stat::new_units_added)|DONE" build-fuzz/fuzz_$$target.log; \
	done; \
	if [ -n "$$failed" ]; then echo "failed:$$failed"; exit 1; fi

bench: build
	cmake -S . -B build -DCORDALUNE_BENCHMARKS=ON
	cmake --build build -j $(JOBS) --target benchmarks
	./build/bench/benchmarks
	python3 bench/terminal_bench.py build/cordalune
	python3 bench/paste_bench.py build/cordalune

# cmake --install of the reader, its manual page, documents and completion: under PREFIX, within DESTDIR.
install: build
	cmake --build build -j $(JOBS) --target packaged_files
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# The Debian package of what is installed under /usr: build/cordalune_<version>_<architecture>.deb
package: build
	cmake --build build -j $(JOBS) --target package

clean:
	rm -rf build build-sanitize build-fuzz build-tests
