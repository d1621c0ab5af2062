#!/usr/bin/env bash
# Runs the video-service benchmark next to the ffmpeg program doing the same work on the same
# 1920 x 1080 Motion JPEG frames, and prints frames per second for both and their ratio.
#   bench/compare.sh [build-dir]      (default: build)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
frames=60
work="$(mktemp -d "${TMPDIR:-/tmp}/duvo-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
# Outputs and raw frames in memory where possible, so that the disk does not decide the figures.
out="$work"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  out="$(mktemp -d /dev/shm/duvo-bench-XXXXXX)"
  trap 'rm -rf "$work" "$out"' EXIT
fi

source_avi="$work/source_1080p_mjpeg.avi"
ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30" -frames:v "$frames" \
  -c:v mjpeg -q:v 3 -pix_fmt yuvj420p "$source_avi"
# The canvases as raw 24-bit frames, the input of ffmpeg's encodes.
ffmpeg -nostdin -v error -y -i "$source_avi" -f rawvideo -pix_fmt bgr24 "$out/frames.bgr"

cmake --build "$build" --target vfw_bench >/dev/null
DUVO_BENCH_SOURCE="$source_avi" DUVO_BENCH_OUTPUT_DIR="$out" \
  "$build/bench/vfw_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/service.json"

raw_input=(-f rawvideo -pix_fmt bgr24 -s 1920x1080 -r 30 -i "$out/frames.bgr")
declare -A commands=(
  [read]="ffmpeg -nostdin -v error -y -i $source_avi -f rawvideo -pix_fmt bgr24 /dev/null"
  [dib]="ffmpeg -nostdin -v error -y ${raw_input[*]} -c:v rawvideo -pix_fmt bgr24 $out/ffmpeg_dib.avi"
  [mjpeg]="ffmpeg -nostdin -v error -y ${raw_input[*]} -c:v mjpeg -q:v 4 -pix_fmt yuvj420p $out/ffmpeg_mjpg.avi"
)
declare -A benchmarks=([read]=BM_ReadInOrder [dib]=BM_WriteUncompressed [mjpeg]=BM_WriteMotionJpeg)

seconds_of() {  # the median of several runs of a command
  if command -v hyperfine >/dev/null; then
    hyperfine --warmup 1 --runs 5 --export-json "$work/h.json" "$1" >/dev/null
    python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$work/h.json"
  else
    local best=""
    for _ in 1 2 3; do
      local t0 t1
      t0=$(date +%s.%N); eval "$1"; t1=$(date +%s.%N)
      best=$(python3 -c "import sys; a=float(sys.argv[1])-float(sys.argv[2]); b=sys.argv[3]; print(a if not b else min(a,float(b)))" "$t1" "$t0" "$best")
    done
    echo "$best"
  fi
}

printf '%-8s %14s %14s %10s\n' work "service fps" "ffmpeg fps" "ratio"
for work_name in read dib mjpeg; do
  ffmpeg_seconds=$(seconds_of "${commands[$work_name]}")
  service_fps=$(python3 - "$work/service.json" "${benchmarks[$work_name]}" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
for b in data["benchmarks"]:
    if b["name"].startswith(sys.argv[2]) and b.get("aggregate_name") == "median":
        print(b["fps"])
PY
)
  ffmpeg_fps=$(python3 -c "import sys; print($frames / float(sys.argv[1]))" "$ffmpeg_seconds")
  python3 -c "import sys; s,f=float(sys.argv[2]),float(sys.argv[3]); print('%-8s %14.1f %14.1f %9.2fx' % (sys.argv[1], s, f, s/f))" \
    "$work_name" "$service_fps" "$ffmpeg_fps"
done
echo "ratio = service fps / ffmpeg fps (above 1: the service is faster; ffmpeg's time includes its start-up)"
