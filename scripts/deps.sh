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
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core)
# What the tests and benchmarks need on top.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libcpp-httplib-dev openssl)

# Configures and builds into build/ (RelWithDebInfo, warnings as errors).
# Usage: build_project ROOT [cmake --build arguments...]
build_project() {
  local root="$1"; shift
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWORDGAME_WERROR=ON >/dev/null || return 1
  cmake --build "$root/build" -j "$(nproc 2>/dev/null || echo 4)" "$@"
}
