# Quibex: the two builds, their tests, and running the saver.
#
#   make deps    install every Debian package the builds and tests need
#   make run     build and run the saver (see README)
#   make package build both trees and make the Debian package and the Windows
#                zip (in build/packages and build-win/packages)
#   make test    install, build both trees, run every test natively and under Wine,
#                again natively under AddressSanitizer and UndefinedBehaviorSanitizer,
#                the raster tests and golden frames in the portable tree, and each
#                fuzz target FUZZ_TEST_SECONDS seconds
#   make test-portable  the native tree without any processor's own kernels
#                (QUIBEX_PORTABLE): no AVX instruction in quibex-render, and the
#                raster tests and golden frames as in the default tree
#   make bench   frame and primitive benchmarks
#   make fuzz    run each fuzz target FUZZ_SECONDS seconds, growing its corpus in
#                fuzz-cache/ (outside the repository)

SHELL := /bin/bash
# The builds run make again below cmake: their "Entering directory" lines
# would bury what matters.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)
BUILD ?= build
BUILD_WIN ?= build-win
BUILD_ASAN ?= build-asan
BUILD_PORTABLE ?= build-portable
FUZZ_SECONDS ?= 60
FUZZ_TEST_SECONDS ?= 30

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# lintian: the package's test. xserver-xephyr and xscreensaver: the
# two-monitor and daemon tests, and the bench's end-to-end table beside
# XScreenSaver's desktop hacks (distort,
# ripples and slidescreen are in xscreensaver-data; decayscreen and zoom in
# xscreensaver-data-extra).
DEB_PACKAGES := build-essential cmake pkg-config git python3 \
  mingw-w64 wine wine32 wine64 xvfb xauth xdotool x11-utils x11-apps x11-xserver-utils imagemagick \
  libsdl2-dev libfreetype-dev libfontconfig-dev fonts-wine fonts-ipafont-gothic \
  libpng-dev libwebp-dev libgtest-dev libgmock-dev libbenchmark-dev libgtk-3-dev \
  libx11-dev libxext-dev libxfixes-dev libxdamage-dev libxinerama-dev libxrandr-dev \
  clang lld libclang-rt-14-dev webp xserver-xephyr xscreensaver xscreensaver-data \
  xscreensaver-data-extra \
  libwayland-dev wayland-protocols librust-wayland-protocols-dev libxkbcommon-dev \
  plasma-wayland-protocols \
  sway grim wtype weston xwayland xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk \
  pipewire-bin dbus-daemon libglib2.0-bin \
  dpkg-dev file lintian locales libfuse3-dev

.PHONY: all deps build build-native build-win package test test-native test-win test-asan test-portable run run-wine bench fuzz clean

all: build

deps:
	@missing=$$(for p in $(DEB_PACKAGES); do \
	    p32=$$p; [ $$p = wine32 ] && p32=wine32:i386; \
	    dpkg-query -W -f='$${Status}\n' $$p32 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  dpkg --print-foreign-architectures | grep -qx i386 || $(SUDO) dpkg --add-architecture i386; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing >/dev/null; \
	fi

build: build-native build-win

build-native:
	cmake -S . -B $(BUILD) -DQUIBEX_WIN_BUILD_DIR=$(CURDIR)/$(BUILD_WIN) >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

build-win:
	cmake -S . -B $(BUILD_WIN) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake >/dev/null
	cmake --build $(BUILD_WIN) -j$(JOBS)

# The packages are made from both trees as they were built.
package: build
	cmake --build $(BUILD) --target package
	cmake --build $(BUILD_WIN) --target package

# The Windows tree's tests run under Wine on an Xvfb display of their own;
# the native tree's golden-frame tests run the Windows tools as well.
test: deps
	$(MAKE) build
	$(MAKE) package
	$(MAKE) test-win
	$(MAKE) test-native
	$(MAKE) test-asan
	$(MAKE) test-portable
	tools/fuzz.sh $(FUZZ_TEST_SECONDS)

test-native:
	tools/with-xvfb.sh ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

test-win:
	tools/with-xvfb.sh ctest --test-dir $(BUILD_WIN) --output-on-failure

# The native tests once more, built with the sanitizers; a report fails the
# test. The golden frames are compared in the native tree.
test-asan:
	cmake -S . -B $(BUILD_ASAN) -DQUIBEX_SANITIZE=ON >/dev/null
	cmake --build $(BUILD_ASAN) -j$(JOBS)
	tools/with-xvfb.sh ctest --test-dir $(BUILD_ASAN) --output-on-failure -j$(JOBS) -LE golden

# Every AVX instruction's mnemonic starts with v (VEX and EVEX encodings).
test-portable: deps build-win
	cmake -S . -B $(BUILD_PORTABLE) -DQUIBEX_PORTABLE=ON -DQUIBEX_WIN_BUILD_DIR=$(CURDIR)/$(BUILD_WIN) >/dev/null
	cmake --build $(BUILD_PORTABLE) -j$(JOBS)
	@if objdump -d --no-show-raw-insn $(BUILD_PORTABLE)/tools/quibex-render | awk '$$2 ~ /^v/' | grep -q .; then \
	  echo "test-portable: quibex-render has AVX instructions"; exit 1; fi
	tools/with-xvfb.sh ctest --test-dir $(BUILD_PORTABLE) --output-on-failure -j$(JOBS) -R '^(gdi_|golden_)'

# The build's own lines are shown only when it fails.
run: deps
	@echo "Building $(BUILD)/ ..."; log=$$(mktemp); \
	if ! $(MAKE) build-native >"$$log" 2>&1; then cat "$$log"; rm -f "$$log"; exit 1; fi; \
	rm -f "$$log"
	@tools/run.sh $(BUILD)

run-wine: deps build-win
	tools/run-wine.sh $(BUILD_WIN)

bench: deps build-native
	tools/bench.sh $(BUILD) $(BUILD_WIN)

fuzz: deps
	tools/fuzz.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD_WIN) $(BUILD_ASAN) $(BUILD_PORTABLE) build-fuzz
