#!/usr/bin/env bash
# How many bytes duvo-render's H.264 takes for the quality of the ffmpeg program's default x264
# (preset medium, its B-frames, 3 references, key frames at changes of scene) on the same
# alternation: the Bjontegaard rate difference over four qualities, for PSNR and for SSIM, at each
# interval. Both encode the same frames into MP4 from the same two camera-like sources, each pair
# as users compare them: "cameras", two cameras filming at once (two pictures with grain and
# motion, unlike each other), and "grades", one clip and the same clip graded otherwise and
# encoded again. Each output is measured against the alternation itself, made losslessly.
#   bench/bd_rate.sh
# Settings, from the environment:
#   DUVO_RENDER      the binary (default: build/duvo-render under the repository)
#   BD_FRAMES        frames in each source (240); the output holds one fewer
#   BD_SIZE          the sources' size (1280x720)
#   BD_INTERVALS     the intervals measured ("1 4 15")
#   BD_PAIRS         the source pairs measured ("cameras grades")
#   BD_QUALITIES     duvo-render's qualities ("65 55 45 35": x264 crf 17.85, 22.95, 28.05, 33.15,
#                    which ffmpeg is given too)
#   BD_CACHE         where the sources are made once and kept (/tmp/duvo-bd-rate)
#   BD_RESULTS       where the figures are kept (BD_CACHE/results.txt)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
render="${DUVO_RENDER:-$root/build/duvo-render}"
frames="${BD_FRAMES:-240}"
size="${BD_SIZE:-1280x720}"
intervals="${BD_INTERVALS:-1 4 15}"
pairs="${BD_PAIRS:-cameras grades}"
qualities="${BD_QUALITIES:-65 55 45 35}"
cache="${BD_CACHE:-/tmp/duvo-bd-rate}"
results="${BD_RESULTS:-$cache/results.txt}"

fail() { echo "bd_rate: $*" >&2; exit 1; }
note() { echo "bd_rate: $*" >&2; }

[ -x "$render" ] || fail "no duvo-render at $render: build it (cmake --build build) or set DUVO_RENDER"
for tool in ffmpeg ffprobe awk python3; do
  command -v "$tool" >/dev/null || fail "$tool is needed"
