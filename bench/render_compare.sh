#!/usr/bin/env bash
# Times duvo-render beside the ffmpeg program doing the same alternation of two 1920 x 1080, 30 fps
# sources, beside `cat` for uncompressed frames, and measures duvo-render's peak memory for a short
# and a long source. Prints a table (output frames per second and ratios) and keeps it in a file.
# Each case also gets its limit: the CPU time that decoding every frame of both sources (one
# thread each, as duvo-render decodes them) and encoding the output's frames from raw pictures
# (the same encoder and settings) take, over the cores. duvo-render's wall time is printed as a
# multiple of it; the conversions that some footage needs to be shown (tone mapping,
# deinterlacing) are not in it.
#   bench/render_compare.sh
# Settings, from the environment:
#   DUVO_RENDER          the binary (default: build/duvo-render under the repository)
#   DUVO_RENDER_BEFORE   an earlier build of it, timed in the same rounds (none): the table then
#                        gives its ratio to ffmpeg too, and how much faster the binary is than it
#   BENCH_FRAMES         frames in each source (600); the output holds one fewer
#   BENCH_FRAMES_4K      frames in each source of the 4K case (240)
#   CORES                the cores every timed command runs on (taskset -c): a count n for cores
#                        0 .. n-1, or a list such as 0,1 or 0-7 (all the cores the bench may use)
#   BENCH_RUNS           timed rounds of each case (3)
#   BENCH_INTERVAL       frames between switches (4)
#   BENCH_CASES          any of: mjpeg-dib mjpeg-mjpeg dib-dib h264-h264 cam-h264 hlg-h264 i1080-h264
#                        hevc4k-mjpeg cam-av1 hlg-hevc10 (all; -av1 is SVT-AV1 into Matroska,
#                        -hevc10 HEVC Main 10 with HDR kept, into Matroska); hevc4k is a phone's 4K clip (3840 x 2160, HEVC Main 10,
#                        BT.709, 60 Mbit/s of a grainy picture); cam is H.264 as a phone writes it (High profile, B-frames, a key frame
#                        a second, 16 Mbit/s of a grainy picture, BT.709), hlg is a phone's HDR clip (HEVC Main 10, BT.2020, HLG), i1080 a camcorder's
#                        1080i MPEG-TS (H.264, top field first, BT.709): each needs a conversion to show
#                        right, which ffmpeg is given with its own filters (zscale and tonemap, bwdif)
#   BENCH_MEMORY_FRAMES  source lengths for the peak memory runs ("300 3000"; empty: none)
#   BENCH_CACHE          where sources are made once and kept (/tmp/duvo-render-bench)
#   BENCH_OUTPUT_DIR     where outputs are written, cat's too (BENCH_CACHE/out)
#   BENCH_RESULTS        where the figures are kept (BENCH_CACHE/results.txt)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
render="${DUVO_RENDER:-$root/build/duvo-render}"
render_before="${DUVO_RENDER_BEFORE:-}"
frames="${BENCH_FRAMES:-600}"
frames_4k="${BENCH_FRAMES_4K:-240}"
runs="${BENCH_RUNS:-3}"
interval="${BENCH_INTERVAL:-4}"
all_cases="mjpeg-dib mjpeg-mjpeg dib-dib h264-h264 cam-h264 hlg-h264 i1080-h264 hevc4k-mjpeg cam-av1 hlg-hevc10"
cases="${BENCH_CASES:-$all_cases}"
memory_frames="${BENCH_MEMORY_FRAMES-300 3000}"
cache="${BENCH_CACHE:-/tmp/duvo-render-bench}"
out="${BENCH_OUTPUT_DIR:-$cache/out}"
results="${BENCH_RESULTS:-$cache/results.txt}"
size=1920x1080
declare -A source_size=([hevc4k]=3840x2160)
declare -A source_frames=([hevc4k]="$frames_4k")

