#!/usr/bin/env bash
# package_test.sh PACKAGE_DIR VERSION: extracts tembrook_VERSION_*.deb and checks
# what a desktop user and a script user meet. Exit 77 when no package was built.
set -euo pipefail
dir="$1" version="$2"
shopt -s nullglob
debs=("$dir"/tembrook_"$version"_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "no package in $dir (run cpack first)"
  exit 77
fi
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

dpkg-deb -x "${debs[0]}" "$tmp/root"
usr="$tmp/root/usr"
id=org.tembrook.Tembrook
for f in bin/tembrook bin/tembrook-batch bin/tembrook-make-region lib/tembrook/libtembrook_gdal.so lib/tembrook/libtembrook_import.so \
         share/tembrook/YieldBookLarch.xlsx share/tembrook/YieldBookFir.xlsx share/tembrook/tembrook_calc_bridge.py \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
         share/bash-completion/completions/tembrook-batch share/doc/tembrook/copyright; do
  [ -s "$usr/$f" ] || fail "missing $f"
done

# Menu entry and metadata pass their own validators, and name what is installed.
desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/$id.metainfo.xml" || fail "metainfo"
grep -qx "Exec=tembrook" "$usr/share/applications/$id.desktop" || fail "desktop entry runs another program"
grep -qx "Icon=$id" "$usr/share/applications/$id.desktop" || fail "desktop entry names another icon"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$id.metainfo.xml" || fail "metainfo version"
[ "$(file -b --mime-type "$usr/share/icons/hicolor/48x48/apps/$id.png")" = image/png ] || fail "48 px icon"

# Manual pages: one per program, generated from its help.
for p in tembrook tembrook-batch tembrook-make-region; do
  page="$usr/share/man/man1/$p.1.gz"
  [ -s "$page" ] || fail "no manual page of $p"
  zcat "$page" | grep -q "^\.SH NAME" || fail "manual page of $p has no NAME"
  zcat "$page" | grep -q "$p $version" || fail "manual page of $p lacks the version"
done
zcat "$usr/share/man/man1/tembrook.1.gz" | grep -q -- 'region' || fail "tembrook page lacks --region"
zcat "$usr/share/man/man1/tembrook-batch.1.gz" | grep -q "precompute" || fail "batch page lacks its commands"

# The completion loads and knows every command and option the batch command has.
bash "$(dirname "$0")/completion_test.sh" "$usr/bin/tembrook-batch" "$usr/share/bash-completion/completions/tembrook-batch" \
  || fail "bash completion"

# The installed programs run from the extracted tree.
[ "$("$usr/bin/tembrook" --version)" = "tembrook $version" ] || fail "tembrook --version"
[ "$("$usr/bin/tembrook-batch" --version)" = "tembrook-batch $version" ] || fail "tembrook-batch --version"
"$usr/bin/tembrook-make-region" "$tmp/region"
out="$(cd "$tmp" && "$usr/bin/tembrook-batch" check --dir region)"
echo "$out"
grep -qx "municipalities 179" <<<"$out" || fail "check did not load the region"
grep -qx "restricted 0" <<<"$out" || fail "check lost the sub-compartments"

# GDAL stays out of the programs' start; the installed module gives them the borders.
for p in tembrook tembrook-batch; do
  ! ldd "$usr/bin/$p" | grep -q libgdal || fail "$p links GDAL"
done
(cd "$tmp" && "$usr/bin/tembrook-batch" reach 1 --pdf "$tmp/reach.pdf" --dir region >/dev/null) || fail "reach --pdf"
[ -s "$tmp/region/Maps/Borders.dat" ] || fail "the traced borders were not kept"
echo "package OK"
