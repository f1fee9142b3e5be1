#!/bin/sh
# Runs the Linux build's twin of a cross-built content generator:
# host-tool.sh HOST_BIN path/to/make-content.exe ARGS...
host_bin=$1
tool=$(basename "$2" .exe)
shift 2
if [ ! -x "$host_bin/$tool" ]; then
  echo "host-tool.sh: $host_bin/$tool is missing: build it in the Linux build first" >&2
  exit 1
fi
exec "$host_bin/$tool" "$@"
