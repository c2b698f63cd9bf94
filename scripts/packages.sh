# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by test.sh and run.sh: installs the Debian 12 packages the build and the tests need,
# but only those that are missing.

QUORVAL_PACKAGES=(
    g++ cmake make pkg-config
    qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6sql6-sqlite
    libqt6opengl6-dev # Qt Charts' CMake package is not found without it
    fonts-liberation2 # metric twins of Arial and Courier New for the report
    poppler-utils     # pdftotext, to read the report's PDF back in the tests
    xvfb xauth        # a virtual display for screenshots
    clang-format-14   # the format check of every C++ file
    qt6-l10n-tools qt6-tools-dev # lupdate, lrelease and their CMake support (translations)
    qt6-translations-l10n        # Qt's own words in Chinese (qtbase_zh_CN)
    fonts-wqy-microhei           # Chinese characters in the window and the report
    libqt6sql6-psql   # Qt's PostgreSQL driver, for the shared database
    libpq-dev         # libpq beside the driver: a call's deadline (its socket), the server's codes
    postgresql        # a PostgreSQL 15 server for the shared database's tests (initdb, pg_ctl)
    mold              # a fast linker for the fifty test programs (CMake uses it when installed)
    sqlite3 python3   # the audit trail's tests: a database tool changing a file around the
                      # program, a script of a few lines recomputing its hashes
    libxlsxwriter-dev # the Excel workbook export (C, BSD licence; its library, libxlsxwriter4)
    python3-openpyxl  # reads the workbooks back in the tests: a reader no one here wrote
    locales           # the locale sources the workbook test builds a German locale from
)
# Added by test.sh only when the fuzz targets are asked for (QUORVAL_FUZZ_SECONDS).
QUORVAL_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

quorval_install_packages() {
    local missing=()
    local pkg
    for pkg in "${QUORVAL_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