fail() { echo "render_compare: $*" >&2; exit 1; }
note() { echo "render_compare: $*" >&2; }

if [ ! -x "$render" ]; then
  fail "no duvo-render at $render: build it (cmake --build build) or set DUVO_RENDER"
fi
[ -z "$render_before" ] || [ -x "$render_before" ] || fail "no duvo-render at $render_before (DUVO_RENDER_BEFORE)"
for tool in ffmpeg ffprobe awk; do
  command -v "$tool" >/dev/null || fail "$tool is needed"
done
[ "$frames" -ge 3 ] || fail "BENCH_FRAMES must be at least 3"
[ "$frames_4k" -ge 3 ] || fail "BENCH_FRAMES_4K must be at least 3"
# The cores: every timed command, and the limit's, run on them; the limit is shared over them.
pin=""
if [ -n "${CORES:-}" ]; then
  if [[ "$CORES" =~ ^[0-9]+$ ]]; then cores_list="0-$((CORES - 1))"; else cores_list="$CORES"; fi
  command -v taskset >/dev/null || fail "taskset is needed for CORES"
  taskset -c "$cores_list" true 2>/dev/null || fail "CORES=$CORES: no such cores here"
  pin="taskset -c $cores_list "
fi
cores="$(${pin}nproc)"
# A run over SECOND's frames 0 .. count-1 records frames 1 .. count-1, as the window does
# (alternation/Alternation.h).
last_frame() { echo $(($1 - 1)); }
output_frames="$(last_frame "$frames")"

# hyperfine and GNU time are plain Debian packages; install them when this user may.
install_package() {
  local apt=()
  if [ "$(id -u)" -eq 0 ]; then apt=(apt-get)
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then apt=(sudo apt-get)
  else return 1
  fi
  command -v apt-get >/dev/null || return 1
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq "$1" >/dev/null 2>&1 && return 0
  "${apt[@]}" update -qq >/dev/null 2>&1 || return 1
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq "$1" >/dev/null 2>&1
}
command -v hyperfine >/dev/null || install_package hyperfine \
  || note "no hyperfine: timing with a plain loop"
[ -x /usr/bin/time ] || install_package time || note "no /usr/bin/time: peak memory is skipped"

mkdir -p "$cache" "$out"
work="$(mktemp -d "${TMPDIR:-/tmp}/duvo-render-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
: >"$results"
say() { printf '%s\n' "$*" | tee -a "$results"; }

# --- sources -------------------------------------------------------------------------------------

# Two pictures that move and differ everywhere, so that no frame of one equals a frame of the other.
# The interlaced source is filmed at 60 pictures a second, two of them woven into each frame.
lavfi_first() { echo "testsrc2=size=$1:rate=$2"; }
lavfi_second() { echo "gradients=size=$1:rate=$2:speed=0.01"; }
declare -A source_rate=([i1080]=60)
# HDR as a phone records it: SDR white made HDR reference white (203 cd/m2).
hlg_filter="zscale=tin=709:pin=709:min=709:rin=limited:t=linear:p=709:npl=203,format=gbrpf32le"
hlg_filter+=",zscale=p=2020:t=arib-std-b67:m=2020_ncl:r=limited:npl=203,format=yuv420p10le"
declare -A encode_source=(
  [mjpeg]="-c:v mjpeg -q:v 3 -pix_fmt yuvj420p"
  [dib]="-c:v rawvideo -pix_fmt bgr24"
  [h264]="-c:v libx264 -pix_fmt yuv420p"
  [cam]="-vf noise=alls=6:allf=t,format=yuv420p -c:v libx264 -preset fast -profile:v high -bf 3 -g 30
         -b:v 16M -maxrate 20M -bufsize 20M -colorspace bt709 -color_primaries bt709 -color_trc bt709"
  [hlg]="-vf format=yuv420p,$hlg_filter -c:v libx265 -preset ultrafast -tag:v hvc1
         -x265-params log-level=error:colorprim=bt2020:colormatrix=bt2020nc:transfer=arib-std-b67"
  [i1080]="-vf tinterlace=interleave_top,fieldorder=tff -flags +ilme+ildct -top 1 -c:v libx264 -pix_fmt yuv420p
           -colorspace bt709 -color_primaries bt709 -color_trc bt709"
  [hevc4k]="-vf noise=alls=6:allf=t,format=yuv420p10le -c:v libx265 -preset ultrafast -tag:v hvc1 -b:v 60M
            -x265-params log-level=error:colorprim=bt709:colormatrix=bt709:transfer=bt709"
)
declare -A source_ext=([mjpeg]=avi [dib]=avi [h264]=mp4 [cam]=mp4 [hlg]=mp4 [i1080]=ts [hevc4k]=mp4)
declare -A source_muxer=([ts]=mpegts)

