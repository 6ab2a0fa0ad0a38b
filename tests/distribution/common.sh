# Shared by the distribution checks: a temporary folder that is removed on
# every exit, failing with a message, and skipping when a tool is missing.
# Sourced, not run.

# Exit status that CTest counts as a skipped test (SKIP_RETURN_CODE).
readonly skip_status=77

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Outside CI a missing tool skips the check; in CI it fails it, so that a
# check never passes unseen because its machine lacked something.
need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null && return 0
  done
  if [ -n "${CI:-}" ]; then
    fail "none of these tools is installed: $*"
  fi
  echo "skipped: none of these tools is installed: $*"
  exit "$skip_status"
}

# Sets $work to a fresh empty folder, removed however the script ends.
make_work_folder() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/qhfit-check.XXXXXX")
  trap 'rm -rf "$work"' EXIT
}

# The files under a folder, one relative path a line, sorted.
files_under() {
  (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
}

# Fails unless the sorted list in the file $2 equals the expected paths $3...
# (given in any order); $1 names what is compared.
expect_files() {
  local what=$1 actual=$2
  shift 2
  local expected
  expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
  if [ "$(cat "$actual")" != "$expected" ]; then
    echo "$what: expected these files" >&2
    echo "$expected" >&2
    echo "but found" >&2
    cat "$actual" >&2
    fail "$what does not hold the expected files"
  fi
}
