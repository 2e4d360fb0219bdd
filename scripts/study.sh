#!/usr/bin/env bash
# Plays the standard study of the computer opponent with korvanne-study:
# in each scenario the French computer against a Prussia that gives no
# orders, the Prussian computer against an idle France, and the computer
# on both sides, 20 seeds each; then "1806" computer against computer
# under Full fog, and 30 consecutive games of it in one folder.  At most
# four games run at once.  Usage: scripts/study.sh [BUILD] [SEEDS]
set -euo pipefail
build=${1:-build/release}
seeds=${2:-20}
study=$build/tools/korvanne-study/korvanne-study
data=$build/data
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
rows=()
for s in Jena 1806 Scharn; do
    rows+=("$s computer idle 2 2 fresh")
    rows+=("$s idle computer 2 2 fresh")
    rows+=("$s computer computer 2 2 fresh")
done
rows+=("1806 computer computer 3 3 fresh")
rows+=("1806 computer computer 2 2 learn")
i=0
for r in "${rows[@]}"; do
    read -r scen fr pr ff fp mode <<<"$r"
    n=$seeds; extra=()
    if [ "$mode" = learn ]; then n=30; extra=(--learn); fi
    i=$((i + 1))
    echo "$study --data $data --work $out/w$i --scenario $scen --france $fr --prussia $pr --fog-france $ff --fog-prussia $fp --seeds $n --quiet ${extra[*]} > $out/r$(printf %02d $i)"
done | xargs -P 4 -I{} sh -c '{}'
for f in "$out"/r*; do cat "$f"; echo; done
rm -rf "$out"
