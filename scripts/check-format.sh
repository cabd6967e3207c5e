#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what clang-format (.clang-format at the
# root) makes of it, and names the files. `bash scripts/check-format.sh --fix` formats them.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# One run over every file; each difference is reported as "file:line:column: error: …".
if ! report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  echo "Not formatted with clang-format (run: bash scripts/check-format.sh --fix):"
  printf '%s\n' "$report" | grep -oE '^[^:]+:[0-9]+:[0-9]+: error' | cut -d: -f1 | sort -u |
    sed 's/^/  /'
  exit 1
fi
echo "formatting holds: ${#files[@]} files"
