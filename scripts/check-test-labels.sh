#!/usr/bin/env bash
# Checks that every ctest test of a build folder (default build/) carries at least one of the
# labels test.sh selects by: unit, db, gui, wine. A test without one would silently drop out of
# the sanitizer run. Prints the tests that have none and exits 1 when there are any.
set -euo pipefail
BUILD=${1:-build}
ctest --test-dir "$BUILD" --show-only=json-v1 | python3 -c '
import json, sys
known = {"unit", "db", "gui", "wine"}
tests = json.load(sys.stdin)["tests"]
missing = []
for test in tests:
    labels = set()
    for prop in test.get("properties", []):
        if prop["name"] == "LABELS":
            labels.update(prop["value"])
    if not labels & known:
        missing.append(test["name"])
if missing:
    print("tests without a label of unit, db, gui or wine (vorelia_add_test ... LABELS):")
    for name in missing:
        print("  " + name)
    sys.exit(1)
print(f"{len(tests)} tests, each labelled unit, db, gui or wine")
'
