#!/usr/bin/env bash
# Serves the sample publisher tree on 127.0.0.1 (port $1, default 8765); run the game with
# --config-base http://127.0.0.1:8765/ to use it.
exec python3 -m http.server "${1:-8765}" --bind 127.0.0.1 --directory "$(cd "$(dirname "$0")" && pwd)/publisher"
