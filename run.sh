#!/usr/bin/env bash
# Installs what is missing, builds the program folder build/dist/ and starts the main program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
dist=build/dist
if [ -x "$dist/formsmith" ]; then
  exec "$dist/formsmith" "$@"
fi
# Until the editor exists: the demonstration window of the application core.
if [ -x "$dist/formsmith-demo" ]; then
  exec "$dist/formsmith-demo" "$@"
fi
echo "The editor is not built yet. The program folder $dist holds:"
ls -1 "$dist"
if [ -x "$dist/formsmith-cli" ]; then
  cat <<TXT

Send a message through the definitions of a folder:
  $dist/formsmith-cli send --defs DIR --prefix 777 --number 123456 --message "Hello"
List the prefixes the definitions serve:
  $dist/formsmith-cli prefixes --defs DIR
See the fields of a live form:
  $dist/formsmith-cli fields --url http://example.com/sms.php
More: $dist/formsmith-cli --help
TXT
fi
