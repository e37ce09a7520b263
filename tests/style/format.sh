#!/bin/sh
# The house style: every C++ file of the tree as .clang-format lays it out. Fails naming each file that is not,
# with the command that formats it; skipped (77) where clang-format is missing.
top=$(cd "$(dirname "$0")/../.." && pwd)
command -v clang-format >/dev/null 2>&1 || { echo "clang-format is not installed: style not checked"; exit 77; }
cd "$top" || exit 1
files=$(find browser cli host input platform screen store tests bench main.cpp -name '*.cpp' -o -name '*.h' | sort)
bad=
for file in $files; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || bad="$bad $file"
done
[ -z "$bad" ] && { echo "$(echo "$files" | wc -l) files formatted"; exit 0; }
echo "not formatted as .clang-format says:$bad"
echo "format them with: clang-format -i$bad"
exit 1
