# make run   - installs what is needed, builds, and starts the program under Wine
# make test  - installs what is needed, builds both targets and runs every test
ARCHS := x86_64 i686
JOBS ?= $(shell nproc)

.PHONY: setup build test run bench $(addprefix build-,$(ARCHS))

setup:
	scripts/setup

build: setup
	$(MAKE) $(addprefix build-,$(ARCHS))

$(addprefix build-,$(ARCHS)): build-%:
	cmake -S . -B build/$* -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-$*.cmake
	cmake --build build/$* -j $(JOBS)

test: build
	scripts/run-tests

# the benchmark programs of the x86_64 build; scripts/run-bench NAME runs one
bench: build-x86_64
	cmake --build build/x86_64 -j $(JOBS) --target bench

run: setup
	$(MAKE) build-x86_64
	scripts/run-program
