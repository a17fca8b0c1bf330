#!/usr/bin/env bash
# Measures frames with 500 live balls in the page (headless Chromium, frame-measure.mjs: at full
# speed and under Chrome's 4x CPU throttling) and in the native build on the same seed, and
# prints them side by side. A measurement for docs/web.md, not a check.
# Usage: web/check/measure.sh [SITE_FOLDER] [NATIVE_VELLIX] [SECONDS]
#   (defaults: build/web/site, build/release/vellix, 5; scripts/web.sh --check installs
#   playwright-core first; VELLIX_VIEWPORT=WxHxSCALE sets the page's viewport, 390x844x3 by default)
set -euo pipefail
cd "$(dirname "$0")/../.."
site=${1:-build/web/site}
native=${2:-build/release/vellix}
seconds=${3:-5}
seed=5
modules=build/web/check-modules
[ -d "$modules/node_modules/playwright-core" ] || { echo "measure: run scripts/web.sh --check once first" >&2; exit 1; }
[ -x "$native" ] || { echo "measure: no native build at $native" >&2; exit 1; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# The native side: the same 500 balls (five-hundred-balls.txt), headless at 540x960.
native_json=$(ASAN_OPTIONS=detect_leaks=0 "$native" --headless --seed "$seed" --script web/check/five-hundred-balls.txt \
  --seconds 10 --json --data-dir "$data" 2>/dev/null | grep '^{' | tail -1)
cp web/check/frame-measure.mjs web/check/phone-page.mjs "$modules/"
page_json=$(VELLIX_SEED=$seed node "$modules/frame-measure.mjs" "$site" "$seconds" | grep '^{' | tail -1)
python3 - "$native_json" "$page_json" "${VELLIX_VIEWPORT:-390x844x3}" <<'PY'
import json, sys
native, page, viewport = json.loads(sys.argv[1]), json.loads(sys.argv[2]), sys.argv[3]
frame = native["frameMsMedian"]
print(f"{'where':44} {'balls':>5} {'loop ms':>8} {'frame ms':>9} {'main thread busy':>17}")
print(f"{'native, headless 540x960, seed 5':44} {native['ballsAlive']:>5} {frame:>8.2f} {'-':>9} "
      f"{100 * frame / (1000 / 60):>15.0f} %  (of a 60 Hz frame)")
for result in page["results"]:
    where = f"page {viewport}, canvas {page['canvas'][0]}x{page['canvas'][1]}" + (
        f", {result['throttle']}x CPU throttle" if result["throttle"] != 1 else "")
    print(f"{where:44} {result['ballsAlive']:>5} {result['loopMsMedian']:>8.2f} {result['frameIntervalMsMedian']:>9.2f} "
          f"{100 * result['mainThreadBusyShare']:>15.0f} %")
PY
