#!/usr/bin/env bash
# Checks of the shared end-to-end checks themselves: a check must fail when it cannot look.
# check_pixel runs against a 2 x 1 PNG written here, once with python3 on the PATH (a right and a
# wrong value) and once with a PATH that holds no python3.
# Usage: bash run.sh BUILD_DIR SCRATCH_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../lib/suite.sh" "$@"

# expect_failures N COMMAND...: runs the check COMMAND and counts one passed check when it
# reported exactly N failures; its own failures are taken back out of the tally.
expect_failures() {
  local wanted=$1 before=$failures
  shift
  "$@" >"$scratch/check.out" 2>&1
  local reported=$((failures - before))
  failures=$before
  checks=$((checks + 1))
  if [ "$reported" -ne "$wanted" ]; then
    fail "$* reported $reported failures, expected $wanted"
    cat "$scratch/check.out"
  fi
}

# The pixels (0x12, 0x34, 0x56) and white, as an RGB PNG with one filter byte per row.
python3 - "$scratch/two.png" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
rows = b"\x00\x12\x34\x56\xff\xff\xff"
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 1, 8, 2, 0, 0, 0))
              + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY

expect_failures 0 check_pixel two.png 0 0 123456
expect_failures 0 check_pixel two.png 1 0 ffffff
expect_failures 1 check_pixel two.png 1 0 123456
expect_failures 1 check_pixel missing.png 0 0 000000

# Without python3 nothing is read, so the check fails instead of passing unseen.
mkdir -p "$scratch/no-tools"
without_python() {
  local saved=$PATH
  PATH=$scratch/no-tools
  check_pixel two.png 0 0 123456
  PATH=$saved
}
expect_failures 1 without_python

finish
