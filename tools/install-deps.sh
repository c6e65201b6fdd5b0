#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need
# (clang and its libFuzzer and sanitizer runtimes build the fuzz programs),
# and only those that are missing. Runs apt-get only when something is absent.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config ccache
  qtbase5-dev qtbase5-dev-tools libqt5webkit5-dev
  qtmultimedia5-dev libqt5multimedia5-plugins
  libjsoncpp-dev qttranslations5-l10n fonts-wqy-microhei
  xvfb xauth
  clang libclang-rt-14-dev
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
