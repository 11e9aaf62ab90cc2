#!/usr/bin/env bash
# Installs the Debian 12 packages that Tonvaro needs, and only those that are missing: a second
# run installs nothing and asks for nothing.
#   deps.sh player   what building and running the player needs, and the demo's music
#   deps.sh          that, and the tools for the tests, benchmarks, sanitizers and fuzzing
# apt's own output goes to build/deps.log; the terminal gets one line per step.
set -euo pipefail
cd "$(dirname "$0")/.."

player=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n fonts-liberation xdg-utils
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libsdl2-dev
  libtag1-dev
  asc-music singularity-music
)
tests=(
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg time libtag1-dev
  xvfb openbox xdotool imagemagick desktop-file-utils appstream
  dbus-daemon playerctl libglib2.0-bin dpkg-dev file
  pulseaudio pulseaudio-utils
)

case "${1:-all}" in
  player) packages=("${player[@]}") ;;
  all) packages=("${player[@]}" "${tests[@]}") ;;
  *)
    echo "usage: $0 [player]" >&2
    exit 2
    ;;
esac

# One query for all of them; a package dpkg has never heard of prints nothing and counts as
# missing.
installed=$(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${packages[@]}" 2>/dev/null |
  sed -n 's/^installed //p' || true)
missing=()
for p in "${packages[@]}"; do
  if ! grep -qxF "$p" <<<"$installed" && [[ " ${missing[*]} " != *" $p "* ]]; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

install_line="apt-get update && apt-get install --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  cat >&2 <<EOF
deps: missing Debian packages: ${missing[*]}
deps: installing them needs root, and sudo is not installed. Either run this script as root
deps: (su -c 'bash $PWD/scripts/deps.sh ${1:-}'), or run this as root:
  $install_line
EOF
  exit 1
fi

mkdir -p build
log=$PWD/build/deps.log
: >"$log"
run() {
  if ! DEBIAN_FRONTEND=noninteractive "${sudo[@]}" "$@" >>"$log" 2>&1; then
    echo "deps: '$*' failed; the last lines of $log:" >&2
    tail -n 15 "$log" >&2
    [ ${#sudo[@]} -eq 0 ] || echo "deps: without sudo, run as root: $install_line" >&2
    exit 1
  fi
}

echo "deps: updating the package lists (log: $log)"
run apt-get update
echo "deps: installing ${missing[*]}"
run apt-get install -y --no-install-recommends "${missing[@]}"
echo "deps: done"
