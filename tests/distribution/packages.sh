#!/usr/bin/env bash
# Builds the Linux packages of a build with cpack and checks them: the
# .tar.gz and the .deb hold exactly the install tree's files; the .deb names
# the package, its version, its library dependencies and both programs, its
# changelog's newest entry is its version, and lintian finds neither an
# error nor a warning in it.
#
# Usage: packages.sh <build folder> <version> <path>[=<source>]...
# (the paths as for install_tree.sh).
set -euo pipefail
source "$(dirname "$0")/common.sh"

build=$1 version=$2
shift 2
need cpack
need dpkg-deb
need dpkg-shlibdeps
need dpkg-parsechangelog
need lintian
make_work_folder

cpack -G "DEB;TGZ" --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }

paths=()
for entry in "$@"; do
  paths+=("${entry%%=*}")
done

tarball=$(ls "$work/packages"/qhfit-"$version"-*.tar.gz) || fail "no qhfit-$version-*.tar.gz"
top=$(basename "$tarball" .tar.gz)
mkdir "$work/tgz"
tar -xzf "$tarball" -C "$work/tgz"
[ "$(ls "$work/tgz")" = "$top" ] || fail "the .tar.gz does not hold the one folder $top"
files_under "$work/tgz/$top" >"$work/found"
expect_files "the .tar.gz" "$work/found" "${paths[@]}"

deb=$(ls "$work/packages"/qhfit_"$version"_*.deb) || fail "no qhfit_${version}_*.deb"
[ "$(dpkg-deb -f "$deb" Package)" = qhfit ] || fail "the .deb's package name is not qhfit"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the .deb's version is not $version"
[[ $(dpkg-deb -f "$deb" Depends) == *libc6* ]] || fail "the .deb names no dependency on libc6"
mkdir "$work/deb"
dpkg-deb -x "$deb" "$work/deb"
files_under "$work/deb/usr" >"$work/found"
expect_files "the .deb's /usr" "$work/found" "${paths[@]}"
[ -z "$(files_under "$work/deb" | grep -v '^usr/')" ] || fail "the .deb installs files outside /usr"
[[ $(dpkg-deb -f "$deb" Description) == *qhfit-plot* ]] || fail "the .deb's description does not name qhfit-plot"
newest=$(gzip -dc "$work/deb/usr/share/doc/qhfit/changelog.gz" | dpkg-parsechangelog -l - -S Version) ||
  fail "the .deb's changelog.gz is not in Debian's changelog format"
[ "$newest" = "$version" ] || fail "the newest entry of the .deb's changelog is $newest, not $version"
# Its informational tags (hardening flags the build does not set, the
# compiler's .comment section) are not counted.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian finds errors or warnings in the .deb"; }
