# Sourced by scripts/play, scripts/test and scripts/install-deps: what a failing stage shows of its log.
zt_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# show_log_tail LOG: the last 40 lines of LOG, where the cause of a failure usually is, and its path.
show_log_tail() {
  local log=$1 shown=${1#"$zt_root"/} lines
  lines=$(wc -l <"$log")
  if [[ $lines -le 40 ]]; then
    echo "--- $shown:"
  else
    echo "--- the last 40 of the $lines lines of $shown:"
  fi
  tail -n 40 "$log"
  echo "--- the whole log: $shown"
}
