#!/usr/bin/env bash
# Installs the Debian 12 packages the program needs to build, run and test.
# Quick when everything is there: it asks dpkg first and runs apt only for
# what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config ccache
  qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite qt6-translations-l10n
  libzip-dev libgcrypt20-dev libcurl4-openssl-dev libgmime-3.0-dev libsqlite3-dev
  pxlib-dev
  fonts-liberation2 fontconfig
  xvfb xauth
  time
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null; then
    SUDO="sudo"
  else
    echo "error: these packages are missing and this is not root: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
