#!/usr/bin/env bash
# Installs the Debian packages that a group of tasks needs:
#   deps.sh build     compilers, CMake, SDL2, Mesa GL/GLU, GoogleTest, Google Benchmark,
#                     nlohmann's JSON headers (the runner's --merge, every build)
#   deps.sh fuzz      clang and its libFuzzer (the runner's --merge, sanitized tree)
#   deps.sh x         Xvfb, xdotool, xwininfo/xprop, ImageMagick (runs without a display)
#   deps.sh windows   mingw-w64 cross compilers and Wine (32- and 64-bit)
#   deps.sh cross     only the mingw-w64 cross compilers (building the zip)
#   deps.sh arm64     Debian's arm64 cross compiler, the arm64 SDL2, GL, GLU,
#                     Mesa and GoogleTest libraries (multiarch, beside the amd64
#                     ones) and qemu-user to run them (adds the arm64 architecture)
#   deps.sh package   Debian package tools (dpkg-dev, debhelper) and lintian,
#                     desktop-file-validate, appstreamcli, zip/unzip, icotool
#                     and rsvg-convert (icons)
#   deps.sh webbuild  emscripten and node (building the page)
#   deps.sh web       the same and Debian's headless Chromium (the page's browser
#                     tests; npm packages come from the lock file)
#   deps.sh web-npm   npm, for a node that comes without it (Debian's)
#   deps.sh python    the Python module: pybind11, Debian's Python headers,
#                     NumPy, pandas, dask.distributed, pytest, matplotlib (the
#                     manual's example), pip, setuptools and wheel (pip install .)
# As root it runs apt-get; otherwise it prints the exact command and fails.
set -euo pipefail

declare -A groups=(
  [fuzz]="clang libclang-rt-dev"
  [build]="build-essential cmake clang-format python3 libsdl2-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri googletest libgtest-dev libbenchmark-dev nlohmann-json3-dev"
  [x]="xvfb xdotool x11-utils imagemagick"
  [windows]="g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine64 wine32:i386"
  [cross]="g++-mingw-w64-i686 g++-mingw-w64-x86-64"
  [arm64]="g++-aarch64-linux-gnu qemu-user libsdl2-dev:arm64 libgl-dev:arm64 libglu1-mesa-dev:arm64 libgl1-mesa-dri:arm64 libgtest-dev:arm64"
  [package]="dpkg-dev debhelper lintian desktop-file-utils appstream zip unzip icoutils librsvg2-bin"
  [webbuild]="emscripten nodejs"
  [web]="emscripten nodejs chromium-headless-shell"
  [web-npm]="npm"
  [python]="pybind11-dev python3-dev python3-numpy python3-pandas python3-distributed python3-pytest python3-matplotlib python3-setuptools python3-pip python3-wheel"
)

wanted=()
for group in "$@"; do
  [[ -n "${groups[$group]:-}" ]] || { echo "deps.sh: unknown group '$group'" >&2; exit 2; }
  wanted+=(${groups[$group]})
done

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

# Architectures of packages named NAME:ARCH that dpkg does not know yet.
foreign=()
for package in "${missing[@]}"; do
  [[ "$package" == *:* ]] || continue
  arch=${package##*:}
  dpkg --print-foreign-architectures | grep -qx "$arch" || [[ " ${foreign[*]} " == *" $arch "* ]] ||
    foreign+=("$arch")
done

if [[ $(id -u) -ne 0 ]]; then
  echo "Some packages are missing. Install them as root with:" >&2
  if [[ ${#foreign[@]} -gt 0 ]]; then
    printf '  dpkg --add-architecture %s &&\n' "${foreign[@]}" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  else
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  fi
  exit 1
fi

for arch in "${foreign[@]}"; do
  echo "Adding the $arch architecture to dpkg"
  dpkg --add-architecture "$arch"
done
echo "Installing: ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}" >/dev/null
