#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop needs
# to list and start the application.
# Usage: check_install.sh BUILD_DIR DESKTOP_FILE_VALIDATE IDENTIFY DRIVEN_BUILD
set -euo pipefail
build=$1 validate=$2 identify=$3 driven=$4
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null

exe=$prefix/bin/ostrel
[[ -f $exe && -x $exe ]] || fail "bin/ostrel missing or not executable"
# An installed program must not reach back into the build tree.
if readelf -d "$exe" 2>/dev/null | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
  fail "bin/ostrel keeps a run path into the build tree"
fi
# Debug information and the symbol table stay in the build.
sections=$(readelf -S --wide "$exe" | grep -oE '\.(debug_[a-z_]+|symtab)' | sort -u | tr '\n' ' ' || true)
[[ -z $sections ]] || fail "bin/ostrel is not stripped: $sections"
if missing=$(ldd "$exe" 2>&1 | grep 'not found'); then
  fail "bin/ostrel needs libraries that are not installed: $missing"
fi
# The tests' hooks (control by WebKitWebDriver, another update server and
# key) live in the tests' build alone; the installed program has no trace of
# them. The tests' build shows that the search would find them.
hooks='--automation|OSTREL_AUTOMATION'
strings -a "$driven" | grep -E -- "$hooks" >/dev/null || fail "the tests' build carries no hook: the check finds nothing"
if found=$(strings -a "$exe" | grep -E -- "$hooks" | sort -u | tr '\n' ' '); then
  fail "bin/ostrel carries test hooks: $found"
fi

entry=$prefix/share/applications/com.tandrevik.ostrel.desktop
if [[ ! -f $entry ]]; then
  fail "desktop entry missing"
else
  "$validate" "$entry" || fail "desktop-file-validate rejects the entry"
  key() { sed -n "s/^$1=//p" "$entry"; }
  [[ $(key Name) == Ostrel ]] || fail "Name is '$(key Name)'"
  [[ $(key Exec) == ostrel ]] || fail "Exec is '$(key Exec)'"
  [[ $(key Icon) == com.tandrevik.ostrel ]] || fail "Icon is '$(key Icon)'"
  [[ $(key Categories) == "Development;" ]] || fail "Categories is '$(key Categories)'"
  [[ $(key Type) == Application ]] || fail "Type is '$(key Type)'"
  # Exec and Icon name files that the prefix actually holds.
  [[ -x $prefix/bin/$(key Exec) ]] || fail "Exec does not name the installed program"
fi

for size in 16 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/com.tandrevik.ostrel.png
  if [[ ! -f $icon ]]; then
    fail "icon ${size}x${size} missing"
    continue
  fi
  got=$("$identify" -format '%m %wx%h %A' "$icon")
  [[ $got == "PNG ${size}x${size} "[Bb]lend || $got == "PNG ${size}x${size} True" ]] ||
    fail "icon ${size}x${size} is '$got'"
  # Rendered artwork, not an empty canvas.
  colours=$("$identify" -format '%k' "$icon")
  ((colours > 1)) || fail "icon ${size}x${size} has $colours colour"
done

# Nothing else lands in the prefix (no test helpers, no static libraries).
extra=$(cd "$prefix" && find . -type f | sort | grep -v -E '^\./(bin/ostrel|share/applications/com\.tandrevik\.ostrel\.desktop|share/icons/hicolor/[0-9]+x[0-9]+/apps/com\.tandrevik\.ostrel\.png)$' || true)
[[ -z $extra ]] || fail "unexpected installed files: $extra"

((failures == 0)) && echo "installed layout ok"
exit $((failures > 0))
