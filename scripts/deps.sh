#!/usr/bin/env bash
# Installs the Debian 12 packages that Tonvaro needs, and only those that are missing: a second
# run installs nothing and asks for nothing.
#   deps.sh player    what building and running the player needs, and the demo's music
#   deps.sh package   what building the player needs, and dpkg-shlibdeps for the package
#   deps.sh           all of that, and the tools for the tests, benchmarks, sanitizers, fuzzing
#                     and the checks of CI
# apt's own output is appended to build/deps.log (or $TONVARO_DEPS_LOG_DIR/deps.log); the
# terminal gets one line per step. Run as root in a tree that belongs to someone else, what it
# creates there goes back to the tree's owner, so that the next build as that user is not
# locked out.
set -euo pipefail
cd "$(dirname "$0")/.."

build=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libsdl2-dev
  libsndfile1-dev libmpg123-dev libvorbis-dev libopusfile-dev libsoxr-dev
  libtag1-dev libebur128-dev libsqlite3-dev
)
player=(
  "${build[@]}"
  qt6-qpa-plugins qt6-translations-l10n fonts-liberation xdg-utils
  asc-music singularity-music
)
package=("${build[@]}" dpkg-dev)
tests=(
  clang libclang-rt-14-dev clang-format clang-tidy
  libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg time
  xvfb openbox xdotool imagemagick desktop-file-utils appstream
  dbus-daemon playerctl libglib2.0-bin dpkg-dev file lintian
  pulseaudio pulseaudio-utils git libxcb1-dev
)

case "${1:-all}" in
  player) packages=("${player[@]}") ;;
  package) packages=("${package[@]}") ;;
  all) packages=("${player[@]}" "${tests[@]}") ;;
  *)
    echo "usage: $0 [player|package]" >&2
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
deps: installing them needs root, and sudo is not installed. Install them as root (su -):
  $install_line
deps: then run this command again as yourself.
EOF
  exit 1
fi

# $TONVARO_DEPS_LOG_DIR: the build folder that keeps the log (package.sh gives its own).
logdir=${TONVARO_DEPS_LOG_DIR:-build}
log=$PWD/$logdir/deps.log
made=()
[ -d "$logdir" ] || { mkdir -p "$logdir" && made+=("$logdir"); }
[ -e "$log" ] || { : >"$log" && made+=("$log"); }
owner=$(stat -c %u:%g .)
if [ "$(id -u)" -eq 0 ] && [ "$owner" != 0:0 ] && [ ${#made[@]} -gt 0 ]; then
  chown "$owner" "${made[@]}"
fi
printf '\n=== %s: deps.sh %s\n' "$(date '+%F %T')" "${1:-all}" >>"$log"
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
echo "deps: apt downloads them and what they need first, silently; that can take a few minutes"
run apt-get install -y --no-install-recommends "${missing[@]}"
echo "deps: done"
