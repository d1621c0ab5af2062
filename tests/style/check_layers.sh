#!/usr/bin/env bash
# Every include keeps to the layers: the tool -> the platform layer -> the media engine ->
# FFmpeg, and the render -> the media engine. Lists each include that reaches up or across, and
# each include from outside the engine that passes a stage's boundary header
# (media/<stage>/<stage>.h) for one of its parts.
# Usage: check_layers.sh SOURCE_DIR
set -euo pipefail
cd "$1"
command -v git >/dev/null && git rev-parse --git-dir >/dev/null 2>&1 || { echo "needs a git checkout"; exit 77; }

# folder, then the pattern of what its files must not include
rules=(
  "media|#include *(\"(win|afx|vfw|testing|platform|app|frame|res|view|recorder|render|alternation)/|<Q)"
  "render|#include *(\"(win|afx|vfw|testing|platform|app|frame|res|view|recorder)/|<Q)"
  "alternation|#include *(\"(win|afx|vfw|testing|platform|media|app|frame|res|view|recorder|render)/|<Q|<lib(av|sw))"
  "platform|#include *\"(app|frame|res|view|recorder|render)/"
)
found=0
for rule in "${rules[@]}"; do
  folder="${rule%%|*}"
  pattern="${rule#*|}"
  while IFS= read -r hit; do
    echo "  $hit"
    found=1
  done < <(git ls-files "$folder/*.cpp" "$folder/*.h" | xargs -r grep -nE "$pattern" || true)
done
# Outside media/, the engine's own headers (media/*.h) and its stages' boundaries only.
while IFS= read -r hit; do
  included="$(sed -E 's/.*#include *"media\/([^"]*)".*/\1/' <<<"${hit#*:*:}")"
  stage="${included%%/*}"
  if [[ "$included" == */* && "$included" != "$stage/$stage.h" ]]; then
    echo "  $hit"
    found=1
  fi
done < <(git ls-files '*.cpp' '*.h' | grep -vE '^(media|tests|bench)/' | xargs -r grep -nE '#include *"media/' || true)
if [ "$found" -ne 0 ]; then
  echo "includes that reach past their layer (see DESIGN.md, the layers)"
  exit 1
fi
echo "every include keeps to its layer"