# Prints the path of a source, making it first when the cache does not have it yet.
source_file() {  # which (first|second), kind (mjpeg|dib|h264), frame count, size
  local which="$1" kind="$2" count="$3" dims="${4:-$size}"
  local path="$cache/${which}_${kind}_${dims}_${count}.${source_ext[$kind]}"
  if [ ! -s "$path" ]; then
    note "making $path"
    local lavfi
    lavfi="$("lavfi_$which" "$dims" "${source_rate[$kind]:-30}")"
    # Made under another name and moved, so that an interrupted run leaves no short source behind.
    # shellcheck disable=SC2086
    ffmpeg -nostdin -v error -y -f lavfi -i "$lavfi" -frames:v "$count" ${encode_source[$kind]} \
      -f "${source_muxer[${source_ext[$kind]}]:-${source_ext[$kind]}}" "$path.part" \
      || { rm -f "$path.part"; fail "could not make $path"; }
    mv "$path.part" "$path"
  fi
  echo "$path"
}

# --- the two commands ----------------------------------------------------------------------------

# Words for a shell command line, quoted only where needed so that the commands stay readable.
shell_words() {
  local word
  for word in "$@"; do
    if [[ "$word" =~ ^[A-Za-z0-9_./:=+,@%-]+$ ]]; then printf '%s ' "$word"
    else printf "'%s' " "${word//\'/\'\\\'\'}"
    fi
  done
}

declare -A render_codec=([dib]="DIB " [mjpeg]=MJPG [h264]=H264 [av1]=AV01 [hevc10]=HEVC)
# Outputs that keep HDR: duvo-render is given --hdr=keep, ffmpeg no tone mapping.
declare -A keeps_hdr=([hevc10]=1 [raw-yuv420p10le]=1)
# What duvo-render's compressors do by default: Motion JPEG at quantiser 4, x264 at crf 23 and
# preset medium without B-frames (AVI), told the alternation (references back to each source's
# last turn, no key frame at a switch, each macroblock's reference whole), SVT-AV1 at preset 8 and
# crf 35.
alternation_refs=$((interval + 1 < 3 ? 3 : interval + 1 > 16 ? 16 : interval + 1))
declare -A ffmpeg_codec=(
  [dib]="-c:v rawvideo -pix_fmt bgr24"
  [mjpeg]="-c:v mjpeg -q:v 4 -pix_fmt yuvj420p"
  [h264]="-c:v libx264 -pix_fmt yuv420p -bf 0 -x264-params ref=$alternation_refs:scenecut=0:mixed-refs=0"
  [av1]="-c:v libsvtav1 -preset 8 -crf 35 -pix_fmt yuv420p"
  [hevc10]="-c:v libx265 -crf 23 -pix_fmt yuv420p10le -x265-params log-level=error:ref=$((interval + 1)):scenecut=0"
  [raw-yuv420p10le]="-c:v rawvideo -pix_fmt yuv420p10le"
  [raw-yuv420p]="-c:v rawvideo -pix_fmt yuv420p"
  [raw-bgr24]="-c:v rawvideo -pix_fmt bgr24"
)
declare -A ffmpeg_format=([raw-yuv420p]=rawvideo [raw-bgr24]=rawvideo [raw-yuv420p10le]=rawvideo [av1]=matroska
  [hevc10]=matroska)
