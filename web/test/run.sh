#!/usr/bin/env bash
# run.sh [JUNIT | --measure]: builds the page (the wasm preset), serves its
# folder with python3 -m http.server on a free local port, and runs the
# browser tests in Debian's chromium by node --test; with JUNIT, node's
# JUnit report of them goes there too. --measure prints the figures of
# bench/README.md#the-page instead. The tests that hold the page to the console program's
# verdicts use build/kmp-dfa (or $KMP_DFA) and are skipped without it.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
junit=${1:-}

export NODE_PATH=/usr/share/nodejs
cmake --preset wasm >/dev/null
cmake --build --preset wasm -j 8
# npm ci again whenever the lock file is newer than the last install (npm
# writes node_modules/.package-lock.json at each): a pull that adds a
# dependency would otherwise run the tests without it.
[[ web/node_modules/.package-lock.json -nt web/package-lock.json ]] || (cd web && npm ci --no-audit --no-fund)

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory build-wasm/page >build-wasm/http.log 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done

export KMP_PAGE_URL="http://127.0.0.1:$port/"
# The tests' artefacts (the screenshots) go here, or to $KMP_ARTEFACTS.
export KMP_ARTEFACTS=${KMP_ARTEFACTS:-$root/build-wasm/artefacts}
reporters=(--test-reporter=spec --test-reporter-destination=stdout)
if [[ -n $junit && $junit != --measure ]]; then
  mkdir -p "$(dirname "$junit")"
  reporters+=(--test-reporter=junit "--test-reporter-destination=$junit")
fi
cd web
if [[ $junit == --measure ]]; then
  exec node test/measure.mjs
fi
node --test --test-concurrency=1 "${reporters[@]}" test/*.test.mjs
