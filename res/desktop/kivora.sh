#!/bin/sh
# Starts Kivora in the user's data folder (the program keeps every file in the folder it
# starts in), preparing the sample data there on the first start.
#
# "kivora --today" is the daily update without a window (the user unit kivora-today.service
# runs it): "vurndb today" on the same folder. While Kivora itself is open on the folder it
# does nothing and ends with vurndb's "later" code 7, so that a later run may update it.
set -e
bindir=$(dirname "$(readlink -f "$0")")
data="${KIVORA_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/kivora}"

# True when a Kivora program of this user runs in the data folder (its working folder).
program_open() {
  folder=$(cd "$data" 2>/dev/null && pwd -P) || return 1
  for proc in /proc/[0-9]*; do
    [ "$(cat "$proc/comm" 2>/dev/null)" = Vurn ] || continue
    [ "$(readlink "$proc/cwd" 2>/dev/null)" = "$folder" ] && return 0
  done
  return 1
}

if [ "$#" -eq 1 ] && [ "$1" = --today ]; then
  if program_open; then
    echo "kivora: Kivora が $data を開いているので、今日の更新は次の実行に回します" >&2
    exit 7
  fi
  exec "$bindir/vurndb" -C "$data" today
fi

mkdir -p "$data"
if [ ! -e "$data/vurn.tag" ] && [ ! -e "$data/vurn.hy3" ] && [ ! -e "$data/try.hy3" ]; then
  "$bindir/make_sample_data" "$data" >/dev/null
fi
cd "$data"
exec "$bindir/Vurn" "$@"
