#!/bin/sh
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for SECONDS (default 60).
# Corpora grow in build-fuzz/corpus/<target>/; a crash leaves its input in build-fuzz/crashes/.
#   fuzz/run.sh [SECONDS] [TARGET...]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-"tokenizer_fuzz settings_store_fuzz definition_fuzz form_scan_fuzz"}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON \
  -DFORMSMITH_TESTS=OFF -DFORMSMITH_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build build-fuzz -j"$(nproc)" --target $targets

mkdir -p build-fuzz/crashes
status=0
for target in $targets; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  # Seeds: the sample definition for the settings readers, a small form page for the markup ones.
  case $target in
    settings_store_fuzz) printf '\000' > "$corpus/seed-plain"; cat tests/fixtures/czech.def >> "$corpus/seed-plain" ;;
    definition_fuzz) cp tests/fixtures/czech.def "$corpus/seed" ;;
    *) printf '\000<html><form action=/send method=post><input name=a value="1"><!-- c --><script>x<y</script></form>' \
         > "$corpus/seed" ;;
  esac
  echo "== $target: $seconds s"
  if ! "build-fuzz/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix=build-fuzz/crashes/"$target"- "$corpus"; then
    status=1
  fi
done
exit $status
