#!/usr/bin/env bash
# Every manual page renders without a single warning, through groff directly,
# through man and under mandoc's lint, and names the project's version; the changelog's newest
# entry is that version too.
#
# Usage: manual_page.sh <source folder> <version>
set -euo pipefail
source "$(dirname "$0")/common.sh"

source_dir=$1 version=$2
need groff
need man
need mandoc
make_work_folder

for each in "$source_dir"/man/*.1; do
  name=$(basename "$each" .1)
  groff -ww -z -man "$each" 2>"$work/groff.err" || fail "groff failed on $name.1"
  [ ! -s "$work/groff.err" ] || { cat "$work/groff.err" >&2; fail "groff warns about $name.1"; }
  MANWIDTH=80 man --warnings -l "$each" >"$work/$name.txt" 2>"$work/man.err" || fail "man -l failed on $name.1"
  [ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man -l warns about $name.1"; }
  # Each option of the synopsis has a tagged paragraph of its own: a lost .TP
  # runs an option's text into the paragraph before, which no linter notices.
  for option in $(sed -n '/^\.SH SYNOPSIS/,/^\.SH /p' "$each" | grep -o '\\-\\-[a-z\\-]*' | sed 's/\\-/-/g' | sort -u); do
    grep -q -e "^       $option\( \|$\)" "$work/$name.txt" || fail "$option of $name.1 has no paragraph of its own"
  done
  mandoc -T lint -W warning "$each" >"$work/mandoc.err" 2>&1 || { cat "$work/mandoc.err" >&2; fail "mandoc finds fault with $name.1"; }
  upper=$(echo "$name" | tr a-z A-Z)
  grep -q "^\.TH $upper 1 [0-9-]* \"qhfit $version\"" "$each" ||
    fail "the .TH line of $name.1 does not name qhfit $version"
done
grep -q '^QHFIT(1)' "$work/qhfit.txt" || fail "the rendered page has no QHFIT(1) header"
grep -q 'qhfit - fit a stage' "$work/qhfit.txt" || fail "the rendered page has no NAME line"

newest=$(grep -m1 '^## ' "$source_dir/CHANGELOG.md" | cut -d' ' -f2)
[ "$newest" = "$version" ] || fail "the newest CHANGELOG.md entry is $newest, the project is $version"
