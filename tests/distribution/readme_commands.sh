#!/usr/bin/env bash
# Runs the commands of README.md as a new user would type them, in order, in
# a fresh copy of the source tree (what a clone holds: the tracked files and
# any new ones not ignored). Each ```sh block is one step; it starts in the
# folder where the previous one left the user, runs under bash -e with
# HOME in a temporary folder and standard input holding the answers
# "warta.txt", "2" and the final empty line, and must end with status 0,
# leaving the copy as git sees it unchanged (what it writes goes to build/
# or a temporary folder). A ```text block that follows a ```sh block
# directly is that block's standard output, byte for byte, trailing blanks
# included. Finally the run command must not have looked for GoogleTest,
# every package the README names must have been made, the README's line of
# packages must be tools/install-packages' list, and its test command the
# one CI runs.
#
# Usage: readme_commands.sh <source folder>
set -euo pipefail
source "$(dirname "$0")/common.sh"

source_dir=$1
# The README's test command runs this check once more in the copy.
if [ -n "${QHFIT_README_CHECK:-}" ]; then
  echo "skipped: already inside a check of the README"
  exit "$skip_status"
fi
export QHFIT_README_CHECK=1
need cmake
need g++
need git
need x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++
need i686-w64-mingw32-g++-posix i686-w64-mingw32-g++
need groff
need makensis
make_work_folder

copy=$work/qhfit
mkdir "$copy" "$work/home"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
     tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$copy"
else
  (cd "$source_dir" && tar --exclude=./build -cf - .) | tar -xf - -C "$copy"
fi

# The copy as git sees it: nothing a command of the README does may show
# up in git status.
git -C "$copy" -c init.defaultBranch=main init -q
git -C "$copy" add -A
changes() {
  git -C "$copy" diff --name-only
  git -C "$copy" ls-files --others --exclude-standard
}

# Cut the README into block files: 1.sh, 1.out (when shown), 2.sh, ...
awk -v dir="$work" '
  /^```sh$/   { n++; file = dir "/" n ".sh"; inside = 1; last = "sh"; next }
  /^```text$/ { file = (last == "sh") ? dir "/" n ".out" : ""; inside = 1; last = ""; next }
  /^```/      { if (inside) { inside = 0; file = ""; next } last = ""; next }
  inside      { if (file != "") print > file; next }
  /[^ ]/      { last = "" }
' "$copy/README.md"
blocks=$(ls "$work" | grep -c '\.sh$' || true)
[ "$blocks" -gt 0 ] || fail "README.md holds no \`\`\`sh block"

# The README's line of packages is the one list's, and CI runs its test
# command as it stands.
packages=$("$copy/tools/install-packages" --list)
grep -qxF "    apt-get install --no-install-recommends $packages" "$copy/README.md" ||
  fail "README.md does not hold the line 'apt-get install --no-install-recommends $packages' (tools/install-packages --list)"
test_command=$(grep -h -- '--workflow --preset ci$' "$work"/*.sh) || fail "README.md shows no test command"
grep -qxF -- "$test_command" "$copy/.ci/run" || fail "CI (.ci/run) does not run the README's test command: $test_command"

printf 'warta.txt\n2\n\n' >"$work/answers"
folder=$copy
for ((i = 1; i <= blocks; i++)); do
  block=$work/$i.sh
  if ! HOME=$work/home bash -e -c 'cd "$1" && source "$2" && pwd >"$3"' _ \
         "$folder" "$block" "$work/folder" <"$work/answers" >"$work/$i.stdout" 2>"$work/$i.stderr"; then
    echo "--- block $i:" >&2; cat "$block" >&2
    echo "--- its standard output:" >&2; tail -n 40 "$work/$i.stdout" >&2
    echo "--- its standard error:" >&2; tail -n 40 "$work/$i.stderr" >&2
    fail "README block $i ended with a failure"
  fi
  folder=$(cat "$work/folder")
  changed=$(changes)
  if [ -n "$changed" ]; then
    echo "--- block $i:" >&2; cat "$block" >&2
    echo "--- the files it changed or left in the source tree:" >&2; echo "$changed" >&2
    fail "README block $i changes the source tree (git status is not clean)"
  fi
  if [ -f "$work/$i.out" ] && ! diff -u "$work/$i.out" "$work/$i.stdout" >&2; then
    echo "--- block $i:" >&2; cat "$block" >&2
    fail "README block $i writes other output than the README shows (diff above: README, then actual)"
  fi
done

cache=$copy/build/release/CMakeCache.txt
[ -f "$cache" ] || fail "the README's commands made no build/release"
! grep -qi 'gtest' "$cache" || fail "configuring build/release looked for GoogleTest"
for package in $(grep -o '`qhfit[-_][0-9][^` ]*\.\(deb\|tar\.gz\|zip\|exe\)`' "$copy/README.md" | tr -d '`'); do
  [ -f "$copy/build/packages/$package" ] || fail "the README names $package, which its commands did not make"
done
echo "$blocks README blocks ran as written"
