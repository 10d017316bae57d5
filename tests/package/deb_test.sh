#!/usr/bin/env bash
# The Debian package as `make package` makes it from this tree: its file
# list, its dependencies, and the installed program, unpacked into a
# scratch root, running.
#
#   deb_test.sh CPACK_CONFIG VERSION SOURCE_DIR
set -euo pipefail
config=$1 version=$2 source=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$config" -B "$scratch/work" -D CPACK_OUTPUT_FILE_PREFIX="$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb=$scratch/out/quibex_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(ls "$scratch/out")"

# The files, links and nothing else.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 ($7 ? " " $7 " " $8 : "") }' | sort >"$scratch/files"
cat >"$scratch/expected" <<LIST
./usr/bin/quibex -> ../libexec/xscreensaver/quibex
./usr/libexec/xscreensaver/quibex
./usr/share/applications/quibex-settings.desktop
./usr/share/doc/quibex/changelog.gz
./usr/share/doc/quibex/copyright
./usr/share/man/man6/quibex.6.gz
./usr/share/xscreensaver/config/quibex.xml
LIST
diff -u "$scratch/expected" "$scratch/files" || fail "the package's file list differs"

[ "$(dpkg-deb -f "$deb" Package)" = quibex ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
for package in fonts-wine fonts-ipafont-gothic libc6 libstdc++6 libx11-6 libsdl2-2.0-0; do
  echo "$depends" | tr ',' '\n' | grep -q "^ *$package\b" || fail "Depends lacks $package: $depends"
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
for program in "$root/usr/libexec/xscreensaver/quibex" "$root/usr/bin/quibex"; do
  out=$(timeout 20 "$program" --version) || fail "$program --version ended with $?"
  [ "$out" = "quibex $version" ] || fail "$program --version printed [$out]"
done
cmp "$root/usr/share/xscreensaver/config/quibex.xml" "$source/res/quibex.xml" ||
  fail "the settings page differs from res/quibex.xml"
grep -qx "Name=Quibex settings" "$root/usr/share/applications/quibex-settings.desktop" ||
  fail "desktop entry name"
grep -qx "Exec=quibex -c" "$root/usr/share/applications/quibex-settings.desktop" ||
  fail "desktop entry command"
man=$(zcat "$root/usr/share/man/man6/quibex.6.gz")
echo "$man" | grep -q "^\.TH QUIBEX 6 .*$version" || fail "man page heading"
for option in speed dynamic change effects sound\\\\-startup sound\\\\-change sound\\\\-exit \
              no\\\\-sounds root window\\\\-id geometry fps no\\\\-fps; do
  echo "$man" | grep -q "^\.B.*\\\\-$option" || fail "man page lacks -$option"
done
for name in 'quibex\-settings.desktop' '~/.xscreensaver' grabDesktopImages chooseRandomImages; do
  echo "$man" | grep -qF -- "$name" || fail "man page does not name $name"
done
python3 "$source/tests/package/check_settings_page.py" \
  "$root/usr/share/xscreensaver/config/quibex.xml" "$root/usr/libexec/xscreensaver/quibex" ||
  fail "the installed settings page"
# Debian's own checks: no error and no warning.
command -v lintian >/dev/null || fail "lintian is not installed (make deps)"
lintian_status=0
lintian "$deb" >"$scratch/lintian" 2>"$scratch/lintian.err" || lintian_status=$?
grep -E '^[EW]: ' "$scratch/lintian" && fail "lintian reports the lines above"
[ $lintian_status = 0 ] || { cat "$scratch/lintian.err"; fail "lintian ended with $lintian_status"; }
objdump -h "$root/usr/libexec/xscreensaver/quibex" | grep -q '\.comment' &&
  fail "the program has a .comment section"
zcat "$root/usr/share/doc/quibex/changelog.gz" | head -1 | grep -q "^quibex ($version) " ||
  fail "the changelog's first entry is not $version"
echo "ok: $(basename "$deb")"
