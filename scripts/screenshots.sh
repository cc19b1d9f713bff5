#!/usr/bin/env bash
# Takes the README's pictures of the editor under Xvfb: the basic tab, the field table with the
# field dialog, and the test tab after a send to the demonstration portal. Writes docs/*.png;
# with a folder as argument, pictures of the other tabs and the prefix dialog go there too.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target editor-shots formsmith_resources browserview >/dev/null

work=$(mktemp -d)
portal=
trap '[ -n "$portal" ] && kill "$portal" 2>/dev/null; rm -rf "$work"' EXIT
. scripts/demo-portal.sh
start_demo_portal "$work/portal.txt"

# A program folder of its own, so the pictures never show a user's saved layout.
mkdir -p "$work/program/System"
cp -r build/dist/Language "$work/program/"
cp build/dist/System/pictlib.rcc build/dist/System/browserview.so "$work/program/System/"
sed "s/127\.0\.0\.1:8380/127.0.0.1:$port/" examples/demo-portal.def >"$work/demo-portal.def"

mkdir -p docs
XDG_CONFIG_HOME="$work/config" xvfb-run -a -s "-screen 0 1024x768x24" \
  build/tests/app/editor-shots "$work/program" "$work/demo-portal.def" docs "$@"
ls -1 docs/editor-*.png
