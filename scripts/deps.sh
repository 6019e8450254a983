#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any is missing.
# Sourced by ./play and ./test. Usage: ensure_packages pkg...
ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      sudo="sudo"
    else
      echo "Missing packages. Install them with:" >&2
      echo "  sudo apt-get install -y ${missing[*]}" >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq || true
  if ! $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "Could not install packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

# What building and running the game needs.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config
  nlohmann-json3-dev libssl-dev libcurl4-openssl-dev libicu-dev libpng-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev fonts-dejavu-core
  libdbus-1-dev)
# What the tests and benchmarks need on top.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libcpp-httplib-dev openssl)

# Parallel jobs for building and testing: WORDGAME_JOBS, else every core.
build_jobs() { echo "${WORDGAME_JOBS:-$(nproc 2>/dev/null || echo 4)}"; }

# Configures and builds into build/ (RelWithDebInfo, warnings as errors). Uses ccache when it is
# installed (it is optional).
# Usage: build_project ROOT [cmake --build arguments...]
build_project() {
  local root="$1"; shift
  build_variant "$root" "$root/build" "" "$@"
}

# The same into another folder, with extra cmake options (one word each, space-separated).
# Usage: build_variant ROOT DIR "CMAKE_OPTIONS" [cmake --build arguments...]
build_variant() {
  local root="$1" dir="$2" options="$3"; shift 3
  local launcher=() extra=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  [ -n "$options" ] && read -r -a extra <<<"$options"
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWORDGAME_WERROR=ON "${launcher[@]}" "${extra[@]}" >/dev/null || return 1
  cmake --build "$dir" -j "$(build_jobs)" "$@"
}

# What the fuzz targets need on top (clang and its libFuzzer runtime); only tools/fuzz.sh asks.
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
