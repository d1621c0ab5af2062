#!/usr/bin/env bash
# The README's batch recipe, run as it stands through GNU parallel on a CSV of three pairs of
# flat colours (one pair named with a space, a quote and Japanese letters): three outputs named
# after their inputs, each frame the colour of the source the alternation says, three exit
# statuses of 0 in the log and one line for each render. Then a pair whose file is missing: its
# status is 1 in the log, the recipe's last line names it, and the other pairs are made.
# Usage: batch_with_parallel.sh DUVO_RENDER README
set -euo pipefail
RENDER="$1"
README="$2"
if ! command -v parallel >/dev/null; then
  echo "GNU parallel is missing (scripts/deps.sh installs the package parallel)"
  exit 1
fi
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# The recipe: the sh block after the README's marker line.
recipe="$(awk '/^<!-- batch recipe/ { marked = 1; next }
  marked && /^```sh/ { inside = 1; next }
  inside && /^```/ { exit }
  inside { print }' "$README")"
if [ -z "$recipe" ]; then
  echo "no batch recipe in $README"
  exit 1
fi

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

colour() {  # FILE NAME: ten frames of one colour, as H.264
  ffmpeg -nostdin -v error -f lavfi -i "color=c=$2:size=64x48:rate=30" -frames:v 10 -c:v libx264 \
    -pix_fmt yuv420p "$1"
}
colour red.mp4 red
colour blue.mp4 blue
colour "master 1.mp4" lime
colour "it's 東京.mp4" white
colour yellow.mp4 yellow
printf 'first,second\nred.mp4,blue.mp4\nmaster 1.mp4,it'"'"'s 東京.mp4\nblue.mp4,yellow.mp4\n' >pairs.csv

run_recipe() {
  rm -f batch.log
  # As typed into a shell: a failed pair leaves parallel with a status, and the lines after run.
  PATH="$(dirname "$RENDER"):$PATH" bash -c "$recipe" >recipe.out 2>recipe.err
}

# Each frame of OUTPUT, shrunk to one pixel, as "R G B" lines.
frame_colours() {
  ffmpeg -nostdin -v error -i "$1" -vf scale=1:1 -f rawvideo -pix_fmt rgb24 - | od -An -v -tu1 -w3
}

# With -n 1, output frame k (from 0) is SECOND's where k is even, FIRST's where it is odd.
check_output() {  # OUTPUT FIRST_RGB SECOND_RGB
  local out="$1" k=0 expected r g b er eg eb
  [ -f "$out" ] || { fail "no output $out"; return; }
  while read -r r g b; do
    if [ $((k % 2)) -eq 0 ]; then expected="$3"; else expected="$2"; fi
    read -r er eg eb <<<"$expected"
    if [ $(((r - er) * (r - er) + (g - eg) * (g - eg) + (b - eb) * (b - eb))) -gt 300 ]; then
      fail "$out frame $k is $r $g $b, not $expected"
    fi
    k=$((k + 1))
  done < <(frame_colours "$out")
  [ "$k" -eq 9 ] || fail "$out holds $k frames, not 9"
}

run_recipe || fail "the recipe failed: $(cat recipe.err)"
check_output "flicker/red-vs-blue.mp4" "255 0 0" "0 0 255"
check_output "flicker/master 1-vs-it's 東京.mp4" "0 255 0" "255 255 255"
check_output "flicker/blue-vs-yellow.mp4" "0 0 255" "255 255 0"
statuses="$(awk -F '\t' 'NR > 1 { print $7 }' batch.log | sort | tr '\n' ' ')"
[ "$statuses" = "0 0 0 " ] || fail "exit statuses in the log: $statuses"
[ ! -s recipe.out ] || fail "the recipe's last line named failures: $(cat recipe.out)"
# One line for each render, its closing line.
[ "$(grep -c '^duvo-render: wrote flicker/' recipe.err)" -eq 3 ] || fail "closing lines: $(cat recipe.err)"
[ "$(wc -l <recipe.err)" -eq 3 ] || fail "more than one line for each render: $(cat recipe.err)"

# A pair with a missing file fails alone, and the recipe's last line names it.
rm -rf flicker
printf 'first,second\nred.mp4,gone.mp4\nblue.mp4,yellow.mp4\n' >pairs.csv
run_recipe || fail "the recipe failed: $(cat recipe.err)"
check_output "flicker/blue-vs-yellow.mp4" "0 0 255" "255 255 0"
[ ! -e "flicker/red-vs-gone.mp4" ] || fail "a file was made for the missing pair"
statuses="$(awk -F '\t' 'NR > 1 { print $7 }' batch.log | sort | tr '\n' ' ')"
[ "$statuses" = "0 1 " ] || fail "exit statuses in the log with a missing file: $statuses"
grep -q '^failed: duvo-render .*gone\.mp4' recipe.out || fail "the failure was not listed: $(cat recipe.out)"
grep -q '^duvo-render: gone.mp4: No such file or directory$' recipe.err || fail "no error line: $(cat recipe.err)"

[ "$failed" -eq 0 ] && echo "batch recipe: every output and status as expected"
exit "$failed"
