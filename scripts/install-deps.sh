#!/usr/bin/env bash
# Installs what building and running the application need; with --test, also
# what the tests, the benchmarks and the Windows build need. Safe to run again.
set -euo pipefail
[[ $# -eq 0 || ($# -eq 1 && $1 == --test) ]] || { echo "usage: $0 [--test]" >&2; exit 2; }
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  # toolchain
  g++ cmake ninja-build pkg-config
  # core libraries
  nlohmann-json3-dev libicu-dev libcurl4-openssl-dev libsodium-dev libbrotli-dev
  # window, tray, shortcut
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev libkeybinder-3.0-dev
  # the page and its icons
  nodejs npm librsvg2-bin imagemagick
  # what the application runs: git, and ssh for the key test
  git openssh-client
)
NPM_FOLDERS=(web)

if [[ ${1:-} == --test ]]; then
  APT_PACKAGES+=(
    # test tools and benchmarks
    clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
    # end-to-end tests and tools the tests drive
    xvfb xauth dbus-x11 webkit2gtk-driver x11-utils xdotool
    minisign python3 desktop-file-utils
    # the exit tests run the window under valgrind
    valgrind
    # a window manager that prevents focus stealing, and another program to take the focus from
    metacity zenity
    # a tray that speaks only XEmbed, for the tray's fallback icon
    trayer
    # the Windows cross-compile of the core, and wine to run its tests
    g++-mingw-w64-x86-64 wine64
    # the page tests drive this browser
    chromium
  )
  # the end-to-end test driver
  NPM_FOLDERS+=(tests/e2e)
fi

missing=()
for pkg in "${APT_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
# node and npm may come from elsewhere than Debian; what matters is that they run.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for pkg in "${missing[@]}"; do
    [[ "$pkg" == nodejs || "$pkg" == npm ]] || filtered+=("$pkg")
  done
  missing=("${filtered[@]}")
fi

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

for dir in "${NPM_FOLDERS[@]}"; do
  if [[ -f $dir/package-lock.json ]]; then
    stamp=$dir/node_modules/.ostrel-lock
    if [[ ! -f $stamp ]] || ! cmp -s "$dir/package-lock.json" "$stamp"; then
      (cd "$dir" && npm ci --no-audit --no-fund)
      cp "$dir/package-lock.json" "$stamp"
    fi
  fi
done
