# Sourced by the scripts that need an X display.
# start_xvfb: when DISPLAY is not set, starts an Xvfb on a free display and
# exports DISPLAY; XVFB_PID names the server it started ("" when none).
start_xvfb() {
  XVFB_PID=""
  [ -n "${DISPLAY:-}" ] && return 0
  local n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  # -noreset: by default the server resets whenever its last client goes,
  # and a test connecting at that moment is refused.
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  XVFB_PID=$!
  export DISPLAY=":$n"
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.05
  done
}
