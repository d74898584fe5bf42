#!/usr/bin/env bash
# Installs every system and npm package the project needs. Idempotent: when
# everything is present it only checks and returns.
set -euo pipefail
cd "$(dirname "$0")/.."

DEBIAN_PACKAGES=(
  build-essential cmake pkg-config git ca-certificates curl
  clang-14 libclang-rt-14-dev clang-format clang-tidy
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev
  libsystemd-dev libsqlite3-dev libargon2-dev libsodium-dev libbrotli-dev brotli libicu-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth dbus-x11 dbus-user-session webkit2gtk-driver
  bubblewrap xdg-dbus-proxy x11-utils openssl python3 python3-gi openbox time hyperfine
  dpkg-dev lintian desktop-file-utils appstream librsvg2-bin help2man man-db xdg-utils libglib2.0-bin
  libcups2-dev cups printer-driver-cups-pdf poppler-utils
)
# Only the benchmarks need these (`setup.sh --bench`, which `make bench` runs): the browser the start-up is
# compared with, the array library the screen-pixel watcher counts with, and the X key events the scanner
# benchmark types with.
BENCH_DEBIAN_PACKAGES=(chromium python3-numpy xdotool)
if [ "${1-}" = --bench ]; then DEBIAN_PACKAGES+=("${BENCH_DEBIAN_PACKAGES[@]}"); fi

missing=()
for pkg in "${DEBIAN_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
if ! command -v node >/dev/null 2>&1; then missing+=(nodejs npm); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web tool chain (rspack 2, vitest 4) needs Node.js 20 or newer.
node_major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$node_major" -lt 20 ]; then
  echo "setup: Node.js $(node --version) is too old; the web build and tests need Node.js 20 or newer" >&2
  exit 1
fi

# npm workspaces: reinstall only when the lock file changed since the last install.
stamp=node_modules/.setup-stamp
lock_sum=$( (cat package.json package-lock.json 2>/dev/null; cat apps/*/*/package.json libs/*/*/package.json demo/remotes/*/package.json e2e/package.json 2>/dev/null) | sha256sum | cut -d' ' -f1)
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$lock_sum" ]; then
  if [ -f package-lock.json ]; then
    npm ci --no-audit --no-fund --loglevel=error
  else
    npm install --no-audit --no-fund --loglevel=error
  fi
  echo "$lock_sum" > "$stamp"
fi
echo "setup: ready"
