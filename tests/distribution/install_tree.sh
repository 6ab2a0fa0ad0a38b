#!/usr/bin/env bash
# Installs a build into a fresh prefix and checks the tree: exactly the
# expected files, each a copy of its source where it has one, both programs
# stripped in an optimised build and with their symbols in any other, and a
# qhfit that completes a run on the installed sample file.
#
# Usage: install_tree.sh <build folder> <source folder> <configuration>
#                        <path>[=<source>]...
# Each path is relative to the prefix; <source>, relative to the source
# folder, is the file it must be a copy of (a path ending in .gz: once
# decompressed).
set -euo pipefail
source "$(dirname "$0")/common.sh"

build=$1 source_dir=$2 configuration=$3
shift 3
need cmake
need readelf
need gzip
make_work_folder

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }

paths=()
for entry in "$@"; do
  paths+=("${entry%%=*}")
done
files_under "$prefix" >"$work/found"
expect_files "the install tree" "$work/found" "${paths[@]}"

for entry in "$@"; do
  [[ $entry == *=* ]] || continue
  path=${entry%%=*} original=$source_dir/${entry#*=}
  case $path in
    *.gz) gzip -dc "$prefix/$path" | cmp "$original" - || fail "$path is not $original compressed" ;;
    *) cmp "$original" "$prefix/$path" || fail "$path is not a copy of ${entry#*=}" ;;
  esac
done

for program in qhfit qhfit-plot; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
  sections=$(readelf -S "$prefix/bin/$program")
  case $configuration in
    Release | MinSizeRel)
      ! grep -q '\.symtab' <<<"$sections" || fail "bin/$program of a $configuration build is not stripped" ;;
    *)
      grep -q '\.symtab' <<<"$sections" || fail "bin/$program of a $configuration build lost its symbols" ;;
  esac
done
cd "$prefix/share/doc/qhfit"
printf 'warta.txt\n2\n\n' | "$prefix/bin/qhfit" >"$work/run.out" ||
  fail "the installed program did not complete a run on the installed sample (status $?)"
grep -q ' a2=' "$work/run.out" || fail "the installed program printed no fit"
