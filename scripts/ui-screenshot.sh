#!/usr/bin/env bash
# Regenerates docs/ui-languages.png: one popup rendered headless in each of the sixteen languages.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build build -j"$(nproc)" --target lobtoss content
SDL_VIDEODRIVER=dummy LOBTOSS_CONTENT_DIR="$PWD/build/content" ./build/lobtoss ui-shot docs/ui-languages.png