done
[ "$frames" -ge 3 ] || fail "BD_FRAMES must be at least 3"
[[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || fail "BD_SIZE must read WIDTHxHEIGHT"
mkdir -p "$cache"
work="$(mktemp -d "${TMPDIR:-/tmp}/duvo-bd-rate-XXXXXX")"
trap 'rm -rf "$work"' EXIT
: >"$results"
say() { printf '%s\n' "$*" | tee -a "$results"; }

# --- sources -------------------------------------------------------------------------------------

# A camera's clip: a zoom into detail with a pattern moving across it, and grain that changes
# every frame; recorded as a camera records it (H.264 High, B-frames, a key frame a second, a
# high data rate, BT.709). The second camera films something else that moves; the second grade
# is the first clip graded otherwise and encoded again.
grain="noise=alls=6:allf=t"
clip="mandelbrot=size=$size:rate=30,format=yuv420p[m];testsrc2=size=$size:rate=30,format=yuv420p[t];"
clip+="[m][t]blend=all_mode=average,$grain"
other_clip="sierpinski=size=$size:rate=30:type=carpet,format=yuv420p[s];testsrc2=size=$size:rate=30,vflip,"
other_clip+="hue=H=2*PI*t/8,format=yuv420p[t];[s][t]blend=all_mode=average,$grain"
camera="-c:v libx264 -preset fast -profile:v high -bf 3 -g 30 -b:v 12M -maxrate 16M -bufsize 16M"
camera+=" -pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 -color_trc bt709"
make_source() {  # path, lavfi graph
  [ -s "$1" ] && return 0
  note "making $1"
  # shellcheck disable=SC2086
  ffmpeg -nostdin -v error -y -f lavfi -i "$2" -frames:v "$frames" $camera -f mp4 "$1.part" \
    || { rm -f "$1.part"; fail "could not make $1"; }
  mv "$1.part" "$1"
}
first_of() { echo "$cache/${1}_first_${size}_$frames.mp4"; }
second_of() { echo "$cache/${1}_second_${size}_$frames.mp4"; }
declare -A second_clip=([cameras]="$other_clip" [grades]="$clip,eq=contrast=1.1:saturation=1.3:gamma=0.9")
declare -A pair_label=([cameras]="two cameras" [grades]="two grades of one clip")
for pair in $pairs; do
  [ -n "${second_clip[$pair]:-}" ] || fail "unknown pair $pair (pairs: cameras grades)"
  make_source "$(first_of "$pair")" "$clip"
  make_source "$(second_of "$pair")" "${second_clip[$pair]}"
done

# --- the alternation -----------------------------------------------------------------------------

# Output frame f (1 .. frames-1) is frame f of SECOND when (f-1)/n is even, of FIRST when odd, as
# duvo-render records it.
alternation() {  # interval, then ffmpeg's output options
  local n="$1" last=$((frames - 1))
  shift
  local keep="setpts=(N-1)/(30*TB),select='between(n\\,1\\,$last)*%s(mod(floor((n-1)/$n)\\,2))'"
  local graph
  # shellcheck disable=SC2059
  graph="[0:v]$(printf "$keep" "")[a];[1:v]$(printf "$keep" not)[b];[a][b]interleave=nb_inputs=2[v]"
  ffmpeg -nostdin -v error -y -i "$first" -i "$second" -filter_complex "$graph" -map '[v]' -r 30 "$@"
}

crf_of() { awk -v q="$1" 'BEGIN { printf "%.2f", (10000 - q * 100) * 51 / 10000 }'; }

# Prints "bytes psnr ssim" of an output against the lossless alternation.
measure() {  # output, reference
  local bytes psnr ssim
  bytes="$(stat -c %s "$1")"
  ffmpeg -nostdin -v info -i "$1" -i "$2" -lavfi "[0:v][1:v]psnr;[0:v][1:v]ssim" -f null - 2>"$work/quality.txt" \
    || fail "could not measure $1"
  psnr="$(awk '/PSNR y:/ { for (i = 1; i <= NF; i++) if ($i ~ /^average:/) { sub("average:", "", $i); print $i } }' \
    "$work/quality.txt" | tail -n 1)"
  ssim="$(awk '/SSIM Y:/ { for (i = 1; i <= NF; i++) if ($i ~ /^All:/) { sub("All:", "", $i); print $i } }' \
    "$work/quality.txt" | tail -n 1)"
  [ -n "$psnr" ] && [ -n "$ssim" ] || fail "no PSNR or SSIM for $1"
  echo "$bytes $psnr $ssim"
}

# The Bjontegaard rate difference: the mean ratio of bytes at the same quality, over the quality
# range both curves cover (each curve's log bytes fitted by a cubic in its quality). SSIM goes in
# as decibels of its distance from 1.
bd_rate() {  # file of "name bytes psnr ssim" lines, metric column (3 or 4)
  python3 - "$1" "$2" <<'PY'
import math, sys
rows = [line.split() for line in open(sys.argv[1]) if line.strip()]
column = int(sys.argv[2]) - 1
def points(name):
    out = []
    for r in rows:
        if r[0] != name: continue
        q = float(r[column])
        if column == 3: q = -10 * math.log10(max(1e-12, 1 - q))
        out.append((q, math.log(float(r[1]))))
    return sorted(out)
def cubic(pts):
    # Least squares through the points: the normal equations of a cubic, solved by elimination.
    n = 4
    a = [[sum(q ** (i + j) for q, _ in pts) for j in range(n)] for i in range(n)]
    b = [sum(r * q ** i for q, r in pts) for i in range(n)]
    for i in range(n):
        p = max(range(i, n), key=lambda k: abs(a[k][i]))
        a[i], a[p], b[i], b[p] = a[p], a[i], b[p], b[i]
        for k in range(i + 1, n):
            f = a[k][i] / a[i][i]
            for j in range(i, n): a[k][j] -= f * a[i][j]
            b[k] -= f * b[i]
    c = [0.0] * n
    for i in reversed(range(n)):
        c[i] = (b[i] - sum(a[i][j] * c[j] for j in range(i + 1, n))) / a[i][i]
    return c
def integral(c, lo, hi):
    return sum(c[i] * (hi ** (i + 1) - lo ** (i + 1)) / (i + 1) for i in range(4))
ref, test = points("ffmpeg"), points("duvo-render")
lo = max(ref[0][0], test[0][0]); hi = min(ref[-1][0], test[-1][0])
if hi <= lo:
    print("-"); sys.exit()
mean = (integral(cubic(test), lo, hi) - integral(cubic(ref), lo, hi)) / (hi - lo)
print("%.3f" % math.exp(mean))
PY
}

# --- the run -------------------------------------------------------------------------------------

say "duvo-render's H.264 in MP4 beside ffmpeg's default x264 on the same alternation: $size, $frames-frame"
say "camera-like sources, qualities $qualities; $(date -u +%Y-%m-%dT%H:%MZ); $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '?')"
summary=()
for pair in $pairs; do
  first="$(first_of "$pair")"
  second="$(second_of "$pair")"
  say ""
  say "${pair_label[$pair]}:"
  say "$(printf '%-9s %-12s %8s %12s %10s %8s %8s' interval encoder crf bytes "PSNR dB" SSIM "I frames")"
  for n in $intervals; do
    reference="$work/reference.nut"
    note "$pair, interval $n: the lossless alternation"
    alternation "$n" -c:v rawvideo -pix_fmt yuv420p -f nut "$reference"
    points="$work/points-$pair-$n.txt"
    : >"$points"
    for q in $qualities; do
      crf="$(crf_of "$q")"
      for name in ffmpeg duvo-render; do
        made="$work/$name-$n-$q.mp4"
        note "$pair, interval $n, $name at crf $crf"
        if [ "$name" = ffmpeg ]; then
          alternation "$n" -c:v libx264 -crf "$crf" -pix_fmt yuv420p -f mp4 "$made"
        else
          "$render" --no-progress -y -n "$n" -c H264 -q "$q" "$first" "$second" -o "$made" >/dev/null \
            || fail "duvo-render failed at interval $n, quality $q"
        fi
        read -r bytes psnr ssim < <(measure "$made" "$reference")
        intra="$(ffprobe -v error -select_streams v:0 -show_entries frame=pict_type -of csv=p=0 "$made" | grep -c '^I')"
        echo "$name $bytes $psnr $ssim" >>"$points"
        say "$(printf '%-9s %-12s %8s %12s %10s %8s %8s' "$n" "$name" "$crf" "$bytes" "$psnr" "$ssim" "$intra")"
        rm -f "$made"
      done
    done
    rm -f "$reference"
    summary+=("$(printf '%-24s %-9s %14s %14s' "${pair_label[$pair]}" "$n" "$(bd_rate "$points" 3)x" "$(bd_rate "$points" 4)x")")
  done
done
say ""
say "Bytes duvo-render takes for ffmpeg's quality (Bjontegaard rate, below 1: smaller files):"
say "$(printf '%-24s %-9s %14s %14s' sources interval "for PSNR" "for SSIM")"
for line in "${summary[@]}"; do say "$line"; done
note "figures kept in $results"
