# apt_get_waiting ARGS...: apt-get, waiting for another package manager to finish instead
# of failing on its lock. dpkg's own lock has a wait setting; the package lists' lock,
# taken by "apt-get update", has none, so a run refused for a lock is tried again.
# Sourced by the set-up scripts.
apt_get_waiting() {
  local deadline=$((SECONDS + 1800)) log status
  log=$(mktemp)
  while true; do
    { status=0; apt-get -o DPkg::Lock::Timeout=1800 "$@" 2>&1 || status=$?; echo "$status" >"$log.status"; } | tee "$log"
    status=$(<"$log.status")
    if ((status == 0)) || ! grep -q "Could not get lock" "$log" || ((SECONDS >= deadline)); then
      rm -f "$log" "$log.status"
      return "$status"
    fi
    echo "setup: another package manager holds its lock; waiting"
    sleep 5
  done
}
