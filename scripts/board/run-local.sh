#!/usr/bin/env bash
# Runs a board on this machine for trying it out: a Redis with its append-only file in
# build/board-local/redis on port 6390, one vellix-verify worker beside it (its log in
# build/board-local/verify.log), and vellix-board on 127.0.0.1:8080 in the foreground.
# The master key is made once and kept in build/board-local/master-key (mode 0600).
set -euo pipefail
cd "$(dirname "$0")/../.."
state=build/board-local
mkdir -p "$state/redis"
if [ ! -s "$state/master-key" ]; then
  (umask 077 && openssl rand -hex 32 > "$state/master-key")
fi
cmake -S . -B build/rel -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/rel --target vellix-board vellix-verify -j"$(nproc)"
# The shipped Redis config, with its data directory moved here.
grep -v '^dir ' scripts/board/redis-board.conf > "$state/redis.conf"
redis-server "$state/redis.conf" --port 6390 --bind 127.0.0.1 --dir "$PWD/$state/redis" \
  --daemonize yes --pidfile "$PWD/$state/redis.pid" --logfile "$PWD/$state/redis.log"
build/rel/vellix-verify --config scripts/board/vellix-board.example.json --redis-port 6390 \
  2>>"$state/verify.log" &
verifier=$!
trap 'kill "$verifier"; kill "$(cat "$state/redis.pid")"' EXIT
VELLIX_BOARD_MASTER_KEY="$(cat "$state/master-key")" \
  build/rel/vellix-board --config scripts/board/vellix-board.example.json --redis-port 6390
