#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every C++ file of the repository is formatted by its .clang-format (clang-format 14)
# and begins with its licence line, and names the files that are not or do not. Run by CTest as
# the test "format".
set -uo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format) || {
    echo "clang-format 14 is not installed" >&2
    exit 1
}
mapfile -t files < <(find src tests tools bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
# One clang-format process for many files: starting one a file took minutes on a loaded machine.
# Each unformatted file is named in its findings as "FILE:LINE:COLUMN: error: ...".
findings=$(printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$format" --dry-run -Werror 2>&1)
status=$?
mapfile -t bad < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$findings" | sort -u)
if [ $status -ne 0 ] && [ ${#bad[@]} -eq 0 ]; then
    echo "$findings" | head -n 20
    echo "clang-format failed (status $status)" >&2
    exit 1
fi
if [ ${#bad[@]} -gt 0 ]; then
    echo "Not formatted by .clang-format (run: $format -i FILE):"
    printf '  %s\n' "${bad[@]}"
    exit 1
fi
kLicenceLine="// SPDX-License-Identifier: GPL-3.0-or-later"
unlicensed=()
for file in "${files[@]}"; do
    IFS= read -r first <"$file" || true
    [ "$first" = "$kLicenceLine" ] || unlicensed+=("$file")
done
if [ ${#unlicensed[@]} -gt 0 ]; then
    echo "Not beginning with \"$kLicenceLine\":"
    printf '  %s\n' "${unlicensed[@]}"
    exit 1
fi
echo "${#files[@]} files formatted"
