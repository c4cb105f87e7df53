# Sourced by the accessibility checks, which run one after another under their own X servers.
# xvfb-run stops its server without waiting for it to end: a check that starts right after may
# be given the same display and then lose its socket when the old server removes it on its way
# out ("could not connect to display"). So each check starts its search for a free display at
# a number of its own, and waits for its server to be gone (at most 10 s) before it ends.
xvfb_args=(-a -n $((100 + $$ % 800)) -s "-screen 0 1400x900x24")

# wait_for_x_server_gone <file holding the display the check ran on>
wait_for_x_server_gone() {
  local number
  number=$(sed 's/^://; s/\..*//' "$1" 2>/dev/null) || return 0
  [ -n "$number" ] || return 0
  for _ in $(seq 100); do
    [ -e "/tmp/.X$number-lock" ] || return 0
    sleep 0.1
  done
}
