# The two set-up commands: `make run` builds and starts the program, `make test` builds and
# passes every test. Both first install the Debian packages they need.
JOBS ?= $(shell nproc)

.PHONY: run test build build-test data clean format

# The program's normal ends report the mode as their status (0, 1, 10, 11): not a failure.
# Command-line letters go in ARGS, as in `make run ARGS=nc`.
run: build
	@cd build/run && ./korvane $(ARGS); status=$$?; \
	case $$status in 0|1|10|11) exit 0 ;; *) exit $$status ;; esac

build:
	scripts/install-deps.sh
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF
	cmake --build build -j $(JOBS)

test: build-test
	cd build/test && ctest --output-on-failure -j $(JOBS)

build-test:
	scripts/install-deps.sh test
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON
	cmake --build build/test -j $(JOBS)

# Rewrites the shipped data files from their sources in data/source.
data:
	scripts/install-deps.sh
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF
	cmake --build build --target korvane_data

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
