#!/usr/bin/env bash
# The Windows users' zip as `make package` makes it from this tree: the
# .scr and the text on installing it, nothing else.
#
#   zip_test.sh CPACK_CONFIG VERSION
set -euo pipefail
config=$1 version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack --config "$config" -B "$scratch/work" -D CPACK_OUTPUT_FILE_PREFIX="$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; echo "FAIL: cpack failed"; exit 1; }
python3 - "$scratch/out/quibex-$version-windows.zip" "$version" <<'PY'
import sys, zipfile
path, version = sys.argv[1], sys.argv[2]
archive = zipfile.ZipFile(path)
names = sorted(archive.namelist())
assert names == ["install.txt", "quibex.scr"], names
text = archive.read("install.txt").decode("ascii")
assert "\r\n" in text and "\n" not in text.replace("\r\n", ""), "lines end in CR LF"
for words in (f"Quibex {version}", '"Install"', "System32", "SysWOW64"):
    assert words in text, f"install.txt lacks {words}"
scr = archive.read("quibex.scr")
assert scr[:2] == b"MZ", "quibex.scr is no Windows program"
for words in (f"Version {version}", version):
    assert words.encode("utf-16-le") in scr, f"quibex.scr lacks {words}"
print(f"ok: {path.rsplit('/', 1)[-1]}")
PY
