#!/usr/bin/env bash
# Installs the Debian packages of the given groups of scripts/packages.txt
# (default: build and test), once. Quick when everything is present: it only
# asks dpkg.
#
#   scripts/bootstrap.sh [GROUP...]
set -euo pipefail

list="$(dirname "${BASH_SOURCE[0]}")/packages.txt"
groups=("$@")
if [ ${#groups[@]} -eq 0 ]; then groups=(build test); fi

missing=()
while read -r group package; do
  case "$group" in '' | '#'*) continue ;; esac
  wanted=0
  for g in "${groups[@]}"; do [ "$g" = "$group" ] && wanted=1; done
  [ $wanted -eq 1 ] || continue
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done <"$list"

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
