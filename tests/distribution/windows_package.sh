#!/usr/bin/env bash
# For each Windows toolchain in cmake/: an optimised cross-build of the
# programs alone, its .zip and its installer. The .zip must hold exactly the
# given files in its one folder, the sample as a copy of examples/warta.txt,
# the texts with CR LF line ends, and two programs that carry no symbols or
# debug sections and whose version resources name the project's version and
# the program. (The installer itself is checked under wine:
# windows_installer.sh.)
#
# Usage: windows_package.sh <source folder> <version> <path>...
set -euo pipefail
source "$(dirname "$0")/common.sh"

source_dir=$1 version=$2
shift 2
need x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++
need i686-w64-mingw32-g++-posix i686-w64-mingw32-g++
need x86_64-w64-mingw32-objdump
need strings
need makensis
need groff
make_work_folder


toolchains=("$source_dir"/cmake/mingw-w64-*.cmake)
[ -e "${toolchains[0]}" ] || fail "no cmake/mingw-w64-*.cmake toolchain"
for toolchain in "${toolchains[@]}"; do
  name=$(basename "$toolchain" .cmake)
  build=$work/$name
  { cmake -S "$source_dir" -B "$build" --toolchain "$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF &&
    cmake --build "$build" -j 4 &&
    cpack --config "$build/CPackConfig.cmake" -B "$build/packages"; } >"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; fail "$name: the build or cpack failed"; }

  zip=$(ls "$build/packages"/qhfit-"$version"-win*.zip) || fail "$name: no qhfit-$version-win*.zip"
  top=$(basename "$zip" .zip)
  mkdir "$work/$name.zip"
  (cd "$work/$name.zip" && cmake -E tar xf "$zip")
  [ "$(ls "$work/$name.zip")" = "$top" ] || fail "$name: the .zip does not hold the one folder $top"
  files_under "$work/$name.zip/$top" >"$work/found"
  expect_files "$name: the .zip" "$work/found" "$@"
  ls "$build/packages"/qhfit-"$version"-win*.exe >/dev/null 2>&1 || fail "$name: cpack made no installer"

  folder=$work/$name.zip/$top
  cmp "$source_dir/examples/warta.txt" "$folder/warta.txt" || fail "$name: warta.txt is not examples/warta.txt"
  for text in README.txt LICENSE.txt; do
    ! grep -qv $'\r$' "$folder/$text" || fail "$name: $text has a line without CR LF"
  done
  for page in qhfit qhfit-plot; do
    grep -qi "<title>$page</title>" "$folder/$page.html" || fail "$name: $page.html is not the manual page as HTML"
  done
  grep -q "^qhfit $version for Windows" "$folder/README.txt" || fail "$name: README.txt does not name version $version"

  for program in qhfit qhfit-plot; do
    exe=$folder/$program.exe
    # Captured first: grep -q leaves a pipe early, which pipefail would count.
    headers=$(x86_64-w64-mingw32-objdump -h "$exe")
    symbols=$(x86_64-w64-mingw32-objdump -t "$exe")
    texts=$(strings -el "$exe")
    ! grep -q '\.debug' <<<"$headers" || fail "$name: $program.exe has debug sections"
    grep -q '\.rsrc' <<<"$headers" || fail "$name: $program.exe has no resources"
    ! grep -q '^\[' <<<"$symbols" || fail "$name: $program.exe has a symbol table"
    # The version resource's strings are UTF-16.
    grep -qx "$version" <<<"$texts" || fail "$name: the version resource of $program.exe does not hold $version"
    grep -qx "$program.exe" <<<"$texts" || fail "$name: the version resource of $program.exe does not name it"
  done
done
