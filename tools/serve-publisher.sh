#!/usr/bin/env bash
# Serves the sample publisher tree on 127.0.0.1 (port $1, default 8765); run the game with
# --config-base http://127.0.0.1:8765/ to use it. It allows pages of any origin to read it (CORS),
# as the browser build needs.
here="$(cd "$(dirname "$0")" && pwd)"
exec python3 "$here/web/serve.py" "$here/publisher" "${1:-8765}" --cors
