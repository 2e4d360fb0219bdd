#!/usr/bin/env bash
# Builds the game with its scenario files and starts it.  Arguments are
# passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release
cd build/release/data
if [ -x ../app/korvanne/korvanne ]; then
  exec ../app/korvanne/korvanne "$@"
elif [ -x ../tools/korvanne-campaign/korvanne-campaign ]; then
  # A build without the window's program plays "1806" headless: France's
  # Orders Phases end at once, Prussia is run by the computer.
  echo "The game's window is not built: playing \"1806\" headless with korvanne-campaign." >&2
  exec ../tools/korvanne-campaign/korvanne-campaign --scenario 1806 --data . "$@"
else
  echo "The game's programs are not built: only the engine and its tests exist."
fi
