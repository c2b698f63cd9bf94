#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/workbook-statistics.png, the "Statistics" sheet of the Excel workbook
# `quorval-cli export --format xlsx` writes, as LibreOffice Calc renders it: a demo database of
# 24 groups of part 4711-B in HV, the workbook converted headless to PDF (each sheet on one
# page) and the Statistics sheet's page drawn by pdftoppm. Calc draws the charts from the cells
# on opening, as the workbook carries no cached chart values.
#
# LibreOffice is installed for this script only (libreoffice-calc-nogui, with apt-get like the
# test command's packages); the test command never needs it. Builds quorval-cli in build/.
# Leaves docs/workbook-statistics.pdf and the workbook beside it only when asked:
# scripts/workbook-picture.sh --keep.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
QUORVAL_PACKAGES+=(python3 libreoffice-calc-nogui)
quorval_install_packages

build=${QUORVAL_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target quorval-cli --parallel "$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
"$build/src/cli/quorval-cli" export --db "$work/QV.mdb" --format xlsx --out "$work/lot.xlsx"

# Each sheet on a page of its own size, so the Statistics sheet (the third) is one page whole.
# LibreOffice keeps its profile in the scratch folder, away from the user's.
soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
    --convert-to 'pdf:calc_pdf_Export:{"SinglePageSheets":{"type":"boolean","value":"true"}}' \
    --outdir "$work" "$work/lot.xlsx" >/dev/null
pages=$(pdfinfo "$work/lot.pdf" | sed -n 's/^Pages: *//p')
if [ "$pages" != 3 ]; then
    echo "LibreOffice wrote $pages pages instead of one a sheet" >&2
    exit 1
fi
pdftoppm -f 3 -l 3 -singlefile -png -r 72 "$work/lot.pdf" docs/workbook-statistics
if [ "${1:-}" = --keep ]; then
    cp "$work/lot.pdf" docs/workbook-statistics.pdf
    cp "$work/lot.xlsx" docs/workbook-statistics.xlsx
fi
echo "docs/workbook-statistics.png written"
