#!/usr/bin/env bash
# For each Windows toolchain in cmake/: an optimised cross-build of the
# program alone and its .zip, which must hold exactly the install tree's
# files (a program in bin/ as its .exe), with a qhfit.exe that carries no
# symbols or debug sections and whose version resource names the project's
# version.
#
# Usage: windows_package.sh <source folder> <version> <path>[=<source>]...
# (the paths as for install_tree.sh).
set -euo pipefail
source "$(dirname "$0")/common.sh"

source_dir=$1 version=$2
shift 2
need x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++
need i686-w64-mingw32-g++-posix i686-w64-mingw32-g++
need x86_64-w64-mingw32-objdump
need strings
make_work_folder

paths=()
for entry in "$@"; do
  path=${entry%%=*}
  [[ $path == bin/* ]] && path=$path.exe
  paths+=("$path")
done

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
  expect_files "$name: the .zip" "$work/found" "${paths[@]}"

  exe=$work/$name.zip/$top/bin/qhfit.exe
  # Captured first: grep -q leaves a pipe early, which pipefail would count.
  headers=$(x86_64-w64-mingw32-objdump -h "$exe")
  symbols=$(x86_64-w64-mingw32-objdump -t "$exe")
  texts=$(strings -el "$exe")
  ! grep -q '\.debug' <<<"$headers" || fail "$name: qhfit.exe has debug sections"
  grep -q '\.rsrc' <<<"$headers" || fail "$name: qhfit.exe has no resources"
  ! grep -q '^\[' <<<"$symbols" || fail "$name: qhfit.exe has a symbol table"
  # The version resource's strings are UTF-16.
  grep -qx "$version" <<<"$texts" || fail "$name: the version resource does not hold $version"
  grep -qx 'qhfit' <<<"$texts" || fail "$name: the version resource does not name qhfit"
done
