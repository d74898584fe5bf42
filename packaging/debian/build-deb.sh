#!/usr/bin/env bash
# Builds the production configuration, its Debian package and the package of
# its debug symbols (<package>-dbgsym, beside it), checks both with lintian and
# prints the package's path on the last line.
#
#   packaging/debian/build-deb.sh OUT_DIR [JOBS]
#
# The web layer's build settings come from the environment (make exports them).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
jobs=${2:-2}
program=brenko-pdv
umask 022

say() { echo "package: $*" >&2; }

# The distribution document decides the package's identity.
declare -A field
icons=()
while IFS=$'\t' read -r name value path; do
  if [ "$name" = icon ]; then icons+=("$value:$path"); else field[$name]=$value; fi
done < <(node "$here/distribution-fields.mjs" "$here/distribution.json")
# A refused document prints its reason above and yields no fields.
[ -n "${field[identifier]:-}" ] || { say "packaging/debian/distribution.json was refused (see above)"; exit 1; }
identifier=${field[identifier]}
product=${field[product]}
scheme=${field[scheme]}
# The host registers brenko: links only (compiled in).
[ "$scheme" = brenko ] || { say "deeplinkScheme must be \"brenko\", not \"$scheme\""; exit 1; }

version=$(dpkg-parsechangelog -l "$here/changelog" -S Version)
export SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$here/changelog" -S Timestamp)
arch=$(dpkg --print-architecture)
resource_dir=/usr/share/$identifier

: "${SHELL_DESKTOP_PAIRING_SERVICE_ORIGIN:?must name the pairing service (make package sets it)}"

# 1. The web layer, rebuilt when a source or a build setting changed.
web=$out/web
settings="${SHELL_DESKTOP_PAIRING_SERVICE_ORIGIN-}"
cd "$repo"
if [ ! -f "$web/index.html" ] || [ "$(cat "$out/web-settings.txt" 2>/dev/null)" != "$settings" ] ||
   [ -n "$(find apps/shells/shell-desktop/src apps/shells/shell-desktop/public libs/system apps/shells/shell-desktop/rspack.config.mjs \
            package.json -type f -not -path '*/node_modules/*' -newer "$web/index.html" -print -quit)" ]; then
  say "building the web layer (pairing service $SHELL_DESKTOP_PAIRING_SERVICE_ORIGIN)"
  npx rspack build -c apps/shells/shell-desktop/rspack.config.mjs -o "$web" >&2
  echo "$settings" > "$out/web-settings.txt"
fi

# 2. The host: the package's program (production settings, no development option or hook) over the host built with
# Debian's hardening flags and debug information (split into the -dbgsym package below), a GNU build id that ties
# the two together. SHELL_HOST_BUILD names a build to add it to (make's development build, whose objects it shares:
# only its settings unit and web layer are its own); otherwise it gets a build of its own.
host=${SHELL_HOST_BUILD:-$out/host}
own_build=()
[ -n "${SHELL_HOST_BUILD-}" ] || own_build=(-DSHELL_BUILD_TESTS=OFF -DSHELL_BUILD_BENCHMARKS=OFF)
cmake -S src-desktop -B "$host" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHELL_DEBIAN_BUILD_FLAGS=ON -DSHELL_SANITIZE=OFF \
  "${own_build[@]}" -DSHELL_PACKAGE_WEB_DIST="$web" -DSHELL_PACKAGE_IDENTIFIER="$identifier" \
  -DSHELL_PACKAGE_RESOURCE_DIR="$resource_dir" \
  -DSHELL_STAGING_FLAVOR="$([ "${PACKAGE_FLAVOR-production}" = staging ] && echo ON || echo OFF)" >/dev/null
cmake --build "$host" -j"$jobs" --target "$program-package" >&2
built=$host/app/package/$program

# 3. The installed tree.
root=$out/root
rm -rf "$root"
install -d "$root/DEBIAN" "$root/usr/bin" "$root$resource_dir/icons" "$root/usr/share/applications" \
  "$root/usr/share/metainfo" "$root/usr/share/man/man1" "$root/usr/share/doc/$program" "$root/usr/lib/systemd/user"
install -m 0755 "$built" "$root/usr/bin/$program"
# The debug information goes to /usr/lib/debug/.build-id/<xx>/<rest>.debug, where
# gdb and coredumpctl find it by the executable's build id (what dh_strip does).
elf_build_id=$(LC_ALL=C readelf -n "$built" | sed -n 's/^ *Build ID: *\([0-9a-f]*\)$/\1/p' | head -1)
[ -n "$elf_build_id" ] || { say "the executable has no GNU build id"; exit 1; }
debug_root=$out/dbgsym-root
debug_file=usr/lib/debug/.build-id/${elf_build_id:0:2}/${elf_build_id:2}.debug
rm -rf "$debug_root"
install -d "$debug_root/DEBIAN" "$debug_root/$(dirname "$debug_file")" "$debug_root/usr/share/doc"
objcopy --only-keep-debug --compress-debug-sections "$built" "$debug_root/$debug_file"
chmod 0644 "$debug_root/$debug_file"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/bin/$program"
objcopy --add-gnu-debuglink="$debug_root/$debug_file" "$root/usr/bin/$program"

