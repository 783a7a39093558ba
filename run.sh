#!/usr/bin/env bash
# Installs what is missing, builds the program (and the command-line companion, with the program
# folder) and starts it, passing the arguments on (for example the page document to open). The
# tests and benchmarks are built by test.sh.
set -euo pipefail
cd "$(dirname "$0")"
tools/build.sh vantor-express vantor-page
exec "${VANTOR_BUILD_DIR:-build}/VantorExpress/vantor-express" "$@"