# Outputs go into AVI, but for the codecs that AVI refuses.
declare -A output_extension=([av1]=mkv [hevc10]=mkv)
# The raw pictures each output's encoder takes.
declare -A raw_format=([dib]=bgr24 [mjpeg]=yuv420p [h264]=yuv420p [av1]=yuv420p [hevc10]=yuv420p10le)

render_command() {  # first, second, output kind, output[, binary]
  local hdr=()
  [ -z "${keeps_hdr[$3]:-}" ] || hdr=(--hdr=keep)
  shell_words "${5:-$render}" --no-progress -y "${hdr[@]}" -n "$interval" -c "${render_codec[$3]}" "$1" "$2" -o "$4"
}

# Output frame f (1 .. count-1) is frame f of SECOND when (f-1)/interval is even, of FIRST when odd.
# Each input keeps its own frames; pts set to f-1 from the frame number before the select let
# interleave put them in order whatever timestamps the sources carry.
# What ffmpeg is given to show a source right, as duvo-render shows it: a deinterlacer before the
# frames are picked (it takes the fields of the frames beside), a tone map after (only the frames
# shown need one).
declare -A ffmpeg_before=([i1080]="bwdif=mode=send_frame,")
declare -A ffmpeg_after=(
  [hlg]=",zscale=t=linear:npl=203:p=709,format=gbrpf32le,tonemap=mobius:param=0.8:desat=0:peak=4.926,zscale=t=709:m=709:r=limited,format=yuv420p"
)

ffmpeg_command() {  # first, second, output kind, output, source frame count, source kind
  local last kind="${6:-plain}"
  last="$(last_frame "$5")"
  local after="${ffmpeg_after[$kind]:-}"
  [ -z "${keeps_hdr[$3]:-}" ] || after=""
  local keep="${ffmpeg_before[$kind]:-}setpts=(N-1)/(30*TB),select='between(n\\,1\\,$last)*%s(mod(floor((n-1)/$interval)\\,2))'$after"
  local graph
  # shellcheck disable=SC2059
  graph="[0:v]$(printf "$keep" "")[a];[1:v]$(printf "$keep" not)[b];[a][b]interleave=nb_inputs=2[v]"
  # shellcheck disable=SC2086
  shell_words ffmpeg -nostdin -v error -y -i "$1" -i "$2" -filter_complex "$graph" -map '[v]' \
    -r 30 ${ffmpeg_codec[$3]} -f "${ffmpeg_format[$3]:-avi}" "$4"
}

frame_count() {  # the frames a reader finds in a video
  ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
    -of default=nokey=1:noprint_wrappers=1 "$1" 2>/dev/null || echo 0
}

# --- a check on a small clip that both programs pick the right frames -----------------------------