fill() {
  sed -e "s|@IDENTIFIER@|$identifier|g" -e "s|@PRODUCT@|$product|g" -e "s|@SCHEME@|$scheme|g" \
      -e "s|@PROGRAM@|$program|g" -e "s|@VERSION@|$version|g" \
      -e "s|@DATE@|$(date -u -d "@$SOURCE_DATE_EPOCH" +%F)|g" "$1"
}
fill "$here/app.desktop.in" > "$root/usr/share/applications/$identifier.desktop"
desktop-file-validate "$root/usr/share/applications/$identifier.desktop"
fill "$here/metainfo.xml.in" > "$root/usr/share/metainfo/$identifier.metainfo.xml"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$identifier.metainfo.xml" >&2

# Icons in the hicolor theme at the sizes the distribution names; the
# distribution's own icon paths, below its resource directory, point at them.
install -m 0644 "$here/distribution.json" "$root$resource_dir/distribution.json"
for icon in "${icons[@]}"; do
  size=${icon%%:*}
  file=${icon#*:}
  if [ "$size" = scalable ]; then
    themed=usr/share/icons/hicolor/scalable/apps/$identifier.svg
    install -D -m 0644 "$here/icon.svg" "$root/$themed"
  else
    themed=usr/share/icons/hicolor/$size/apps/$identifier.png
    install -d "$root/$(dirname "$themed")"
    rsvg-convert -w "${size%x*}" -h "${size#*x}" "$here/icon.svg" -o "$root/$themed"
    chmod 0644 "$root/$themed"
  fi
  ln -sr "$root/$themed" "$root$resource_dir/$file"
done

# The manual page, from the executable's own --help.
fill "$here/manpage.h2m" > "$out/manpage.h2m"
help2man --no-info --name="point-of-sale terminal of the Tavrion platform" --section=1 \
  --include="$out/manpage.h2m" "$built" | gzip -9n > "$root/usr/share/man/man1/$program.1.gz"

install -m 0644 "$here/copyright" "$root/usr/share/doc/$program/copyright"
gzip -9n < "$here/changelog" > "$root/usr/share/doc/$program/changelog.gz"
install -m 0644 "$here/brenko-pdv.service" "$root/usr/lib/systemd/user/$program.service"
install -m 0644 "$here/brenko-pdv-failed.service" "$root/usr/lib/systemd/user/$program-failed.service"
find "$root" -exec touch --no-dereference -d "@$SOURCE_DATE_EPOCH" {} +

# 4. Control data: dependencies from the shared libraries actually linked.
shlibs=$out/shlibs
rm -rf "$shlibs" && mkdir -p "$shlibs/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$program" "$program" > "$shlibs/debian/control"
linked=$(cd "$shlibs" && dpkg-shlibdeps -O -e"$root/usr/bin/$program" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$linked" ] || { say "dpkg-shlibdeps found no dependencies"; exit 1; }
# The system's certificate store is what the HTTPS clients trust.
depends="$linked, ca-certificates"
size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
sed -e "s|@VERSION@|$version|" -e "s|@ARCH@|$arch|" -e "s|@INSTALLED_SIZE@|$size|" -e "s|@DEPENDS@|$depends|" \
  "$here/control.in" > "$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

deb=$out/${program}_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >&2

# The debug symbols, as Debian names them: <package>-dbgsym, same version, tied by build id.
ln -s "$program" "$debug_root/usr/share/doc/$program-dbgsym"
find "$debug_root" -exec touch --no-dereference -d "@$SOURCE_DATE_EPOCH" {} +
cat > "$debug_root/DEBIAN/control" <<CONTROL
Package: $program-dbgsym
Source: $program
Version: $version
Auto-Built-Package: debug-symbols
Architecture: $arch
Maintainer: $(sed -n 's/^Maintainer: //p' "$root/DEBIAN/control")
Installed-Size: $(du -sk --exclude=DEBIAN "$debug_root" | cut -f1)
Depends: $program (= $version)
Section: debug
Priority: optional
Description: debug symbols for $program
Build-Ids: $elf_build_id
CONTROL
(cd "$debug_root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$debug_root/DEBIAN/md5sums"
chmod 0644 "$debug_root/DEBIAN/control" "$debug_root/DEBIAN/md5sums"
dbgsym=$out/${program}-dbgsym_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$debug_root" "$dbgsym" >&2

# 5. lintian: errors fail the build; the full report is kept next to the package.
lintian_status=0
lintian --fail-on error --display-info "$deb" "$dbgsym" \
  > "$out/lintian.txt" 2>&1 || lintian_status=$?
say "lintian: $(grep -c '^E:' "$out/lintian.txt" || true) errors, $(grep -c '^W:' "$out/lintian.txt" || true) warnings, \
$(grep -c '^I:' "$out/lintian.txt" || true) notes (report: $out/lintian.txt)"
if [ "$lintian_status" -ne 0 ]; then cat "$out/lintian.txt" >&2; exit 1; fi
echo "$deb"
