#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/lot-report.png, the first page of the lot report of a demo lot, as
# `quorval-cli report` writes it (no display needed): a database of 24 groups of part 4711-B
# in HV, three lots, a lab header of its own, limits 270 to 300 HV; the PDF's first page drawn
# by pdftoppm. Builds quorval-cli in build/. Leaves docs/lot-report.pdf beside it only when
# asked: scripts/lot-report.sh --keep-pdf.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
QUORVAL_PACKAGES+=(python3)
quorval_install_packages

build=${QUORVAL_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target quorval-cli --parallel "$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/Quorval"
cat >"$work/config/Quorval/settings.ini" <<'INI'
[LabHeader]
Name=Materials Testing Laboratory Nord
Address1=Hafenstrasse 12
Address2=20457 Hamburg
Address3=Tel. +49 40 1234567
Title=Inspection Report
Procedure=ISO 16859-1 (Leeb rebound hardness)
INI
python3 - "$work/QV.mdb" <<'PY'
import random, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE [Group] ([GID] INTEGER NOT NULL PRIMARY KEY, [Dir] INTEGER, "
           "[Num] INTEGER, [Mat] INTEGER, [HS] INTEGER, [Dev] INTEGER, [Time] TEXT)")
db.execute("CREATE TABLE [Data] ([GID] INTEGER NOT NULL, [DID] INTEGER NOT NULL, [Data] REAL)")
db.execute("CREATE INDEX [DataByGroup] ON [Data] ([GID], [DID])")
db.execute("CREATE TABLE [GroupInfo] ([GID] INTEGER NOT NULL PRIMARY KEY, [Part] TEXT, "
           "[Lot] TEXT, [Location] TEXT, [Operator] TEXT, [Note] TEXT, [SavedAt] TEXT, "
           "[Record] INTEGER)")
random.seed(4417)
for gid in range(1, 25):
    day = 4 + gid // 4
    db.execute("INSERT INTO [Group] VALUES (?, 0, 5, 0, 1, 0, ?)", (gid, f"2026-03-{day:02d}"))
    centre = 556 + 4 * ((gid % 7) - 3) / 3
    for did in range(1, 6):
        db.execute("INSERT INTO [Data] VALUES (?, ?, ?)",
                   (gid, did, round(random.gauss(centre, 5.0), 1)))
    db.execute("INSERT INTO [GroupInfo] VALUES (?, '4711-B', ?, 'Hall 3', 'K. Meier', '', "
               "?, 0)", (gid, f"H{2231 + (gid - 1) // 8}", f"2026-03-{day:02d}T10:00:00Z"))
db.commit()
PY
XDG_CONFIG_HOME="$work/config" "$build/src/cli/quorval-cli" report --db "$work/QV.mdb" \
    --limits 270,300 --out "$work/lot-report.pdf"
pdftoppm -f 1 -l 1 -singlefile -png -r 72 "$work/lot-report.pdf" docs/lot-report
if [ "${1:-}" = --keep-pdf ]; then
    cp "$work/lot-report.pdf" docs/lot-report.pdf
fi
echo "docs/lot-report.png written"
