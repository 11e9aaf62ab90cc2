# Sourced by build.sh and package.sh.
# run_build BUILD [ARGS...]: cmake --build BUILD ARGS, showing what matters: ninja's step lines
# become one progress line (rewritten in place on a terminal, a line at each tenth elsewhere); a
# build with nothing to do prints nothing; warnings, errors and failures pass as they come. The
# status is the build's.
run_build() {
  local terminal=0
  [ -t 1 ] && terminal=1
  set +e
  cmake --build "$@" 2>&1 | awk -v terminal="$terminal" '
    function end_progress() { if (open) { printf "\n"; open = 0 } }
    /^\[0\/[0-9]+\] Re-checking globbed directories/ || /^ninja: no work to do\.$/ { next }
    /^-- / { next }  # a configure run that a changed CMakeLists.txt started
    match($0, /^\[[0-9]+\/[0-9]+\] /) {
      split(substr($0, 2, RLENGTH - 3), count, "/")
      if (terminal) {
        printf "\rbuild: %d of %d steps", count[1], count[2]
        open = 1
      } else if (int(count[1] * 10 / count[2]) > shown) {
        shown = int(count[1] * 10 / count[2])
        printf "build: %d of %d steps\n", count[1], count[2]
      }
      fflush()
      next
    }
    { end_progress(); print; fflush() }
    END { end_progress() }
  '
  local status=${PIPESTATUS[0]}
  set -e
  return "$status"
}
