#!/usr/bin/env bash
# Shared set-up for ./play and ./test: installs missing Debian packages, then
# configures and builds incrementally. Sourced, not run.

BV_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libharfbuzz-dev
  libfreetype-dev libicu-dev libvorbis-dev
  libbox2d-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev
  libcpp-httplib-dev libsqlite3-dev libpq-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-noto-core fonts-noto-cjk
)

# What the checked builds add (CI, tools/fuzz): clang with its sanitizer and libFuzzer runtime,
# and clang-format for the format check.
BV_CHECK_PACKAGES=(clang-14 libclang-rt-14-dev clang-format-14)

bv_root() { cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd; }

# BV_JOBS caps the build and test parallelism (default: every core).
bv_jobs() { echo "${BV_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# bv_missing_packages [extra packages...]
bv_missing_packages() {
  local missing=()
  for p in "${BV_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]}"
}

# bv_ensure_packages [extra packages...]: the build's packages and the extra ones.
bv_ensure_packages() {
  local missing
  missing=$(bv_missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "Installing Debian packages: $missing"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "error: these packages are missing and neither root nor sudo is available:" >&2
      echo "  $missing" >&2
      echo "Install them with your package manager, then run this command again." >&2
      return 1
    fi
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq || true
  # shellcheck disable=SC2086
  if ! $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing; then
    echo "error: apt-get could not install: $missing" >&2
    return 1
  fi
}

# bv_build <build dir> [targets...]
bv_build() {
  local root build
  root=$(bv_root)
  build="$1"; shift
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
  fi
  local jobs
  jobs=$(bv_jobs)
  if [ $# -gt 0 ]; then
    cmake --build "$build" -j "$jobs" --target "$@"
  else
    cmake --build "$build" -j "$jobs"
  fi
}

# bv_configure_checked <build dir> [cmake -D options...]: the clang build of tools/Fuzz.cmake
# (sanitizers, fuzz targets), configured on first use; later calls only apply the options.
bv_configure_checked() {
  local root build
  root=$(bv_root)
  build="$1"; shift
  bv_ensure_packages "${BV_CHECK_PACKAGES[@]}" || return 1
  if [ ! -f "$build/build.ninja" ]; then
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" \
      >/dev/null || return 1
  elif [ $# -gt 0 ]; then
    cmake -S "$root" -B "$build" "$@" >/dev/null || return 1
  fi
}
