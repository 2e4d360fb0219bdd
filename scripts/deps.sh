#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and test, when missing.
# As root it runs apt-get itself; otherwise through sudo.  Without root and
# without sudo it names the packages and stops: install them as root, then
# run the script again.
set -euo pipefail
packages=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev libtomlplusplus-dev fonts-liberation2 fonts-blankenburg)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "Installing them needs root, and sudo is not installed.  As root, run:" >&2
      echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
      echo "then run this script again." >&2
      exit 1
    fi
    SUDO="sudo"
  fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
