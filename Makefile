# Brenko PDV: `make run` builds and opens the app; `make test` runs every test.
SHELL := /bin/bash
.DEFAULT_GOAL := run

BUILD ?= build
JOBS ?= $(shell nproc)
WEB_APP := apps/shells/shell-desktop
WEB_DIST := $(WEB_APP)/dist
WEB_BROKEN_ENTRY := $(BUILD)/web-broken-entry
REMOTES_DIR := demo/remotes
REMOTES_DIST := $(REMOTES_DIR)/dist
REMOTES_SOURCES := $(shell find $(REMOTES_DIR) -type f -not -path '*/dist/*' -not -path '*/node_modules/*' 2>/dev/null) \
                   $(shell find libs/system/interface/src demo/till-rules -type f 2>/dev/null) package.json
E2E_DIR := $(BUILD)/e2e
WEB_SOURCES := $(shell find $(WEB_APP)/src $(WEB_APP)/public libs/system -type f -not -path '*/node_modules/*' 2>/dev/null) \
               $(WEB_APP)/rspack.config.mjs package.json

# The development and end-to-end build pairs against the demo back end on https://localhost:8443.
# The web layer's other build settings pass through from the environment; their defaults live in
# $(WEB_APP)/src/runtime/settings.ts, the host's (the vault's among them) in src-desktop/CMakeLists.txt.
DEMO_BACKEND_PORT ?= 8443
SHELL_DESKTOP_PAIRING_SERVICE_ORIGIN ?= https://localhost:$(DEMO_BACKEND_PORT)/__service/central
WEB_SETTINGS := $(BUILD)/web-settings.txt
WEB_SETTINGS_TEXT := $(SHELL_DESKTOP_PAIRING_SERVICE_ORIGIN)

# One host build for `make run`, `make test` and `make package`: the unit tests, the end-to-end extras and the
# package's production program are further targets of the same configuration (compiled with Debian's hardening
# flags, -O2 -g), so running them all compiles the host once.
HOST_SETTINGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHELL_DEV_BUILD=ON \
                 -DSHELL_PROD_DOMAIN_SUFFIX=localhost -DSHELL_STAGING_DOMAIN_SUFFIX=localhost \
                 -DSHELL_WEB_DIST=$(abspath $(WEB_DIST)) -DSHELL_BUILD_TESTS=ON \
                 -DSHELL_WEB_DIST_BROKEN_ENTRY=$(abspath $(WEB_BROKEN_ENTRY))
HOST_CONFIGURE = cmake -S src-desktop -B $(E2E_DIR) $(HOST_SETTINGS) >/dev/null

.PHONY: demo-types setup web remotes run dev-build e2e-build test check lint unit-test host-test sanitize-test web-test e2e-test e2e-sanitize fuzz bench clean package package-test

setup:
	@bash scripts/setup.sh

# The web layer (rspack). Rebuilt when a web source or a web build setting changes.
web: $(WEB_DIST)/index.html
$(WEB_DIST)/index.html: $(WEB_SOURCES) $(WEB_SETTINGS)
	SHELL_DESKTOP_PAIRING_SERVICE_ORIGIN=$(SHELL_DESKTOP_PAIRING_SERVICE_ORIGIN) npx rspack build -c $(WEB_APP)/rspack.config.mjs

$(WEB_SETTINGS): FORCE
	@mkdir -p $(BUILD)
	@if [ "$$(cat $@ 2>/dev/null)" != "$(WEB_SETTINGS_TEXT)" ]; then echo "$(WEB_SETTINGS_TEXT)" > $@; fi
FORCE:

# The sample micro-frontends the demo back end serves (login, till, promotion
# library and the test remotes), built with rspack + Module Federation.
remotes: $(REMOTES_DIST)/.built
$(REMOTES_DIST)/.built: $(REMOTES_SOURCES)
	npx rspack build -c $(REMOTES_DIR)/rspack.config.mjs
	@touch $@

# Remotes for the end-to-end tests only (a compromised module among them): built beside the
# host build, never into the demo's remotes, so `make run` can never serve them.
E2E_REMOTES_DIST := $(BUILD)/e2e-remotes
E2E_REMOTES_SOURCES := $(shell find e2e/remotes -type f 2>/dev/null) $(REMOTES_DIR)/remoteConfig.mjs
$(E2E_REMOTES_DIST)/.built: $(E2E_REMOTES_SOURCES) $(REMOTES_DIST)/.built
	BUILD=$(BUILD) npx rspack build -c e2e/remotes/rspack.config.mjs
	@touch $@

# The demo's .d.mts declarations, generated from the JSDoc of its plain ESM (`make check` fails when stale).
demo-types:
	node scripts/demo-declarations.mjs

# A copy of the web layer without its chunks: its entry cannot load.
$(WEB_BROKEN_ENTRY)/index.html: $(WEB_DIST)/index.html
	rm -rf $(WEB_BROKEN_ENTRY) && mkdir -p $(WEB_BROKEN_ENTRY)
	cp $(WEB_DIST)/index.html $(WEB_DIST)/bundle.js $(WEB_BROKEN_ENTRY)/

# The app alone, from the shared host build.
dev-build: setup web
	$(HOST_CONFIGURE)
	cmake --build $(E2E_DIR) -j$(JOBS) --target brenko-pdv

