#!/usr/bin/env bash
# quibex-render takes what the saver takes: a dynamic beyond 0 to 7 draws as
# at the nearest end, and a desktop larger than the tool reads, or a file
# that never ends, is refused at once with a message.
#
#   render_limits_test.sh PATH/quibex-render
set -u
render=$1
work=$(mktemp -d /tmp/quibex-render-limits-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0 passed=0

pass() { echo "ok   $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

# A PNG file whose header claims `width` x `height` pixels.
png_header() {
  python3 - "$1" "$2" "$3" <<'PY'
import struct, sys, zlib
width, height, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
def chunk_of(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
body = chunk_of(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
body += chunk_of(b"IDAT", zlib.compress(b"")) + chunk_of(b"IEND", b"")
open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + body)
PY
}

# Runs the tool with at most 10 s; sets `status` and `message` (its
# standard error).
run() {
  message=$(timeout 10 "$render" "$@" 2>&1 >/dev/null)
  status=$?
}

refused() {  # name, expected text in the message, arguments...
  local name=$1 want=$2
  shift 2
  run "$@"
  if [ "$status" = 1 ] && [[ $message == *"$want"* ]] && [ "$(printf '%s\n' "$message" | wc -l)" = 1 ]; then
    pass "$name"
  else
    fail "$name: status $status, message: $message"
  fi
}

png_header 100000 100000 "$work/huge.png"
png_header 16385 2 "$work/wide.png"
refused "a PNG that claims 100000 x 100000 pixels is refused" "100000x100000 picture" \
  --desktop "$work/huge.png" --hashes
refused "a PNG wider than 16384 pixels is refused" "16385x2 picture" --desktop "$work/wide.png" --hashes
refused "a desktop file that never ends is refused" "not a BMP file" --desktop /dev/zero --hashes
printf 'BM' >"$work/huge.bmp"
python3 -c "
import struct, sys
sys.stdout.buffer.write(struct.pack('<IHHIIiiHHIIiiII', 0, 0, 0, 54, 40, 9000, 9000, 1, 24, 0, 0, 0, 0, 0, 0))
" >>"$work/huge.bmp"
refused "a BMP of 9000 x 9000 pixels is refused" "9000x9000 picture" --desktop "$work/huge.bmp" --hashes

# Effect 9 (White) draws `dynamic` layers a frame: an unclamped 2^31 - 1
# would take minutes.
run --effect 9 --dynamic 7 --size 64x48 --frames 3 --hashes
want_status=$status
want=$( (timeout 10 "$render" --effect 9 --dynamic 7 --size 64x48 --frames 3 --hashes) 2>&1)
for dynamic in 2147483647 8; do
  got=$( (timeout 10 "$render" --effect 9 --dynamic $dynamic --size 64x48 --frames 3 --hashes) 2>&1)
  if [ "$want_status" = 0 ] && [ -n "$want" ] && [ "$got" = "$want" ]; then
    pass "dynamic $dynamic draws as dynamic 7"
  else
    fail "dynamic $dynamic: got '$got', want '$want'"
  fi
done
got=$( (timeout 10 "$render" --effect 8 --dynamic -5 --size 64x48 --frames 3 --hashes) 2>&1)
want=$( (timeout 10 "$render" --effect 8 --dynamic 0 --size 64x48 --frames 3 --hashes) 2>&1)
if [ -n "$want" ] && [ "$got" = "$want" ]; then pass "dynamic -5 draws as dynamic 0"
else fail "dynamic -5: got '$got', want '$want'"; fi

echo "$passed passed, $failures failed"
[ "$failures" = 0 ]
