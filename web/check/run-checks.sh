#!/usr/bin/env bash
# The web build's checks (scripts/web.sh --check runs them):
#   1. a headless bot run of the WebAssembly build under Node gives the same summary as the
#      native build for the same seed (frame times aside), and the native build plays the
#      replay it recorded to the same score with every checkpoint matching (the two builds are
#      one simulation, so the board's workers verify the browser's runs);
#   2. the page in headless Chromium (page-check.mjs), with a real board (VELLIX_BOARD, the
#      vellix-board program, on a redis-server of its own) for its online board.
# Usage: VELLIX_BOARD=PROGRAM web/check/run-checks.sh SITE_FOLDER WEB_BUILD_FOLDER NATIVE_VELLIX
set -euo pipefail
cd "$(dirname "$0")/../.."
site=$1
web=$2
native=$3
fail() {
  echo "web checks: $*" >&2
  exit 1
}
[ -x "$native" ] || fail "no native build at $native"
command -v chromium >/dev/null || fail "chromium is not installed (apt-get install chromium)"
command -v redis-server >/dev/null || fail "redis-server is not installed (apt-get install redis-server)"
[ -x "${VELLIX_BOARD:-}" ] || fail "VELLIX_BOARD does not name a vellix-board program"

# --- 1. The bot under Node against the native build ------------------------------------------
summary() {
  python3 -c 'import json,sys
lines=[l for l in sys.stdin.read().splitlines() if l.startswith("{")]
if not lines: sys.exit("no JSON summary")
d=json.loads(lines[-1]); d.pop("frameMsMedian"); d.pop("frameMsP99")
print(json.dumps(d, sort_keys=True))'
}
bot_failed=0
for seed in 3 11; do
  native_data=$(mktemp -d)
  web_data=/tmp/vellix-web-check-$seed
  # A sanitizer build (CI uses the test build) plays the same; its leak report is not this check's business.
  native_summary=$(ASAN_OPTIONS=detect_leaks=0 "$native" --headless --bot --seed "$seed" --seconds 60 --json --data-dir "$native_data" 2>/dev/null | summary)
  web_replays=$(mktemp -d)
  web_summary=$(node --no-experimental-fetch web/check/node-bot.cjs "$web/game" "$web_replays" --headless --bot \
    --seed "$seed" --seconds 60 --json --data-dir "$web_data" 2>/dev/null | summary)
  rm -rf "$native_data"
  if [ "$native_summary" = "$web_summary" ]; then
    echo "ok   the bot under Node plays seed $seed as the native build does: $web_summary"
  else
    echo "FAIL the bot under Node plays seed $seed differently"
    echo "     native: $native_summary"
    echo "     web:    $web_summary"
    bot_failed=1
  fi
  playback=$(ASAN_OPTIONS=detect_leaks=0 "$native" --headless --json --replay "$web_replays/last.vxr" 2>/dev/null | tail -1)
  rm -rf "$web_replays"
  if python3 -c 'import json,sys; d=json.loads(sys.argv[1]); sys.exit(0 if d["verified"] and d["sameSimulation"] and d["checkpointsMatched"]==d["checkpoints"]>0 else 1)' "$playback" 2>/dev/null; then
    echo "ok   the native build verifies the replay recorded under Node for seed $seed: $playback"
  else
    echo "FAIL the native build does not verify the replay recorded under Node for seed $seed: $playback"
    bot_failed=1
  fi
done

# --- 2. The page in headless Chromium --------------------------------------------------------
# playwright-core at the version pinned in package-lock.json, installed once into the build folder.
modules=$web/check-modules
if ! cmp -s web/check/package-lock.json "$modules/package-lock.json" 2>/dev/null || [ ! -d "$modules/node_modules/playwright-core" ]; then
  rm -rf "$modules" && mkdir -p "$modules"
  cp web/check/package.json web/check/package-lock.json "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
    fail "npm ci of playwright-core failed (is the npm registry reachable?)"
fi
cp web/check/page-check.mjs "$modules/"
node "$modules/page-check.mjs" "$site" "${VELLIX_WEB_SHOTS:-}" || fail "the page checks failed"
[ "$bot_failed" = 0 ] || fail "the bot under Node did not match the native build"
