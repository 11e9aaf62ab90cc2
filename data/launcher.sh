#!/bin/sh
# bin/tonvaro: starts the player installed in ../lib/tonvaro. The player keeps "Data.dat" in its
# working directory. Started from the application menu (the desktop entry passes --desktop) that
# is the user's data folder, ${XDG_DATA_HOME:-~/.local/share}/tonvaro, made when missing; started
# from a terminal it is the directory the user is in.
set -eu

here=$(dirname "$(readlink -f "$0")")
program="$here/../lib/tonvaro/tonvaro"

if [ "${1-}" = "--desktop" ]; then
  # XDG_DATA_HOME counts only when it is an absolute path, as the XDG base directories say.
  case "${XDG_DATA_HOME-}" in
    /*) data_home=$XDG_DATA_HOME ;;
    *) data_home="$HOME/.local/share" ;;
  esac
  mkdir -p "$data_home/tonvaro"
  cd "$data_home/tonvaro"
fi

exec "$program"
