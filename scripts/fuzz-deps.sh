#!/usr/bin/env bash
# Installs what the long fuzzing sessions need beyond scripts/deps.sh: clang
# and its libFuzzer runtime.  Optional: the normal build and its tests do not
# need them (they replay the fuzzing corpus with g++).
set -euo pipefail
bash "$(dirname "$0")/deps.sh"
packages=(clang-14 libclang-rt-14-dev libfuzzer-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
