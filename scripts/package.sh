#!/usr/bin/env bash
# Builds the release packages into out/packages/:
#   pegdrop_VERSION_ARCH.deb        the Debian package, built by dpkg-buildpackage
#                                   from the source package (debian/) in a clean
#                                   copy of the tree, out/package/debian (which
#                                   keeps the source package and the -dbgsym one)
#   pegdrop_VERSION_arm64.deb       the same for 64-bit Arm, cross-built with
#                                   Debian's cross compiler (dpkg-buildpackage -a)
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
  scripts/deps.sh build arm64 package python
else
  scripts/deps.sh build cross arm64 package webbuild python
fi

if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    { echo "package.sh: not a git checkout; set SOURCE_DATE_EPOCH" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
# Source and build paths out of debug info, file names and build ids: the
# build adds -ffile-prefix-map=ROOT=. as one argument (a space in the path
# would split a flag given in CMAKE_C_FLAGS).
prefix_map=-DPEGDROP_PREFIX_MAP=$root

version=$(sed -n 's/^project(pegdrop VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n "$version" ]] || { echo "package.sh: no project version in CMakeLists.txt" >&2; exit 1; }
packages=$root/out/packages
rm -rf "$packages"
mkdir -p "$packages"

echo "--- Debian packages of pegdrop $version (dpkg-buildpackage: amd64, then arm64 cross-built)"
# The source package (debian/) is built from a clean copy of the tree: the
# files git knows and new ones it does not ignore, or, outside a checkout,
# everything but the build trees. Its binary packages are the .debs: Debian's
# flags, hardening included, over the CMake build (debian/rules), and for
# arm64 Debian's cross compiler and arm64 libraries (scripts/deps.sh arm64).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
debian=$root/out/package/debian
source_tree=$debian/pegdrop-$version
rm -rf "$debian"
mkdir -p "$source_tree"
if git rev-parse --git-dir >/dev/null 2>&1; then
  git ls-files -z -co --exclude-standard | tar -c --null --ignore-failed-read -T - 2>/dev/null |
    tar -x -C "$source_tree"
else
  tar -c --exclude=./out --exclude='./build*' --exclude=./node_modules --exclude='./obj-*' \
    --exclude=__pycache__ . | tar -x -C "$source_tree"
fi
# The files' times are the commit's: dpkg-deb lowers later times to it, but
# keeps earlier ones, which a checkout's files have, each checkout its own.
find "$source_tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$source_tree" && dpkg-buildpackage -us -uc >"$debian/amd64.log" 2>&1) ||
  { tail -40 "$debian/amd64.log" >&2; exit 1; }
(cd "$source_tree" && dpkg-buildpackage -us -uc -b -a arm64 >"$debian/arm64.log" 2>&1) ||
  { tail -40 "$debian/arm64.log" >&2; exit 1; }
for arch in "$(dpkg --print-architecture)" arm64; do
  cp "$debian/pegdrop_${version}_$arch.deb" "$packages/"
done

echo "--- Debian package of the Python module"
# Debian's Python (/usr/bin/python3), whatever else is first on PATH.
python=$root/out/package/python
cmake -S python -B "$python" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPython_EXECUTABLE=/usr/bin/python3 \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" "$prefix_map" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$python" -j"$jobs" >/dev/null
rm -f "$python"/*.deb
(cd "$python" && cpack -G DEB >cpack.log 2>&1) || { cat "$python/cpack.log" >&2; exit 1; }
cp "$python/python3-pegdrop_${version}_$(dpkg --print-architecture).deb" "$packages/"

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
    -DCMAKE_BUILD_TYPE=Release -DPEGDROP_TESTS=OFF -DPEGDROP_BENCH=OFF "$prefix_map" >/dev/null
  cmake --build "$build" -j"$jobs" --target pegdrop pegdrop-sim >/dev/null
  cmake --install "$build" --strip --prefix "$stage/install-$target" >/dev/null
  mv "$stage/install-$target/bin" "$stage/$folder/$target"
  rm -rf "$stage/install-$target"
done
[[ $(find "$stage/$folder" -name '*.exe' | wc -l) == 4 ]] || { echo "package.sh: not four .exe" >&2; exit 1; }
# Windows' own line ends, so that Notepad of any age shows the lines.
sed "s/@VERSION@/$version/" packaging/windows/README.txt.in | sed 's/$/\r/' >"$stage/$folder/README.txt"
# The licence, then the notices of the libraries linked into the executables:
# which part is in which file is read from the linked (not yet stripped)
# executables of the two builds.
parts=()
for target in i686 x86_64; do
  parts+=("$target/pegdrop.exe=$root/out/package/$target/pegdrop.exe"
    "$target/pegdrop-sim.exe=$root/out/package/$target/tools/sim-runner/pegdrop-sim.exe")
done
packaging/windows/parts.sh "${parts[@]}" >"$stage/parts.txt"
{ cat LICENSE && printf '\n\n' && sed -e "/^@PARTS@\$/{r $stage/parts.txt" -e 'd}' packaging/windows/NOTICES.txt; } |
  sed 's/$/\r/' >"$stage/$folder/LICENSE.txt"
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
