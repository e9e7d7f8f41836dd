#!/bin/bash
# Runs a Windows program under Wine for the tests: in the prefix the test run
# made (WINEPREFIX, see tools/wine-test.sh), with Wine's own messages off.
export WINEDEBUG=${WINEDEBUG:--all}
[ -n "${WINEPREFIX:-}" ] || { echo "wine-run.sh: WINEPREFIX is not set (run through tools/wine-test.sh)" >&2; exit 2; }
exec wine "$@"
