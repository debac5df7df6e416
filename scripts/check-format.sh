#!/usr/bin/env bash
# Checks that every C++ file git tracks is formatted as .clang-format says. Prints the names of
# those that are not and exits 1 when there are any; `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
command -v clang-format >/dev/null || {
    echo "clang-format is missing (scripts/packages.sh installs it)" >&2
    exit 1
}

# --dry-run reports every place that would change as FILE:LINE:COLUMN: error: ...
rc=0
report=$(git ls-files -z -- '*.cpp' '*.h' |
    xargs -0 -r -n 32 -P "$JOBS" clang-format --style=file --dry-run --Werror 2>&1) || rc=$?
unformatted=$(printf '%s\n' "$report" |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ -z "$unformatted" ] && [ "$rc" -ne 0 ]; then
    printf '%s\n' "$report" >&2
    exit 1
fi
if [ -n "$unformatted" ]; then
    echo "not formatted as .clang-format says (clang-format -i FILE mends one):"
    printf '%s\n' "$unformatted" | sed 's/^/  /'
    exit 1
fi
echo "$(git ls-files -- '*.cpp' '*.h' | wc -l) C++ files formatted as .clang-format says"