# Uncompressed in and out, so every output frame must be bit for bit its source frame.
check_alternation() {
  local count=$((interval * 4 + 2))
  [ "$count" -ge 20 ] || count=20
  local first second
  first="$(source_file first dib "$count" 64x48)"
  second="$(source_file second dib "$count" 64x48)"
  md5s() { ffmpeg -nostdin -v error -i "$1" -pix_fmt bgr24 -f framemd5 - | awk -F', *' '!/^#/ {print $2, $6}'; }
  md5s "$first" >"$work/first.md5"
  md5s "$second" >"$work/second.md5"
  local name
  for name in ffmpeg duvo-render; do
    local made="$work/check-$name.avi"
    if [ "$name" = ffmpeg ]; then
      eval "$(ffmpeg_command "$first" "$second" dib "$made" "$count")"
    elif ! eval "$(render_command "$first" "$second" dib "$made")" >/dev/null 2>"$work/err"; then
      note "warning: duvo-render failed on the small clip: $(tail -n 3 "$work/err")"
      continue
    fi
    md5s "$made" >"$work/made.md5"
    local wrong
    wrong=$(awk -v n="$interval" -v want="$(last_frame "$count")" '
      FILENAME ~ /first.md5$/ { first[$1] = $2; next }
      FILENAME ~ /second.md5$/ { second[$1] = $2; next }
      { f = $1 + 1; made++
        expected = (int((f - 1) / n) % 2 == 0) ? second[f] : first[f]
        if ($2 != expected) bad++ }
      END { if (made != want) print "made " made + 0 " frames, not " want; else if (bad) print bad " frames wrong" }
    ' "$work/first.md5" "$work/second.md5" "$work/made.md5")
    if [ -n "$wrong" ]; then
      note "warning: $name's alternation of a ${count}-frame clip: $wrong"
    else
      note "$name picks the right frames on a ${count}-frame clip"
    fi
  done
}

# --- timing --------------------------------------------------------------------------------------

declare -A command_of prepare_of
declare -A times  # "name" -> seconds of each round, space separated

# Times each named command once, in the order given, appending to times[name].
time_round() {
  local name
  if command -v hyperfine >/dev/null; then
    local args=(--runs 1 --shell bash --style none --export-csv "$work/round.csv")
    for name in "$@"; do
      args+=(--prepare "${prepare_of[$name]}" --command-name "$name" "${command_of[$name]}")
    done
    if ! hyperfine "${args[@]}" >/dev/null; then
      for name in "$@"; do note "  $name: ${command_of[$name]}"; done
      fail "a timed command failed; run the commands above by hand to see why"
    fi
    # command,mean,stddev,median,user,system,min,max: the CPU time is user and system together.
    local seconds user system
    while IFS=, read -r name seconds _ _ user system _; do
      times[$name]+="$seconds "
      times[$name-cpu]+="$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.6f", u + s }') "
    done < <(tail -n +2 "$work/round.csv")
  else
    for name in "$@"; do
      bash -c "${prepare_of[$name]}"
      local t0 t1
      t0=$(date +%s%N)
      bash -c "${command_of[$name]}" >/dev/null 2>"$work/err" \
        || fail "$name failed: ${command_of[$name]}"$'\n'"$(tail -n 5 "$work/err")"
      t1=$(date +%s%N)
      times[$name]+="$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", (b - a) / 1e9 }') "
    done
  fi
}

