# Sourced by the scripts that need an X server of their own.
# start_private_display [XVFB-ARGS...]: starts Xvfb on a display that the server picks itself
# (-displayfd), never a guessed number, so it cannot reach a display that another program uses.
# Sets DISPLAY and display_pid (the server, for the caller to end); returns 1 when no display
# came up within 10 s.
start_private_display() {
  local answer
  answer=$(mktemp)
  Xvfb -displayfd 3 -nolisten tcp "$@" 3>"$answer" >/dev/null 2>&1 &
  display_pid=$!
  for _ in $(seq 200); do
    # The number is written with its line end once the server accepts connections.
    if grep -q '^[0-9][0-9]*$' "$answer" 2>/dev/null; then
      DISPLAY=:$(head -n 1 "$answer")
      export DISPLAY
      rm -f "$answer"
      return 0
    fi
    kill -0 "$display_pid" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$answer"
  echo "no X server came up (Xvfb -displayfd)" >&2
  return 1
}
