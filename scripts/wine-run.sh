#!/bin/sh
# Runs a cross-built Windows program under Wine quietly (Wine's own chatter off);
# CMake and ctest use it to run the test programs. Debian puts no wine64 on PATH.
WINEDEBUG=${WINEDEBUG:--all} exec wine "$@"
