#!/usr/bin/env bash
# Checks that batched sources (the toolkit's and the tests' in the sanitized
# trees) compile on their own, syntax only. The build compiles them in
# batches (the tests' behind a precompiled GoogleTest header), which hides
# what a file leaves out (an include, a using declaration) when something
# before it provides it.
#
# Usage: check-sources-alone.sh [--all] SOURCE_DIR LIST_DIR
#   LIST_DIR holds, per target (the toolkit, each test program),
#   <target>.sources (one source a line, absolute paths) and <target>.args
#   (the compiler, then its arguments, one a line), which the build tree
#   writes.
#   --all  checks every listed source (what a developer runs before a change
#          that touches many files, and the fallback below).
#   Without it only the sources a change touches are checked: those that
#   differ between the merge base of HEAD and origin/main (else the local
#   main) and the working tree (untracked ones too), and those that include a
#   header the change touches. On main itself (HEAD is that merge base) the
#   change is HEAD's last commit. Without git, without either branch or
#   without a parent commit every source is checked.
# ZEVUDE_ALONE_JOBS sets how many compilers run at once (default: nproc).
# Prints each file that does not compile alone with the compiler's errors,
# and exits 1 when any.
set -u
all=0
if [ "${1:-}" = "--all" ]; then
  all=1
  shift
fi
source_dir=${1:?usage: check-sources-alone.sh [--all] SOURCE_DIR LIST_DIR}
list_dir=${2:?usage: check-sources-alone.sh [--all] SOURCE_DIR LIST_DIR}
jobs=${ZEVUDE_ALONE_JOBS:-$(nproc)}
ccache=$(command -v ccache || true)

# Every listed source, as "program source" lines.
listed=$(for list in "$list_dir"/*.sources; do
  [ -e "$list" ] || continue
  program=$(basename "$list" .sources)
  sed "s|^|$program |" "$list"
done)
if [ -z "$listed" ]; then
  echo "check-sources-alone: no sources listed in $list_dir" >&2
  exit 2
fi

# The files the change touches, relative to SOURCE_DIR; returns 1 when the
# change cannot be told.
in_git() { git -C "$source_dir" "$@"; }
changed_files() {
  in_git rev-parse --is-inside-work-tree > /dev/null 2>&1 || return 1
  local upstream head base names
  for upstream in origin/main main ""; do
    [ -z "$upstream" ] || ! in_git rev-parse -q --verify "$upstream" > /dev/null || break
  done
  [ -n "$upstream" ] || return 1
  head=$(in_git rev-parse HEAD) || return 1
  base=$(in_git merge-base HEAD "$upstream") || return 1
  if [ "$base" = "$head" ]; then
    base=$(in_git rev-parse -q --verify "HEAD^") || return 1
  fi
  names=$(in_git diff --name-only --relative "$base" -- . &&
          in_git ls-files --others --exclude-standard -- .) || return 1
  printf '%s\n' "$names" | sort -u
}

if [ "$all" -eq 1 ]; then
  selected=$listed
  why="every batched source"
elif touched=$(changed_files); then
  # The touched sources, and the sources including a touched header (by its
  # file name: a few more checks rather than one missed). One awk for all:
  # a process per source would cost more than the check itself.
  selected=$(printf '%s\n' "$listed" | awk -v dir="$source_dir/" -v touched="$touched" '
    BEGIN {
      n = split(touched, names, "\n")
      for (i = 1; i <= n; i++) {
        if (names[i] == "") continue
        is_touched[dir names[i]] = 1
        if (names[i] ~ /\.h$/) { base = names[i]; sub(/.*\//, "", base); header[base] = 1; headers++ }
      }
    }
    {
      source = substr($0, index($0, " ") + 1)
      if (source in is_touched) { print; next }
      if (!headers) next
      hit = 0
      while (!hit && (getline line < source) > 0) {
        if (line !~ /^[ \t]*#[ \t]*include/) continue
        name = line
        sub(/^[^"<]*["<]/, "", name); sub(/[">].*$/, "", name); sub(/.*\//, "", name)
        if (name in header) hit = 1
      }
      close(source)
      if (hit) print
    }')
  why="the batched sources the change touches"
else
  selected=$listed
  why="every batched source (the change cannot be told from git)"
fi

total=$(printf '%s\n' "$listed" | wc -l)
count=0
[ -z "$selected" ] || count=$(printf '%s\n' "$selected" | wc -l)
echo "check-sources-alone: $why: $count of $total"
[ "$count" -gt 0 ] || exit 0

# One compiler run per source, $jobs at once; each failure's output is kept.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
check_one() {
  local program source args
  read -r program source <<< "$1"
  mapfile -t args < "$list_dir/$program.args"
  local log
  log="$out/$(printf '%s' "$source" | tr '/' '_').log"
  if ! $ccache "${args[@]}" -fsyntax-only "$source" > "$log" 2>&1; then
    echo "${source#"$source_dir"/} does not compile alone:" > "$log.failed"
    cat "$log" >> "$log.failed"
  fi
}
export -f check_one
export out list_dir source_dir ccache
printf '%s\n' "$selected" | xargs -d '\n' -n 1 -P "$jobs" bash -c 'check_one "$@"' _

failures=$(find "$out" -name '*.failed' | LC_ALL=C sort)
if [ -n "$failures" ]; then
  # shellcheck disable=SC2086
  cat $failures
  echo "check-sources-alone: $(printf '%s\n' "$failures" | wc -l) of $count do not compile alone"
  exit 1
fi
echo "check-sources-alone: all $count compile alone"
