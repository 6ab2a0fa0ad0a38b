#!/usr/bin/env bash
# The Windows installer of a Windows build, under wine: made by cpack (NSIS),
# installed silently into a temporary folder with the folder added to the
# user's PATH, the installed qhfit.exe run on the installed sample with the
# same answers as the native program (the same bytes expected), then
# uninstalled silently. Afterwards nothing may be left: no folder, no start
# menu entry, no uninstall key, the user's PATH as before.
#
# Usage: windows_installer.sh <Windows build folder> <wine loader> <wine prefix>
#                             <native qhfit> <version> <path>...
# The paths are the files the installer must put in its folder, besides its
# uninstaller.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build=$1 loader=$2 prefix=$3 native=$4 version=$5
shift 5
need cpack
need makensis
need groff
make_work_folder

export WINEPREFIX=$prefix WINEDEBUG=-all
# No menu entries on the host for the installer's start menu links.
export WINEDLLOVERRIDES=winemenubuilder.exe=d
wine() { "$loader" "$@" </dev/null; }

cpack -G NSIS --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
  { tail -n 40 "$work/cpack.log" >&2; fail "cpack -G NSIS failed"; }
installer=$(ls "$work/packages"/qhfit-"$version"-win*.exe) || fail "no qhfit-$version-win*.exe"

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\qhfit'
start_menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/qhfit $version"
# The user's PATH as the registry holds it, or nothing when it has none.
user_path() {
  { wine reg query 'HKCU\Environment' /v PATH 2>/dev/null || true; } | tr -d '\r' | sed -n 's/^ *PATH *REG_[A-Z_]* *//p'
}
path_before=$(user_path)

folder=$work/installed/qhfit
mkdir -p "$work/installed"
windows_folder=$("$(dirname "$loader")/winepath" -w "$folder" 2>/dev/null || wine winepath -w "$folder")
windows_folder=${windows_folder%$'\r'}
# /D= must come last and unquoted.
wine "$installer" /S /ADD_TO_PATH "/D=$windows_folder" || fail "the silent install failed (status $?)"

files_under "$folder" >"$work/found"
expect_files "the installed folder" "$work/found" "$@" Uninstall.exe
[ -d "$start_menu" ] || fail "the install made no start menu folder qhfit $version"
wine reg query "$uninstall_key" /reg:32 >/dev/null 2>&1 || fail "the install wrote no uninstall key"
[[ ";$(user_path);" == *";$windows_folder;"* ]] || fail "/ADD_TO_PATH did not add $windows_folder to the user's PATH"

answers=$'warta.txt\n2\n\n'
(cd "$folder" && "$loader" ./qhfit.exe <<<"$answers" >"$work/installed.out" 2>"$work/installed.err") ||
  { cat "$work/installed.err" >&2; fail "the installed qhfit.exe did not complete a run on the installed sample"; }
mkdir "$work/native"
cp "$folder/warta.txt" "$work/native/"
(cd "$work/native" && "$native" <<<"$answers" >"$work/native.out") || fail "the native program failed on the sample"
cmp "$work/native.out" "$work/installed.out" || fail "the installed qhfit.exe printed other bytes than the native program"

# The uninstaller copies itself elsewhere and returns at once; its copy
# does the work, the PATH last.
wine "$folder/Uninstall.exe" /S || fail "the silent uninstall failed (status $?)"
left_behind() {
  if [ -e "$folder" ]; then echo "the installed folder"
  elif [ -e "$start_menu" ]; then echo "the start menu folder"
  elif wine reg query "$uninstall_key" /reg:32 >/dev/null 2>&1; then echo "the uninstall key"
  elif [ "$(user_path)" != "$path_before" ]; then echo "the user's PATH as \"$(user_path)\", not \"$path_before\""
  fi
}
for ((i = 0; i < 60; i++)); do
  left=$(left_behind)
  [ -n "$left" ] || break
  sleep 1
done
[ -z "$left" ] || fail "the uninstall left $left behind"
echo "installed, ran and uninstalled $(basename "$installer")"
