#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Serves the browser build's page on this machine only, for trying it: http://127.0.0.1:PORT/
#
#   tools/serve-web.sh [FOLDER] [PORT]      (default build-web/web and 8000; tools/web/build.sh makes the folder)
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build-web/web}
port=${2:-8000}
[ -f "$folder/index.html" ] || { echo "serve-web: $folder has no page: build it with tools/web/build.sh" >&2; exit 1; }
echo "Open http://127.0.0.1:$port/ in a browser; Ctrl+C stops the server."
# Python's own server knows WebAssembly's type (application/wasm), which browsers insist on.
exec python3 -m http.server --bind 127.0.0.1 --directory "$folder" "$port"
