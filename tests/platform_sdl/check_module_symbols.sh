#!/usr/bin/env bash
# check_module_symbols.sh MODULE PROGRAM: every symbol of namespace trellis
# (code, vtables, type information) that MODULE needs is exported by
# PROGRAM, and PROGRAM does not need SDL2. Exit 1 naming what is wrong.
set -euo pipefail
module=$1
program=$2
needed=$(nm -D --undefined-only "$module" | awk '{ print $NF }' | grep -E '^_Z[A-Z]*N7trellis' | sort -u)
exported=$(nm -D --defined-only "$program" | awk '{ print $NF }' | sort -u)
missing=$(comm -23 <(printf '%s\n' "$needed") <(printf '%s\n' "$exported") | sed '/^$/d')
status=0
if [ -z "$needed" ]; then
  echo "$module: needs nothing of the core; it carries a copy of it" >&2
  status=1
fi
if [ -n "$missing" ]; then
  echo "$program: does not export what $module needs:" >&2
  printf '%s\n' "$missing" | c++filt | sed 's/^/  /' >&2
  status=1
fi
if readelf -d "$program" | grep -q 'NEEDED.*SDL'; then
  echo "$program: links SDL2 itself" >&2
  status=1
fi
exit $status
