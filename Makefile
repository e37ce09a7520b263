# The two commands: `make run` builds the reader alone and starts it, `make test` builds and runs every test.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
RELEASE = -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test build build-all build-sanitize build-fuzz test-requirements fuzz bench install package dist clean

# Under a jobserver (make test's, or make -j) the builds share its slots: a -j of their own would give each as
# many again and make warn. Run alone, a build takes JOBS of its own. The recipes that build start with `+`, so
# that the makes CMake runs reach the jobserver.
PARALLEL = $(if $(findstring jobserver,$(MAKEFLAGS)),,-j $(JOBS))

# The reader alone, so neither GoogleTest nor Google Benchmark is needed; `make test` turns both on in the same
# build directory, and the reader is not built again for it. The mark of a configured build is the Makefile
# CMake generates, not CMakeCache.txt, which it writes even when configuring fails: a first configure that
# failed (a missing -dev package) is tried again by the next make.
build/Makefile:
	cmake -S . -B build $(RELEASE) -DCORDALUNE_TESTS=OFF -DCORDALUNE_BENCHMARKS=OFF

build: build/Makefile
	+cmake --build build $(PARALLEL) --target cordalune

run: build
	./build/cordalune

# What the tests need and the machine lacks first; then the three builds side by side, sharing JOBS slots, and
# every test of all three in one run of ctest, side by side: unit and end-to-end on the normal build, both again under the
# address, undefined-behaviour and leak sanitizers, the manual page, install and package tests, and a few
# thousand inputs through each fuzz target.
test: test-requirements
	$(MAKE) --no-print-directory -j $(JOBS) build-all build-sanitize build-fuzz
	@mkdir -p build-tests
	@printf 'subdirs("%s" "%s" "%s")\n' $(CURDIR)/build $(CURDIR)/build-sanitize $(CURDIR)/build-fuzz \
	  > build-tests/CTestTestfile.cmake
	cd build-tests && ctest -j $(JOBS) --output-on-failure

test-requirements:
	@sh tests/requirements.sh

build-all:
	cmake -S . -B build $(RELEASE) -DCORDALUNE_TESTS=ON -DCORDALUNE_BENCHMARKS=ON -DCORDALUNE_WERROR=ON
	+cmake --build build $(PARALLEL)

build-sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCORDALUNE_SANITIZE=ON -DCORDALUNE_BENCHMARKS=OFF -DCORDALUNE_WERROR=ON
	+cmake --build build-sanitize $(PARALLEL) --target unit_tests cordalune

# The fuzz targets, on clang's libFuzzer with the address and undefined-behaviour sanitizers.
build-fuzz:
	CXX=clang++ cmake -S . -B build-fuzz $(RELEASE) -DCORDALUNE_FUZZ=ON -DCORDALUNE_BENCHMARKS=OFF -DCORDALUNE_WERROR=ON
	+cmake --build build-fuzz $(PARALLEL) --target fuzz_targets

# Each fuzz target for FUZZ_SECONDS from the seeds kept in the tree, FUZZ_JOBS of them side by side; the targets
# are the ones tests/fuzz/CMakeLists.txt lists, and tests/fuzz/run.sh says where their finds go.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
fuzz: build-fuzz
	@sh tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

bench: build
	cmake -S . -B build -DCORDALUNE_BENCHMARKS=ON
	+cmake --build build $(PARALLEL) --target benchmarks
	./build/bench/benchmarks
	python3 bench/terminal_bench.py build/cordalune
	python3 bench/paste_bench.py build/cordalune
	python3 bench/shell_modes_bench.py build/cordalune

# cmake --install of the reader, its manual page, documents and completion: under PREFIX, within DESTDIR.
install: build
	+cmake --build build $(PARALLEL) --target packaged_files
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# The Debian package of what is installed under /usr: build/cordalune_<version>_<architecture>.deb
package: build
	+cmake --build build $(PARALLEL) --target package

# The release tarball, cordalune-<version>.tar.gz, of the commit checked out: git archive gives every file the
# commit's time, owner 0 and the modes of umask 022, and gzip -n stores no name or time, so the same commit gives
# the same bytes on any machine. What is marked export-ignore in .gitattributes stays out.
VERSION = $(shell sed -n 's/^project.cordalune VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
dist:
	@git rev-parse --git-dir >/dev/null 2>&1 || { echo "make dist packs the commit checked out: run it in a git clone" >&2; exit 1; }
	git -c tar.umask=0022 archive --format=tar --prefix=cordalune-$(VERSION)/ -o cordalune-$(VERSION).tar.part HEAD
	gzip -9n < cordalune-$(VERSION).tar.part > cordalune-$(VERSION).tar.gz.part
	rm cordalune-$(VERSION).tar.part
	mv cordalune-$(VERSION).tar.gz.part cordalune-$(VERSION).tar.gz

clean:
	rm -rf build build-sanitize build-fuzz build-tests
