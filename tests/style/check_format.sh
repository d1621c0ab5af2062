#!/usr/bin/env bash
# Every C++ file of the repository is laid out as .clang-format says: the check lists the files
# that clang-format would change. Usage: check_format.sh SOURCE_DIR
set -euo pipefail
cd "$1"
command -v clang-format >/dev/null || { echo "needs clang-format"; exit 1; }
command -v git >/dev/null && git rev-parse --git-dir >/dev/null 2>&1 || { echo "needs a git checkout"; exit 77; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
# One run over all files; each complaint names its file first.
mapfile -t unformatted < <(clang-format --dry-run --Werror "${files[@]}" 2>&1 | grep -o '^[^:]*:[0-9]*:[0-9]*: error' |
  cut -d: -f1 | sort -u || true)
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "not laid out as .clang-format says (run clang-format -i on them):"
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
echo "${#files[@]} files keep the style"
