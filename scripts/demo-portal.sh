# Sourced by run.sh and screenshots.sh: starts the demonstration portal on a free loopback port.
# Sets portal (its process id) and port; the portal writes its "PORT n" line into the file given.
start_demo_portal() {
  /usr/bin/python3 scripts/demo-portal.py >"$1" &
  portal=$!
  for _ in $(seq 100); do
    grep -q '^PORT ' "$1" && break
    sleep 0.05
  done
  port=$(sed -n 's/^PORT //p' "$1")
}