# The limit of one round: the CPU seconds of each of limit_commands (decoding each source, encoding
# the output's frames from raw pictures, the encoding last), added up and shared by the cores.
# Appended to times[limit]; nothing without GNU time. The encoding's own wall time, and its CPU
# time shared by the cores, go to times[encoder] and times[encoder-share]: how busy the encoder
# alone keeps the cores.
limit_commands=()
measure_limit() {
  [ ${#limit_commands[@]} -gt 0 ] && [ -x /usr/bin/time ] || return 0
  local cpu=0 command used wall
  for command in "${limit_commands[@]}"; do
    /usr/bin/time -f '%U %S %e' -o "$work/cpu.txt" bash -c "$command" >/dev/null 2>"$work/err" \
      || fail "a limit's command failed: $command"$'\n'"$(tail -n 5 "$work/err")"
    used="$(awk '{ print $1 + $2 }' "$work/cpu.txt")"
    wall="$(awk '{ print $3 }' "$work/cpu.txt")"
    cpu="$(awk -v a="$cpu" -v b="$used" 'BEGIN { print a + b }')"
  done
  times[limit]+="$(awk -v c="$cpu" -v n="$cores" 'BEGIN { printf "%.6f", c / n }') "
  times[limit-cpu]+="$cpu "
  times[encoder]+="$wall "
  times[encoder-share]+="$(awk -v c="$used" -v n="$cores" 'BEGIN { printf "%.6f", c / n }') "
}

# Runs the rounds, turning the order round every other time so that neither command always runs
# on a machine warmed, or slowed, by the other.
time_rounds() {
  local names=("$@") reversed=() i round name
  for ((i = ${#names[@]} - 1; i >= 0; i--)); do reversed+=("${names[i]}"); done
  for name in "${names[@]}"; do times[$name]="" times[$name-cpu]=""; done
  times[limit]="" times[limit-cpu]="" times[encoder]="" times[encoder-share]=""
  for ((round = 1; round <= runs; round++)); do
    note "  round $round of $runs"
    if ((round % 2)); then time_round "${names[@]}"; else time_round "${reversed[@]}"; fi
    measure_limit
  done
}

median() { tr ' ' '\n' | awk 'NF' | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One command's time over another's in each round, one figure a line.
round_ratios() {  # numerator name, denominator name
  paste -d' ' <(tr ' ' '\n' <<<"${times[$1]}" | awk 'NF') <(tr ' ' '\n' <<<"${times[$2]}" | awk 'NF') \
    | awk '{ print $1 / $2 }'
}
# Their median, and their spread as "lowest-highest".
paired_ratio() { round_ratios "$1" "$2" | median; }
ratio_spread() { round_ratios "$1" "$2" | sort -g | awk 'NR == 1 { low = $1 } { high = $1 } END { printf "%.2f-%.2f", low, high }'; }

declare -A label=([dib]="DIB" [mjpeg]="MJPG" [h264]="H264" [cam]="camera H264" [hlg]="HLG HEVC" [i1080]="1080i H264" [hevc4k]="4K HEVC 10-bit" [av1]="AV1" [hevc10]="HEVC 10, HDR"
  [render]=duvo-render [ffmpeg]=ffmpeg)
table=()
cat_line=""

time_case() {  # case name such as mjpeg-dib
  local input="${1%-*}" output="${1#*-}"
  if [ -z "${ffmpeg_codec[$output]:-}" ] || [ -z "${encode_source[$input]:-}" ]; then
    fail "unknown case $1 (cases: $all_cases)"
  fi
  local first second title="${label[$input]} -> ${label[$output]}"
  local count="${source_frames[$input]:-$frames}" dims="${source_size[$input]:-$size}"
  local output_frames
  output_frames="$(last_frame "$count")"
  first="$(source_file first "$input" "$count" "$dims")"
  second="$(source_file second "$input" "$count" "$dims")"
  title+=" ($dims)"
  note "timing $title"
  # Read once beforehand, so that the first timed run does not pay for the disk alone.
  cat "$first" "$second" >/dev/null

  local extension="${output_extension[$output]:-avi}"
  local render_out="$out/render.$extension" ffmpeg_out="$out/ffmpeg.$extension" cat_out="$out/cat.bin"
  command_of[render]="$pin$(render_command "$first" "$second" "$output" "$render_out")"
  prepare_of[render]="$(shell_words rm -f "$render_out")"
  command_of[ffmpeg]="$pin$(ffmpeg_command "$first" "$second" "$output" "$ffmpeg_out" "$count" "$input")"
  prepare_of[ffmpeg]="$(shell_words rm -f "$ffmpeg_out")"
  local names=(render ffmpeg)
  if [ -n "$render_before" ]; then
    command_of[before]="$pin$(render_command "$first" "$second" "$output" "$render_out" "$render_before")"
    prepare_of[before]="${prepare_of[render]}"
    names+=(before)
  fi
  if [ "$input" = dib ] && [ "$output" = dib ]; then
    # Copying the sources on the same file system: the floor for uncompressed frames.
    command_of[cat]="$(shell_words cat "$first" "$second")> $(shell_words "$cat_out")"
    prepare_of[cat]="$(shell_words rm -f "$cat_out")"
    names+=(cat)
  fi
  # The output's frames as raw pictures, from ffmpeg's own alternation (with the same conversions),
  # for the limit's encoding.
  limit_commands=()
  if [ -x /usr/bin/time ]; then
    local raw="$work/output.yuv"
    local format="${raw_format[$output]}"
    eval "$(ffmpeg_command "$first" "$second" "raw-$format" "$raw" "$count" "$input")" \
      || fail "could not make the raw output frames for $title's limit"
    local source_file_name
    for source_file_name in "$first" "$second"; do
      limit_commands+=("$pin$(shell_words ffmpeg -nostdin -v error -threads 1 -i "$source_file_name" -f null -)")
    done
    # shellcheck disable=SC2086
    limit_commands+=("$pin$(shell_words ffmpeg -nostdin -v error -f rawvideo -pix_fmt "$format" -s "$dims" -r 30 -i "$raw" \
      ${ffmpeg_codec[$output]} -f null -)")
  fi
  time_rounds "${names[@]}"
  rm -f "$work/output.yuv"

  # The last round's outputs are still there: both must hold the frames that were asked for.
  local name made_count
  for name in render ffmpeg; do
    local made="$render_out"
    [ "$name" = ffmpeg ] && made="$ffmpeg_out"
    made_count="$(frame_count "$made")"
    if [ "$made_count" != "$output_frames" ]; then
      note "warning: ${label[$name]} made $made_count frames for $title, not $output_frames: its figure is not comparable"
    fi
  done
  rm -f "$render_out" "$ffmpeg_out" "$cat_out"

  local render_s ffmpeg_s
  render_s="$(median <<<"${times[render]}")"
  ffmpeg_s="$(median <<<"${times[ffmpeg]}")"
  # Each program's wall time, and its CPU time, over the limit's.
  local -A of_limit=([render]="- -" [ffmpeg]="- -")
  local encoder_busy="-"
  if [ -n "${times[limit]}" ]; then
    encoder_busy="$(printf '%.2fx' "$(paired_ratio encoder encoder-share)")"
    for name in render ffmpeg; do
      of_limit[$name]="$(printf '%.2fx' "$(paired_ratio "$name" limit)")"
      if [ -n "${times[$name-cpu]}" ]; then
        of_limit[$name]+=" $(printf '%.2fx' "$(paired_ratio "$name-cpu" limit-cpu)")"
      else
        of_limit[$name]+=" -"  # timed without hyperfine: no CPU time
      fi
    done
  fi
  table+=("$(awk -v t="$title" -v n="$output_frames" -v r="$render_s" -v f="$ffmpeg_s" -v q="$(paired_ratio ffmpeg render)" \
    -v s="$(ratio_spread ffmpeg render)" -v l="${of_limit[render]}" -v m="${of_limit[ffmpeg]}" -v e="$encoder_busy" \
    'BEGIN { split(l, a, " "); split(m, b, " ")
             printf "%-20s %16.1f %12.1f %9.2fx %11s %8s %8s %8s %8s %8s", t, n / r, n / f, q, s, a[1], a[2], b[1], b[2], e }')")
  if [ -n "$render_before" ]; then
    table[-1]+="$(awk -v n="$output_frames" -v b="$(median <<<"${times[before]}")" -v q="$(paired_ratio ffmpeg before)" \
      -v g="$(paired_ratio before render)" -v s="$(ratio_spread before render)" \
      'BEGIN { printf " %11.1f %8.2fx %8.2fx %11s", n / b, q, g, s }')"
  fi
  if [ -n "${times[cat]:-}" ]; then
    local cat_s
    cat_s="$(median <<<"${times[cat]}")"
    cat_line="$(awk -v r="$render_s" -v c="$cat_s" -v q="$(paired_ratio render cat)" -v dir="$out" \
      'BEGIN { printf "DIB -> DIB: duvo-render %.2f s, cat of both sources %.2f s (in %s): duvo-render / cat = %.2fx (aim: at most 2x)", r, c, dir, q }')"
    unset 'times[cat]'
  fi
}

# --- peak memory ---------------------------------------------------------------------------------

memory_lines=()
peak_kb=()
memory_runs=()

measure_memory() {  # source frame count
  local first second
  first="$(source_file first mjpeg "$1")"
  second="$(source_file second mjpeg "$1")"
  note "peak memory, ${1}-frame sources"
  local made="$out/memory.avi"
  rm -f "$made"
  if ! eval "$(shell_words /usr/bin/time -v -o "$work/time.txt") $pin$(render_command "$first" "$second" mjpeg "$made")" \
       >/dev/null 2>"$work/err"; then
    fail "duvo-render failed on ${1}-frame sources: $(tail -n 5 "$work/err")"
  fi
  rm -f "$made"
  local kb
  kb="$(awk -F': *' '/Maximum resident set size/ { print $2 }' "$work/time.txt")"
  peak_kb+=("$kb")
  memory_runs+=("$1")
  memory_lines+=("$(awk -v n="$1" -v k="$kb" 'BEGIN { printf "  %6d-frame sources: %8.1f MB", n, k / 1024 }')")
}

# --- the run -------------------------------------------------------------------------------------

check_alternation
for c in $cases; do time_case "$c"; done
if [ -n "$memory_frames" ] && [ -x /usr/bin/time ]; then
  for n in $memory_frames; do measure_memory "$n"; done
fi

say "duvo-render beside ffmpeg: $size, $frames-frame sources, $output_frames output frames, interval $interval,"
say "median of $runs rounds, alternating order; $cores cores; $(date -u +%Y-%m-%dT%H:%MZ); $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '?')"
say ""
if [ ${#table[@]} -gt 0 ]; then
  header="$(printf '%-20s %16s %12s %10s %11s %8s %8s %8s %8s %8s' case "duvo-render fps" "ffmpeg fps" ratio spread \
    limit "cpu" "ffmpeg" "cpu" "encoder")"
  [ -z "$render_before" ] || header+="$(printf ' %11s %9s %9s %11s' "before fps" "before" "gain" "spread")"
  say "$header"
  for line in "${table[@]}"; do say "$line"; done
  say "ratio = duvo-render fps / ffmpeg fps, the median of each round's own ratio (above 1: duvo-render is faster);"
  say "spread = the lowest and highest of those ratios; limit = duvo-render's wall time over the limit's"
  say "(decoding both sources' frames and encoding the output's from raw pictures, CPU time over $cores cores),"
  say "the median over rounds (1.00x: no time beyond the codecs' own work); cpu = the CPU time (user and"
  say "system, all threads) over the limit's CPU time (1.00x: no work beyond the codecs', so a wall time"
  say "above the limit is time the cores stood idle); ffmpeg, cpu: the same for ffmpeg; encoder = the"
  say "limit's encoding alone, its wall time over its CPU time shared by the cores (1.00x: it keeps every"
  say "core busy; above: the cores it leaves idle, which the decoding may fill)"
  [ -z "$render_before" ] || say "before = $render_before's ratio to ffmpeg; gain = its time over duvo-render's, with its spread"
fi
[ -z "$cat_line" ] || { say ""; say "$cat_line"; }
if [ ${#memory_lines[@]} -gt 0 ]; then
  say ""
  say "duvo-render peak memory (maximum resident set), MJPG -> MJPG:"
  for line in "${memory_lines[@]}"; do say "$line"; done
  if [ ${#peak_kb[@]} -ge 2 ]; then
    last=$((${#peak_kb[@]} - 1))
    say "$(awk -v a="${peak_kb[0]}" -v b="${peak_kb[last]}" -v m="${memory_runs[0]}" -v n="${memory_runs[last]}" \
      'BEGIN { printf "  %d frames / %d frames = %.2fx (aim: below 200 MB, and at most 1.1x)", n, m, b / a }')"
  fi
fi
note "figures kept in $results"
