#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of Quorval: the program, quorval-cli and the simulated instrument
# of the demo mode, with the desktop entry, the icon, the AppStream metadata, the manual pages
# and the documentation, as `cmake --install` puts them under /usr.
#   scripts/package.sh [OUTPUT-FOLDER]    (default: the repository's folder)
# Builds in build-package/ (QUORVAL_PACKAGE_BUILD_DIR), writes quorval_VERSION_ARCH.deb into the
# output folder and prints its path on the last line. On a fresh Debian 12 machine it first
# installs the packages that are missing. Install the result with
#   sudo apt install ./quorval_VERSION_ARCH.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root}" && cd "${1:-$root}" && pwd)
cd "$root"
source scripts/packages.sh
QUORVAL_PACKAGES+=(dpkg-dev binutils librsvg2-bin)
quorval_install_packages >&2

build=${QUORVAL_PACKAGE_BUILD_DIR:-build-package}
case "$build" in
/*) ;;
*) build="$root/$build" ;;
esac
umask 022

# The version, the maintainer and the date come from the package's changelog; its version must
# be the program's own.
changelog=packaging/changelog
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
maintainer=$(dpkg-parsechangelog -l "$changelog" -S Maintainer)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$changelog" -S Timestamp)}
project_version=$(sed -n 's/^project(Quorval VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if [ "$version" != "$project_version" ]; then
    echo "$changelog is at version $version, the program at $project_version:" \
         "add an entry to $changelog" >&2
    exit 1
fi
arch=$(dpkg --print-architecture)

# Debian's compiler flags (hardening included) and a build without the tests; the installed
# program looks for the simulated instrument where the package puts it, never in this build
# folder.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags=$(dpkg-buildflags --get CXXFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
      -DQUORVAL_TESTS=OFF -DQUORVAL_SIM_FROM_BUILD_TREE=OFF \
      -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >&2
cmake --build "$build" --parallel "$(nproc)" >&2

stage="$build/stage"
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" >&2

doc="$stage/usr/share/doc/quorval"
# Debian has the licence in /usr/share/common-licenses; the copyright file points there.
rm -f "$doc/LICENSE"
install -m 0644 packaging/copyright "$doc/copyright"
gzip -9n -c "$changelog" >"$doc/changelog.gz"
gzip -9n "$stage"/usr/share/man/man1/*.1

# Stripped as dh_strip strips programs: no debugging data, no compiler notes.
find "$stage" -type f -print0 | while IFS= read -r -d '' file; do
    if [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = "177ELF" ]; then
        strip --remove-section=.comment --remove-section=.note "$file"
        chmod 0755 "$file"
    else
        chmod 0644 "$file"
    fi
done
find "$stage" -type d -exec chmod 0755 {} +

# The libraries the binaries link, from the packages that hold them, and what the program
# loads at run time without a tool seeing it (packaging/runtime-depends).
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/debian"
printf 'Source: quorval\n\nPackage: quorval\nArchitecture: any\n' >"$scratch/debian/control"
mkdir -p "$stage/DEBIAN"
mapfile -t elves < <(find "$stage/usr/bin" "$stage/usr/libexec" -type f)
shlibs=$(cd "$scratch" && dpkg-shlibdeps -O "${elves[@]}" | sed -n 's/^shlibs:Depends=//p')
runtime=$(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' packaging/runtime-depends | paste -sd, - \
          | sed 's/,/, /g')
depends="$shlibs${runtime:+, $runtime}"

cat >"$stage/DEBIAN/control" <<EOF
Package: quorval
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends
Section: science
Priority: optional
Description: companion program of the K4417 rebound hardness tester
 Quorval talks to a K4417 portable rebound (Leeb) hardness tester over a
 serial cable (RS-232 or USB-serial): it writes test conditions to the
 instrument, downloads the file of measurement groups stored in it, or
 receives groups live while testing.
 .
 It shows one group at a time as a bar chart with seven-segment readouts and
 statistics, converts HL readings into HV, HB, HRC, HS, HRB, HRA or tensile
 strength, flags readings outside limits, saves groups into a local database,
 prints a one-page report and writes CSV. The command-line companion
 quorval-cli does the same for scripts and lab systems, and a simulated
 instrument lets the program be tried without one (quorval --demo).
EOF
(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) \
    >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
find "$stage" -newermt "@$SOURCE_DATE_EPOCH" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

deb="$out/quorval_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >&2
echo "$deb"
