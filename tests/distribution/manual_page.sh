#!/usr/bin/env bash
# The manual page renders without a single warning, through groff directly
# and through man, and names the project's version; the changelog's newest
# entry is that version too.
#
# Usage: manual_page.sh <source folder> <version>
set -euo pipefail
source "$(dirname "$0")/common.sh"

source_dir=$1 version=$2
page=$source_dir/man/qhfit.1
need groff
need man
make_work_folder

groff -ww -z -man "$page" 2>"$work/groff.err" || fail "groff failed"
[ ! -s "$work/groff.err" ] || { cat "$work/groff.err" >&2; fail "groff warns about the page"; }

MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/man.err" || fail "man -l failed"
[ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man -l warns about the page"; }
grep -q '^QHFIT(1)' "$work/page.txt" || fail "the rendered page has no QHFIT(1) header"
grep -q 'qhfit - fit a stage' "$work/page.txt" || fail "the rendered page has no NAME line"

grep -q "^\.TH QHFIT 1 [0-9-]* \"qhfit $version\"" "$page" ||
  fail "the page's .TH line does not name qhfit $version"
newest=$(grep -m1 '^## ' "$source_dir/CHANGELOG.md" | cut -d' ' -f2)
[ "$newest" = "$version" ] || fail "the newest CHANGELOG.md entry is $newest, the project is $version"