# Opens the app against the demo back end, which stops when the app exits.
run: dev-build remotes
	bash scripts/run-dev.sh $(abspath $(E2E_DIR))/app/brenko-pdv $(DEMO_BACKEND_PORT)

# Everything of the shared host build; its last line is the executable's absolute path.
e2e-build: web remotes $(E2E_REMOTES_DIST)/.built $(WEB_BROKEN_ENTRY)/index.html
	@$(HOST_CONFIGURE)
	@cmake --build $(E2E_DIR) -j$(JOBS) >&2
	@echo $(abspath $(E2E_DIR))/app/brenko-pdv

host-test: e2e-build
	cd $(E2E_DIR) && ctest --output-on-failure -j$(JOBS)

# The host's unit tests under AddressSanitizer and UndefinedBehaviorSanitizer, in a build of their own
# (`make check` runs them beside its other rules).
SANITIZE_DIR := $(BUILD)/sanitize
sanitize-test: setup
	JOBS=$(JOBS) SANITIZE_DIR=$(SANITIZE_DIR) bash scripts/sanitize-test.sh

# The end-to-end suite against the app built with the same sanitizers (build/e2e-asan); a failed test or any
# sanitizer report fails it, and the reports stay in build/e2e-asan/reports. Two to three times the suite's time, so
# `make test` leaves it out. E2E_FILES narrows it (e.g. E2E_FILES=tests/till.e2e.ts).
E2E_SANITIZE_DIR := $(BUILD)/e2e-asan
e2e-sanitize: web remotes $(E2E_REMOTES_DIST)/.built $(WEB_BROKEN_ENTRY)/index.html
	JOBS=$(JOBS) E2E_SANITIZE_DIR=$(E2E_SANITIZE_DIR) WEB_DIST=$(WEB_DIST) WEB_BROKEN_ENTRY=$(WEB_BROKEN_ENTRY) \
	  bash scripts/e2e-sanitize.sh $(E2E_FILES)

web-test:
	npx vitest run

# E2E_SHARDS=2: two shards side by side, each in a network namespace of its own (as root; else one run).
E2E_SHARDS ?= 1
e2e-test: e2e-build
	E2E_SHARDS=$(E2E_SHARDS) bash e2e/run-shards.sh $(abspath $(E2E_DIR))/app/brenko-pdv

unit-test: host-test web-test

# The build's rules: types, lint, layer boundaries, C++ format and clang-tidy (see scripts/check.sh).
check: setup
	@$(HOST_CONFIGURE)
	JOBS=$(JOBS) BUILD_DIR=$(E2E_DIR) SANITIZE_DIR=$(SANITIZE_DIR) bash scripts/check.sh
lint: check

# clang-tidy runs only on the units changed since they last passed (scripts/clang-tidy-cached.mjs); with an
# empty cache it checks the whole host, which takes most of an hour on two cores, so `make test` leaves it to
# `make check`.
# The package's program is one more target of the shared host build (its settings unit, its web layer and a link).
test: setup
	SKIP_CLANG_TIDY=1 $(MAKE) --no-print-directory check
	$(MAKE) --no-print-directory host-test
	$(MAKE) --no-print-directory web-test
	$(MAKE) --no-print-directory e2e-test
	$(MAKE) --no-print-directory package-test
	@if [ -x scripts/fuzz.sh ]; then bash scripts/fuzz.sh 60; fi

# The Debian package of the production configuration (packaging/debian/); its
# last line is the package's path. Terminals of this build pair by code with
# PACKAGE_PAIRING_SERVICE_ORIGIN.
PACKAGE_DIR := $(BUILD)/package
PACKAGE_PAIRING_SERVICE_ORIGIN ?= https://device-api.tavrion.com.br/__service/central
# PACKAGE_FLAVOR=staging builds the staging flavour, which also trusts the staging domain suffix.
PACKAGE_FLAVOR ?= production
package: setup
	@$(HOST_CONFIGURE)
	@SHELL_DESKTOP_PAIRING_SERVICE_ORIGIN=$(PACKAGE_PAIRING_SERVICE_ORIGIN) PACKAGE_FLAVOR=$(PACKAGE_FLAVOR) \
	  SHELL_HOST_BUILD=$(abspath $(E2E_DIR)) bash packaging/debian/build-deb.sh $(abspath $(PACKAGE_DIR)) $(JOBS)

# Installs the package on this machine (as root or through sudo), checks the
# installed application under Xvfb and purges the package again.
# SHELL_PACKAGE_DEB names a package already built (`make test` builds it beside the end-to-end tests).
package-test:
	@set -o pipefail; deb=$${SHELL_PACKAGE_DEB:-$$($(MAKE) --no-print-directory -s package | tail -1)} && \
	  SHELL_PACKAGE_DEB=$$deb xvfb-run -a -s "-screen 0 1600x1000x24" npx vitest run --root e2e tests/package.e2e.ts

bench: e2e-build
	@bash scripts/setup.sh --bench
	bash bench/run.sh $(abspath $(E2E_DIR))/app/brenko-pdv

clean:
	rm -rf $(BUILD) $(WEB_DIST) $(REMOTES_DIST)
