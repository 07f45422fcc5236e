# The two set-up commands: `make run` builds and starts the program, `make test` builds and
# passes every test. Both first install the Debian packages they need.
JOBS ?= $(shell nproc)
# Seconds each fuzz target runs in `make fuzz` (the four run at once).
FUZZ_SECONDS ?= 60

.PHONY: run test build build-test fuzz build-fuzz data deb clean format format-check web web-run \
	web-bench scorm user-builds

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
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON -DKORVANE_WERROR=ON
	cmake --build build/test -j $(JOBS)

# The fuzz targets of tests/fuzz, built with clang and libFuzzer in a folder of their own, each
# run for FUZZ_SECONDS; any crash, hang or sanitizer report fails.
fuzz: build-fuzz
	scripts/fuzz.sh build/fuzz $(FUZZ_SECONDS)

build-fuzz:
	scripts/install-deps.sh fuzz
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DKORVANE_TESTS=OFF -DKORVANE_FUZZ=ON -DKORVANE_WERROR=ON
	cmake --build build/fuzz -j $(JOBS) --target korvane_fuzz_targets

# The Debian package, build/korvane_<version>_<arch>.deb.
deb:
	scripts/install-deps.sh package
	@mkdir -p build
	scripts/make-deb.sh build/deb build

# Rewrites the shipped data files from their sources in data/source.
data:
	scripts/install-deps.sh
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF
	cmake --build build --target korvane_data

# The program as a web page in build/web: index.html beside its script, wasm, data and font.
# Emscripten's optimiser needs Debian's node modules.
web:
	scripts/install-deps.sh web
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release \
	  -DKORVANE_TESTS=OFF -DKORVANE_WEB_DIR=$(CURDIR)/build/web \
	  -DKORVANE_SCORM_ZIP=$(CURDIR)/build/korvane-scorm.zip
	NODE_PATH=/usr/share/nodejs cmake --build build/web-build -j $(JOBS)

# The page as a package for the school's learning platform (SCORM 1.2), build/korvane-scorm.zip,
# packed from make web's folder.
scorm: web
	@ls -l build/korvane-scorm.zip

# Serves build/web on 127.0.0.1 at a free port and prints the address to open.
web-run: web
	python3 scripts/serve-web.py build/web

# The web page's figures in headless Chromium (bench/web/measure.cjs), with the browser driver
# from the tests' lock file.
web-bench: web
	scripts/install-deps.sh test-web
	mkdir -p build/web-node
	cp tests/web/package.json tests/web/package-lock.json build/web-node/
	cd build/web-node && npm ci --no-audit --no-fund --loglevel=error
	NODE_PATH=$(CURDIR)/build/web-node/node_modules node bench/web/measure.cjs build/web

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check:
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

# The builds users make, with warnings as errors: a Release build with GCC whose tests run
# (those of the package and the page run in `make test`), and a Release build with clang.
user-builds:
	scripts/install-deps.sh test fuzz
	cmake -S . -B build/release-gcc -DCMAKE_BUILD_TYPE=Release -DKORVANE_WERROR=ON
	cmake --build build/release-gcc -j $(JOBS)
	cd build/release-gcc && ctest --output-on-failure -j $(JOBS) -E '^(install\.|web_)'
	cmake -S . -B build/release-clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
	  -DKORVANE_WERROR=ON
	cmake --build build/release-clang -j $(JOBS)

clean:
	rm -rf build
