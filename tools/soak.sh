#!/usr/bin/env bash
# Soak run: the autopilot plays all ten fire levels five times in a row on one store, in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer (build/soak). The first round starts
# from a fresh install, the others replay from level 1. Afterwards the store must hold exactly
# what the rules add up to: eleven open levels, every pass's reward (level x 100 + 200) in cash,
# one session per level played; the analytics journal one session event per level; and no run
# may report a sanitizer finding.
#
#   tools/soak.sh [ROUNDS]        (default 5; the data folder is kept and named at the end)
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-5}
levels=10
build=build/soak
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== build ($build: Debug, address + undefined behaviour sanitizers)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCITYFIRE_SANITIZE=ON -DCITYFIRE_WERROR=ON -DCITYFIRE_TESTS=OFF \
  -DCITYFIRE_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target cityfire

data=$(mktemp -d /tmp/cityfire-soak.XXXXXX)
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

for round in $(seq 1 "$rounds"); do
  log="$data/round$round.log"
  # Never the real publisher: a local port that refuses at once.
  args=(--headless --autoplay --data-dir "$data/store" --config-base http://127.0.0.1:9/)
  # The first round is a fresh install: it has only level 1 open and starts there anyway.
  [ "$round" -gt 1 ] && args+=(--level 1)
  echo "== round $round of $rounds: ${args[*]}"
  start=$(date +%s)
  set +e
  "$build/app/cityfire" "${args[@]}" >"$log" 2>&1
  code=$?
  set -e
  grep -E '^I level [0-9]+  (passed|failed)' "$log" || true
  echo "   exit $code after $(($(date +%s) - start)) s"
  [ "$code" -eq 0 ] || fail "round $round exited with $code (log: $log)"
  grep -q "^I autoplay: $levels of $levels levels passed" "$log" || fail "round $round did not pass all $levels levels"
  if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$log"; then
    fail "round $round: sanitizer report in $log"
  fi
done

stored() {
  sqlite3 "$data/store/prefs.sqlite3" "SELECT value FROM prefs WHERE key = '$1'"
}
reward=0
for level in $(seq 1 "$levels"); do reward=$((reward + level * 100 + 200)); done
# A fresh install starts with no cash; every round pays every level's reward.
expect_cash=$((rounds * reward))
expect_sessions=$((rounds * levels))
journal_sessions=$(grep -c '"event":"mode_1_session_' "$data/store/analytics.jsonl" || true)

echo "== store after $rounds rounds"
check() {
  local what=$1 got=$2 want=$3
  if [ "$got" = "$want" ]; then echo "   $what $got"; else fail "$what is $got, the rules add up to $want"; fi
}
check "OPENLEVELS" "$(stored OPENLEVELS)" $((levels + 1))
check "CASH" "$(stored CASH)" "$expect_cash"
check "sessions1" "$(stored sessions1)" "$expect_sessions"
check "CURRENTLEVEL1" "$(stored CURRENTLEVEL1)" "$levels"
check "session events in analytics.jsonl" "$journal_sessions" "$expect_sessions"

echo "== data folder: $data"
if [ "$failed" -ne 0 ]; then
  echo "soak: FAILED"
  exit 1
fi
echo "soak: $rounds rounds of $levels levels passed, store as the rules add up, no sanitizer report"
