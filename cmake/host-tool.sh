#!/bin/sh
# Runs the Linux build's twin of a cross-built content generator (a Windows .exe
# or a WebAssembly .js):
# host-tool.sh HOST_BIN path/to/make-content.exe ARGS...
host_bin=$1
tool=$(basename "$2")
tool=${tool%.exe}
tool=${tool%.js}
shift 2
if [ ! -x "$host_bin/$tool" ]; then
  echo "host-tool.sh: $host_bin/$tool is missing: build it in the Linux build first" >&2
  exit 1
fi
exec "$host_bin/$tool" "$@"
