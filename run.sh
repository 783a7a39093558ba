#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it, passing the arguments on
# (for example the page document to open).
set -euo pipefail
cd "$(dirname "$0")"
tools/build.sh
exec "${VANTOR_BUILD_DIR:-build}/VantorExpress/vantor-express" "$@"
