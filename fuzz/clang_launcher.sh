#!/usr/bin/env bash
# clang_launcher.sh CLANG COMPILER ARGS...: CMake's compiler and linker
# launcher for the fuzz targets. Runs CLANG in place of the project's
# compiler, without -fexec-charset, which clang does not take. clang writes
# narrow literals as UTF-8, so a translation unit whose code (comments aside)
# holds any byte above 0x7F is refused: it belongs with GCC.
set -euo pipefail
clang=$1
shift 2
args=()
compiling=0
source=""
for a in "$@"; do
  case $a in
    -fexec-charset=*) continue ;;
    -c) compiling=1 ;;
    *.cpp) source=$a ;;
  esac
  args+=("$a")
done
if ((compiling)); then
  # The preprocessed text without comments, line markers or the outputs.
  check=()
  skip=0
  for a in "${args[@]}"; do
    if ((skip)); then
      skip=0
      continue
    fi
    case $a in
      -o | -MF | -MT | -MQ) skip=1 ;;
      -c | -MD | -MMD) ;;
      *) check+=("$a") ;;
    esac
  done
  if "$clang" "${check[@]}" -E -P | LC_ALL=C grep -q -P '[^\x00-\x7F]'; then
    echo "clang_launcher.sh: $source holds text beyond ASCII; clang would not write it as code page 936" >&2
    exit 1
  fi
fi
exec "$clang" "${args[@]}"
