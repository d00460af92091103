# make run   builds the viewer and runs it headless on the example script.
# make test  builds everything with the sanitizers and runs every test.
# Both first install what they need from Debian (scripts/install-deps).
# The sanitizer build compiles the libraries at -Og, which halves their compile
# time against -O1 under the sanitizers and runs the tests as fast; the test
# programs' own code is compiled at -O0 (cmake/README.md, "Build speed").

JOBS ?= $(shell nproc)
RUN_DIR  := build/run
TEST_DIR := build/test
SCRIPT   ?= examples/hello.txt

.PHONY: run test deps clean

deps:
	@scripts/install-deps

run: deps
	cmake -S . -B $(RUN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNYX_TESTS=OFF
	@if cmake --build $(RUN_DIR) --target help | grep -q '^nyxwin:'; then \
	  cmake --build $(RUN_DIR) -j $(JOBS) --target nyxwin && \
	  $(RUN_DIR)/bin/nyxwin -s $(SCRIPT); \
	else \
	  echo "nyxwin is not built yet: the desktop viewer does not exist in this checkout."; \
	  exit 1; \
	fi

test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG='-Og -g1' -DCMAKE_C_FLAGS_DEBUG='-Og -g1' -DNYX_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build
