#!/usr/bin/env bash
# Builds the release packages into out/packages/:
#   pegdrop_VERSION_ARCH.deb        the Debian package (CPack), from a Linux build
#                                   with Debian's build flags in out/package/linux
#   python3-pegdrop_VERSION_ARCH.deb  the Python module (CPack, python/ built alone
#                                   with the same flags in out/package/python)
#   pegdrop-VERSION-windows.zip     one folder pegdrop-VERSION-windows/ with both
#                                   Windows builds (out/package/{i686,x86_64}),
#                                   README.txt and LICENSE.txt (with the notices
#                                   of the libraries linked in)
#   pegdrop-VERSION-web.zip         the page (one self-contained pegdrop.html) and LICENSE.txt
#                                   (with the notices of the runtime compiled in)
#   SHA256SUMS
# The version is the project's, from CMakeLists.txt. Installs the Debian
# packages that building them needs (scripts/deps.sh), nothing to run them:
# the checks that run them are tests/packaging/check.sh.
#   scripts/package.sh [--deb]      --deb: only the two Debian packages
#
# Reproducible: every time stamp is the last commit's (SOURCE_DATE_EPOCH, if
# not given), no build path is left in the binaries, and the archives list
# their entries in a fixed order, so that the same commit gives the same bytes
# in any folder, at any time.
set -euo pipefail
# The modes of the files made and the language of the tools' output are the
# same whoever builds: a group-writable umask would change the modes stored in
# the archives, a locale the order of sorted lists and the texts of tools.
umask 022
export LC_ALL=C TZ=UTC
unset LANGUAGE
cd "$(dirname "$0")/.." || exit 1
root=$PWD
jobs=$(nproc)
debOnly=0
[[ ${1:-} == --deb ]] && debOnly=1

if [[ $debOnly -eq 1 ]]; then
  scripts/deps.sh build package python
else
  scripts/deps.sh build cross package webbuild python
fi

if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    { echo "package.sh: not a git checkout; set SOURCE_DATE_EPOCH" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
# Source and build paths out of debug info, file names and build ids.
prefix_map="-ffile-prefix-map=$root=."

version=$(sed -n 's/^project(pegdrop VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n "$version" ]] || { echo "package.sh: no project version in CMakeLists.txt" >&2; exit 1; }
packages=$root/out/packages
rm -rf "$packages"
mkdir -p "$packages"

# The Debian package NAME of the CMake project in SOURCE, built in TREE with
# Debian's compiler flags and the further options given, into $packages.
debian_package() {
  local name=$1 source=$2 tree=$3
  shift 3
  cmake -S "$source" -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS) $prefix_map" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) $prefix_map" \
    "$@" >/dev/null
  cmake --build "$tree" -j"$jobs" >/dev/null
  rm -f "$tree"/*.deb
  (cd "$tree" && cpack -G DEB >cpack.log 2>&1) || { cat "$tree/cpack.log" >&2; exit 1; }
  cp "$tree/${name}_${version}_$(dpkg --print-architecture).deb" "$packages/"
}

echo "--- Debian package of pegdrop $version"
# Debian's own compiler and linker flags, hardening included; they add to the
# project's flags (strict floating point stays as it is).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
debian_package pegdrop . "$root/out/package/linux" -DPEGDROP_TESTS=OFF -DPEGDROP_BENCH=OFF \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"

echo "--- Debian package of the Python module"
# Debian's Python (/usr/bin/python3), whatever else is first on PATH.
debian_package python3-pegdrop python "$root/out/package/python" \
  -DPython_EXECUTABLE=/usr/bin/python3 \
  -DCMAKE_SHARED_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"

if [[ $debOnly -eq 1 ]]; then
  (cd "$packages" && sha256sum -- *.deb >SHA256SUMS)
  echo "--- packages in $packages"
  ls -l "$packages"
  exit 0
fi

echo "--- Windows zip"
folder=pegdrop-$version-windows
stage=$root/out/package/zip
rm -rf "$stage"
mkdir -p "$stage/$folder"
for target in i686 x86_64; do
  build=$root/out/package/$target
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$target.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DPEGDROP_TESTS=OFF -DPEGDROP_BENCH=OFF \
    -DCMAKE_C_FLAGS="$prefix_map" -DCMAKE_CXX_FLAGS="$prefix_map" >/dev/null
  cmake --build "$build" -j"$jobs" --target pegdrop pegdrop-sim >/dev/null
  cmake --install "$build" --strip --prefix "$stage/install-$target" >/dev/null
  mv "$stage/install-$target/bin" "$stage/$folder/$target"
  rm -rf "$stage/install-$target"
done
# Windows' own line ends, so that Notepad of any age shows the lines.
sed "s/@VERSION@/$version/" packaging/windows/README.txt.in | sed 's/$/\r/' >"$stage/$folder/README.txt"
# The licence, then the notices of the libraries linked into the executables.
{ cat LICENSE && printf '\n\n' && cat packaging/windows/NOTICES.txt; } | sed 's/$/\r/' >"$stage/$folder/LICENSE.txt"
# Every entry gets the commit's time (zip stores it as UTC here, TZ above), the
# same modes, no owner fields (-X), and the entries go in sorted order, not in
# the order the file system happens to list them.
find "$stage/$folder" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
find "$stage/$folder" -name '*.exe' -exec chmod 755 {} +
find "$stage/$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
zip=$packages/$folder.zip
(cd "$stage" && find "$folder" | sort | zip -X -q -@ "$zip")

echo "--- Web zip"
web=$root/out/package/web
NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B "$web" -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build "$web" -j"$jobs" --target pegdrop >/dev/null
rm -rf "$web/zip" "$packages/pegdrop-$version-web.zip" && mkdir -p "$web/zip"
cp "$web/pegdrop.html" "$web/zip/pegdrop.html"
{ cat LICENSE && printf '\n\n' && cat packaging/web/NOTICES.txt; } | sed 's/$/\r/' >"$web/zip/LICENSE.txt"
chmod 644 "$web/zip/pegdrop.html" "$web/zip/LICENSE.txt"
find "$web/zip" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$web/zip" && zip -X -q "$packages/pegdrop-$version-web.zip" pegdrop.html LICENSE.txt)

(cd "$packages" && sha256sum -- *.deb *.zip >SHA256SUMS)
echo "--- packages in $packages"
ls -l "$packages"
