#!/usr/bin/env bash
# Builds the release packages (scripts/package.sh) and checks them as a user
# gets them: lintian on the .deb, its files unpacked into a throw-away root
# and run from there (the runner's version, the real program on a virtual
# screen, the menu entry), the Windows zip unpacked and its executables looked
# at under Wine (version block, icon, manifest, imports) and both of its
# builds started to their windows; the shipped runners (both Windows builds
# under Wine and the .deb's) give the tested Linux build's reports; the web
# zip's page runs in the browser. Side by side with the first build the
# packages are built once more in a fresh clone elsewhere, under another
# umask and locale, which must give the same bytes. Ends with a ctest-style
# closing line.
#   tests/packaging/check.sh          (PEGDROP_CHECK_ONLY=REGEX: only those checks)
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
root=$PWD
jobs=$(nproc)
source tests/packaging/lib.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/pegdrop-packaging.XXXXXX")
trap 'rm -rf "$work"' EXIT

# (PEGDROP_CHECK_ONLY: the packages are built in any case; the second build
# only for its check.)

version=$(sed -n 's/^project(pegdrop VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
packages=$root/out/packages
deb=$packages/pegdrop_${version}_$(dpkg --print-architecture).deb
folder=pegdrop-$version-windows
zip=$packages/$folder.zip
installed=$work/root
unzipped=$work/zip

# What the first build is made from: this commit and any changes not yet
# committed, for the second build elsewhere (same_bytes_elsewhere).
commit=$(git rev-parse HEAD)
git diff "$commit" --binary >"$work/uncommitted.diff"

# The second build starts first and runs beside everything else: a clone in
# another folder, made and built under a group-writable umask and a German
# locale (made here, in the work folder), as another builder's machine has.
# Its folder's path holds a space, which every build step must take as it is.
second="$work/else where/pegdrop"
second_pid=
second_locale=de_DE.UTF-8
start_second_build() {
  (umask 002 && git clone -q --no-hardlinks "$root" "$second" && git -C "$second" checkout -q "$commit") ||
    return 1
  if [[ -s "$work/uncommitted.diff" ]]; then
    (umask 002 && git -C "$second" apply --whitespace=nowarn "$work/uncommitted.diff") || return 1
  fi
  mkdir -p "$work/locales"
  localedef -i de_DE -f UTF-8 "$work/locales/$second_locale" >/dev/null 2>&1
  [[ -d "$work/locales/$second_locale" ]] || second_locale=C.UTF-8
  # In a process group of its own, so that it can be stopped as a whole.
  (cd "$second" && umask 002 && LOCPATH=$work/locales LANG=$second_locale LC_ALL=$second_locale \
    exec setsid bash scripts/package.sh >"$work/second-run.log" 2>&1) &
  second_pid=$!
}
stop_second_build() {
  [[ -n $second_pid ]] && kill -- -"$second_pid" 2>/dev/null && wait "$second_pid" 2>/dev/null
  second_pid=
}
trap 'stop_second_build; rm -rf "$work"' EXIT
if [[ -z ${PEGDROP_CHECK_ONLY:-} || "same bytes" =~ $PEGDROP_CHECK_ONLY ]]; then
  start_second_build || echo "   cannot start the second build" >&2
fi

build_packages() {
  bash scripts/package.sh && [[ -f "$deb" && -f "$zip" ]] || return 1
  dpkg-deb -x "$deb" "$installed" && unzip -q "$zip" -d "$unzipped"
}
PEGDROP_CHECK_ONLY= check "packages build" build_packages
if ((failed > 0)); then
  closing_line
  exit 1
fi

lintian_clean() {
  lintian --pedantic --info --fail-on error "$deb" 2>&1 | grep -v 'root privileges'
  return "${PIPESTATUS[0]}"
}
check "lintian finds no errors" lintian_clean

# The .debs are dpkg-buildpackage's, from the source package (debian/) in a
# clean copy of the tree: lintian finds nothing in the source package, the
# binary packages of both architectures or their -dbgsym ones, and each
# -dbgsym package holds the debug info of its program, by build id.
debian=$root/out/package/debian
source_package() {
  local changes arch id status=0
  for arch in "$(dpkg --print-architecture)" arm64; do
    changes=$debian/pegdrop_${version}_$arch.changes
    [[ -f $changes ]] || fail "no $changes" || return 1
    echo "   $(basename "$changes"): $(sed -n '/^Files:/,$p' "$changes" | awk 'NR > 1 {print $NF}' | xargs)"
    lintian --pedantic --info --fail-on error,warning,info,pedantic "$changes" 2>&1 | grep -v 'root privileges'
    ((PIPESTATUS[0] == 0)) || status=1
    rm -rf "$work/dbgsym" "$work/bin" && dpkg-deb -x "$debian/pegdrop-dbgsym_${version}_$arch.deb" "$work/dbgsym" &&
      dpkg-deb -x "$debian/pegdrop_${version}_$arch.deb" "$work/bin" || return 1
    id=$(readelf -n "$work/bin/usr/bin/pegdrop-sim" | sed -n 's/.*Build ID: //p')
    [[ -n $id && -f $work/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug ]] ||
      { fail "$arch: the -dbgsym package lacks pegdrop-sim's debug info ($id)"; status=1; }
  done
  return $status
}
check "source package, binary and -dbgsym packages of amd64 and arm64: lintian finds nothing" source_package

# debian/changelog, the package's changelog.gz and the metainfo releases are
# all made from NEWS.md: debian/changelog is what cmake/debian-changelog.cmake
# makes from it (the metainfo and changelog.gz are compared further down).
debian_changelog() {
  cmake -DOUT="$work/changelog" -P cmake/debian-changelog.cmake || return 1
  diff -u debian/changelog "$work/changelog" | head -20 | sed 's/^/   /'
  ((PIPESTATUS[0] == 0)) ||
    fail "debian/changelog is not NEWS.md's (cmake -DOUT=debian/changelog -P cmake/debian-changelog.cmake)" ||
    return 1
  cmp -s <(zcat "$installed/usr/share/doc/pegdrop/changelog.gz") debian/changelog ||
    fail "the package's changelog.gz is not debian/changelog"
  cmp -s debian/copyright packaging/copyright || fail "debian/copyright is not packaging/copyright"
}
check "debian/changelog and the package's changelog are NEWS.md's; one copyright" debian_changelog

# Every file a user should get, and the icons at the sizes their folders name.
deb_layout() {
  local file size status=0
  for file in usr/bin/pegdrop usr/bin/pegdrop-sim usr/share/applications/pegdrop.desktop \
    usr/share/metainfo/org.example.pegdrop.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/pegdrop.svg \
    usr/share/man/man1/pegdrop.1.gz usr/share/man/man1/pegdrop-sim.1.gz \
    usr/share/doc/pegdrop/README.md usr/share/doc/pegdrop/copyright \
    usr/share/doc/pegdrop/changelog.gz; do
    [[ -s "$installed/$file" ]] || { fail "missing /$file"; status=1; }
  done
  for size in 16 22 24 32 48 64 128 256; do
    file=$installed/usr/share/icons/hicolor/${size}x$size/apps/pegdrop.png
    [[ "$(identify -format '%wx%h %m' "$file" 2>/dev/null)" == "${size}x$size PNG" ]] ||
      { fail "no ${size}x$size PNG icon"; status=1; }
  done
  [[ "$(rsvg-convert -w 64 -h 64 "$installed/usr/share/icons/hicolor/scalable/apps/pegdrop.svg" |
    identify -format '%wx%h' - 2>/dev/null)" == 64x64 ]] || { fail "the SVG icon does not render"; status=1; }
  [[ -x "$installed/usr/bin/pegdrop" && -x "$installed/usr/bin/pegdrop-sim" ]] ||
    { fail "the programs are not executable"; status=1; }
  return $status
}
check "package holds programs, menu and software-centre entries, icons, man pages and docs" deb_layout

# The documentation a user gets is written for users: no building or
# developer text, every picture and file it links to installed beside it, the
# systems the package needs as its dependencies say, and where to report a fault.
deb_readme() {
  local doc=$installed/usr/share/doc/pegdrop readme target libc status=0
  readme=$doc/README.md
  [[ -s $readme && -s $doc/NEWS.md ]] || fail "no README.md or NEWS.md installed" || return 1
  [[ ! -e "$doc/DEVELOPING.md" && ! -e "$doc/docs/DEVELOPING.md" ]] || fail "the developer guide is installed" ||
    return 1
  if grep -nE 'scripts/|DEVELOPING|CMakeLists|source tree -->|<!--|^## (Tests|Performance|Long runs)' "$readme"; then
    fail "the installed README.md holds the source tree's text"
    status=1
  fi
  for target in $(grep -oE '\]\([^)]+\)' "$readme" | sed 's/^](//; s/)$//' | grep -v '^[a-z]*:'); do
    [[ -f "$doc/$target" ]] || { fail "README.md links to $target, which the package does not install"; status=1; }
  done
  libc=$(dpkg-deb -f "$deb" Depends | grep -oE 'libc6 \(>= [0-9.]+\)' | grep -oE '[0-9.]+\)' | tr -d ')')
  echo "   the package needs libc6 >= $libc"
  grep -qF "libc6 >= $libc" "$readme" || { fail "README.md does not say libc6 >= $libc"; status=1; }
  grep -qF 'pegdrop@example.org' "$readme" || { fail "README.md says nowhere to report a fault"; status=1; }
  return $status
}
check "package documents the program for its users" deb_readme

# The news a user gets leaves out the items for developers ("Inside: ..."),
# and both manual pages carry the month of the newest release in NEWS.md.
deb_news_and_dates() {
  local doc=$installed/usr/share/doc/pegdrop month page dates
  grep -q '^- Inside: ' NEWS.md || echo "   (NEWS.md has no Inside: item now)"
  if grep -n 'Inside:' "$doc/NEWS.md" || zgrep -n 'Inside:' "$doc/changelog.gz" ||
    grep -n 'Inside:' "$installed/usr/share/metainfo/org.example.pegdrop.metainfo.xml"; then
    fail "the package's NEWS.md, changelog or release notes hold an Inside: item"
    return 1
  fi
  month=$(sed -n '0,/^## [0-9.]* (\([0-9-]*\))$/s//\1/p' NEWS.md)
  month=$(LC_ALL=C date -u -d "$month" '+%B %Y')
  dates=$(for page in pegdrop pegdrop-sim; do
    zcat "$installed/usr/share/man/man1/$page.1.gz" | sed -n 's/^\.TH [^ ]* 1 "\([^"]*\)".*/\1/p'
  done | sort -u | paste -sd ';')
  echo "   newest release: $month; manual pages dated: $dates"
  [[ $dates == "$month" ]] || fail "the manual pages are not both dated $month"
}
check "package's news leaves out Inside: items; both manual pages dated from the release" deb_news_and_dates

# The manual page names the environment the program reads and the same exit
# codes as the README.
man_and_readme_agree() {
  local page codes_man codes_readme variable
  page=$(MANWIDTH=200 man -l "$installed/usr/share/man/man1/pegdrop.1.gz" 2>/dev/null)
  for variable in DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER; do
    sed -n '/^ENVIRONMENT/,/^EXIT STATUS/p' <<<"$page" | grep -qw "$variable" ||
      fail "pegdrop(1) does not list $variable under ENVIRONMENT" || return 1
  done
  codes_man=$(sed -n '/^EXIT STATUS/,/^[A-Z]/p' <<<"$page" | grep -oE '^ +[0-9]+ ' | tr -d ' ' | sort -n | xargs)
  codes_readme=$(sed -n '/^| Code |/,/^$/p' "$installed/usr/share/doc/pegdrop/README.md" |
    grep -oE '^\| [0-9]+ \|' | tr -d '| ' | sort -n | xargs)
  echo "   exit codes: pegdrop(1) $codes_man; README.md $codes_readme"
  [[ -n $codes_man && $codes_man == "$codes_readme" ]] || fail "pegdrop(1) and README.md list other exit codes"
}
check "pegdrop(1) lists the environment read, and the README's exit codes" man_and_readme_agree

# Small icons are a drawing of their own: at 16 to 48 pixels the pegs must
# still be clearly red and the ball and bars clearly green, not a dull smear.
icons_read_small() {
  local size counts red green
  for size in 16 22 24 32 48; do
    counts=$(convert "$installed/usr/share/icons/hicolor/${size}x$size/apps/pegdrop.png" -alpha off \
      -depth 8 txt:- | awk -F'[(),]' 'NR > 1 {
        if ($3 > 150 && $4 < 90 && $5 < 90) r++; if ($4 > 180 && $3 < 120 && $5 < 120) g++ }
        END { print r + 0, g + 0 }')
    read -r red green <<<"$counts"
    echo "   ${size} px: $red clearly red, $green clearly green pixels"
    ((red >= size * size / 20 && green >= size * size / 20)) ||
      fail "${size} px icon: too few clear pixels to read" || return 1
  done
}
check "the small icons read: bright pegs, ball and bars" icons_read_small

windows_icon_sizes() {
  local sizes
  sizes=$(icotool -l packaging/icons/pegdrop.ico | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | tr '\n' ' ')
  echo "   .ico sizes: $sizes"
  [[ "$sizes" == "16 24 32 48 64 256 " ]] || fail "wanted 16 24 32 48 64 256"
}
check "the Windows icon carries 16 to 256 pixels" windows_icon_sizes

# The dependencies come from the binaries, and apt can meet them from the archive.
deb_installable() {
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "   Depends: $depends"
  [[ "$depends" == *libsdl2-2.0-0* && "$depends" == *libglu1* && "$depends" == *libc6* ]] ||
    fail "dependencies not computed from the binaries" || return 1
  apt-get install -s -q "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; return 1; }
  grep -E "^Inst pegdrop " "$work/apt.log" || fail "apt would not install pegdrop"
}
check "package installs with apt (simulated)" deb_installable

installed_runner() {
  local out
  out=$("$installed/usr/bin/pegdrop-sim" --version) || return 1
  echo "   $out"
  [[ "$out" == "pegdrop-sim $version" ]] || fail "expected 'pegdrop-sim $version'" || return 1
  out=$("$installed/usr/bin/pegdrop-sim" --seed 1 --balls 20) || return 1
  grep -E '^bins:( [0-9]+){7} total: 20$' <<<"$out" || fail "no 20 balls counted"
}
check "installed pegdrop-sim: version and a run" installed_runner

# The Python module's package: lintian clean, and unpacked into a root of its
# own it imports with Debian's Python and gives the installed runner's board.
python_package() {
  local module=$packages/python3-pegdrop_${version}_$(dpkg --print-architecture).deb
  local site=$work/python-root/usr/lib/python3/dist-packages ours theirs
  [[ -f "$module" ]] || fail "no $(basename "$module")" || return 1
  lintian --pedantic --info --fail-on error "$module" 2>&1 | grep -v 'root privileges'
  [[ ${PIPESTATUS[0]} -eq 0 ]] || return 1
  dpkg-deb -x "$module" "$work/python-root" || return 1
  ours=$(cd "$work" && PYTHONPATH=$site PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c \
    'import pegdrop; print(*pegdrop.board(16).shares.tolist(), sep=", ")') || return 1
  theirs=$("$installed/usr/bin/pegdrop-sim" --board-only --format json | grep -oE '"shares": \[[^]]*' |
    sed 's/"shares": \[//')
  echo "   pegdrop.board(16).shares: $ours"
  [[ -n "$ours" && "$ours" == "$theirs" ]] || fail "the runner has $theirs"
}
check "python3-pegdrop: lintian clean, imports, this board as the runner has it" python_package

# The man page of the runner names exactly the options its --help lists.
man_matches_help() {
  local from_help from_man
  from_help=$("$installed/usr/bin/pegdrop-sim" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
  from_man=$(MANWIDTH=200 man -l "$installed/usr/share/man/man1/pegdrop-sim.1.gz" 2>/dev/null |
    grep -oE -- '--[a-z][a-z-]*' | sort -u)
  echo "   options: $(echo $from_help)"
  [[ -n "$from_help" && "$from_help" == "$from_man" ]] ||
    fail "man page and --help differ: $(diff <(echo "$from_help") <(echo "$from_man") | tr '\n' ' ')"
}
check "pegdrop-sim(1) documents the real options" man_matches_help

desktop_entry() {
  local entry=$installed/usr/share/applications/pegdrop.desktop
  desktop-file-validate "$entry" || return 1
  [[ -x "$installed/usr/bin/$(sed -n 's/^Exec=//p' "$entry")" ]] || fail "Exec names no installed program" ||
    return 1
  [[ -f "$installed/usr/share/icons/hicolor/48x48/apps/$(sed -n 's/^Icon=//p' "$entry").png" ]] ||
    fail "Icon names no installed icon"
}
check "menu entry is valid and names the installed program and icon" desktop_entry

# The software centres' entry: valid to the strictest check (no network here,
# so the homepage and screenshot addresses are not fetched), naming the
# installed menu entry and icon, its newest release the package's version.
software_centre_entry() {
  local metainfo=$installed/usr/share/metainfo/org.example.pegdrop.metainfo.xml newest changelog
  appstreamcli validate --pedantic --no-net "$metainfo" | sed 's/^/   /'
  ((PIPESTATUS[0] == 0)) || return 1
  if appstreamcli validate --pedantic --no-net "$metainfo" | grep -qE '^[EWI]:'; then
    fail "appstreamcli has remarks"
    return 1
  fi
  [[ -f "$installed/usr/share/applications/$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' \
    "$metainfo")" ]] || fail "the launchable is no installed menu entry" || return 1
  [[ "$(sed -n 's:.*<icon type="stock">\(.*\)</icon>.*:\1:p' "$metainfo")" == pegdrop ]] ||
    fail "the stock icon is not pegdrop" || return 1
  # Every release, with its date, the same in NEWS.md, the changelog and here.
  local news releases
  news=$(sed -n 's/^## \([0-9.]*\) (\([0-9-]*\))$/\1 \2/p' NEWS.md | xargs)
  releases=$(grep -o '<release version="[^"]*" date="[^"]*"' "$metainfo" | cut -d'"' -f2,4 | tr '"' ' ' | xargs)
  changelog=$(zcat "$installed/usr/share/doc/pegdrop/changelog.gz" | while read -r line; do
    if [[ $line =~ ^pegdrop\ \((.*)\) ]]; then printf '%s ' "${BASH_REMATCH[1]}"; fi
    if [[ $line =~ ^--\ .*\ \ (.*)$ ]]; then date -u -d "${BASH_REMATCH[1]}" +'%F '; fi
  done | xargs)
  newest=${news%% *}
  echo "   package $version; releases in NEWS.md: $news"
  echo "   in the metainfo: $releases; in the changelog: $changelog"
  [[ "$newest" == "$version" ]] || fail "the newest release in NEWS.md is not the package's version" || return 1
  [[ "$releases" == "$news" && "$changelog" == "$news" ]] ||
    fail "the releases of NEWS.md, the metainfo and the changelog differ"
}
check "software-centre entry is valid and matches the package" software_centre_entry

installed_command_line() {
  local out status
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$installed/usr/bin/pegdrop" --version) || return 1
  echo "   $out"
  [[ "$out" == "pegdrop $version" ]] || fail "expected 'pegdrop $version'" || return 1
  env -u DISPLAY -u WAYLAND_DISPLAY "$installed/usr/bin/pegdrop" --help | grep -qF 'man pegdrop' ||
    fail "--help names no manual" || return 1
  env -u DISPLAY -u WAYLAND_DISPLAY "$installed/usr/bin/pegdrop" --bogus >/dev/null 2>&1
  status=$?
  echo "   --bogus: exit code $status"
  ((status == 2)) || fail "--bogus ended with $status, wanted 2"
}
check "installed pegdrop answers --help and --version without a display" installed_command_line

linux_probe() {
  [[ -f build-test/CMakeCache.txt ]] ||
    cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
  cmake --build build-test --target pegdrop-e2e-probe -j"$jobs" >/dev/null &&
    echo "$root/build-test/tests/e2e/pegdrop-e2e-probe"
}
installed_program() {
  local probe
  probe=$(linux_probe) || fail "cannot build the end-to-end probe" || return 1
  (cd "$work" && "$root/tests/with-xvfb.sh" 1024x768 "$root/tests/e2e/windowed.sh" \
    "$installed/usr/bin/pegdrop" "$probe")
}
check "installed pegdrop runs on a virtual screen" installed_program

# The menu entry's StartupWMClass is what the running window really carries,
# so that docks and task bars put the window under the menu entry's icon.
wm_class_matches() {
  local wanted
  wanted=$(sed -n 's/^StartupWMClass=//p' "$installed/usr/share/applications/pegdrop.desktop")
  [[ -n "$wanted" ]] || fail "the menu entry has no StartupWMClass" || return 1
  (cd "$work" && "$root/tests/with-xvfb.sh" 1024x768 "$root/tests/packaging/wmclass.sh" \
    "$installed/usr/bin/pegdrop" "$wanted")
}
check "menu entry's StartupWMClass is the window's WM_CLASS" wm_class_matches

zip_layout() {
  local listed expected
  listed=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
  expected=$(printf "$folder/%s\n" README.txt LICENSE.txt {i686,x86_64}/pegdrop.exe {i686,x86_64}/pegdrop-sim.exe |
    sort)
  [[ "$listed" == "$expected" ]] || fail "zip holds: $(echo $listed)" || return 1
  [[ "$(unzip -Z1 "$zip" | cut -d/ -f1 | sort -u)" == "$folder" ]] || fail "more than the one folder $folder"
}
check "zip holds one folder with both builds, README.txt and LICENSE.txt" zip_layout

zip_texts() {
  local file
  for file in README.txt LICENSE.txt; do
    [[ -s "$unzipped/$folder/$file" ]] && ! grep -q $'[^\r]$\|^$' "$unzipped/$folder/$file" ||
      fail "$file has lines without CRLF" || return 1
  done
  grep -qF "Pegdrop $version" "$unzipped/$folder/README.txt" &&
    grep -qF 'x86_64\pegdrop.exe' "$unzipped/$folder/README.txt" &&
    grep -qF 'i686\pegdrop.exe' "$unzipped/$folder/README.txt" &&
    grep -qF "$folder" "$unzipped/$folder/README.txt" || fail "README.txt lacks the version, the folder or a build"
}
check "README.txt and LICENSE.txt have CRLF line ends" zip_texts

# What a Windows user needs before the first start, and the notices of the
# libraries linked into the executables.
zip_texts_say() {
  local readme=$unzipped/$folder/README.txt licence=$unzipped/$folder/LICENSE.txt text
  for text in "certutil -hashfile $folder.zip SHA256" "SHA256SUMS" "Run anyway" "Windows 10 and 11" \
    "Windows Vista, 7, 8 and 8.1" "pegdrop@example.org"; do
    grep -qF "$text" "$readme" || fail "README.txt does not say \"$text\"" || return 1
  done
  for text in "Copyright (c) 2026 the Pegdrop authors" "winpthreads" "Copyright (c) 2011-2016 mingw-w64 project" \
    "Copyright (c) 2009-2016 the mingw-w64 project" "Lucent Technologies"; do
    grep -qF "$text" "$licence" || fail "LICENSE.txt lacks \"$text\"" || return 1
  done
}
check "README.txt: versions, the download's check, the publisher warning; LICENSE.txt: every notice" zip_texts_say

# LICENSE.txt names, for each part it lists, the executables that hold it;
# the shipped (stripped) executables are read for the parts whose text shows
# in them: the runtime's messages, winpthreads' file names, libstdc++'s.
zip_parts_named() {
  local licence=$unzipped/$folder/LICENSE.txt part pattern exe named held status=0
  declare -A markers=([runtime]='Mingw-w64 runtime failure' [winpthreads]='winpthreads/src/'
    [libstdc++]='terminate called|basic_string')
  declare -A items=([runtime]='the mingw-w64 runtime .*, in ' [winpthreads]='winpthreads, .*, in '
    [libstdc++]='libstdc\+\+ in ')
  # Each item of the list on one line.
  tr -d '\r' <"$licence" | sed -n '/^- /,/^$/p' | awk '/^- / && line { print line; line = "" }
    { sub(/^ +/, ""); line = line (line ? " " : "") $0 } END { print line }' >"$work/parts.txt"
  for part in runtime winpthreads libstdc++; do
    held=$(for exe in {i686,x86_64}/{pegdrop,pegdrop-sim}.exe; do
      # Whole, not piped into grep -q: that would end strings early (SIGPIPE).
      strings -a "$unzipped/$folder/$exe" >"$work/strings.txt"
      grep -qE "${markers[$part]}" "$work/strings.txt" && echo "$exe"
    done | sort | xargs)
    named=$(grep -E -- "${items[$part]}" "$work/parts.txt" | head -1 | sed -E "s/.*${items[$part]}//; s/ under .*//" |
      grep -oE '(i686|x86_64)/[a-z-]+\.exe' | sort | xargs)
    echo "   $part: in $held; LICENSE.txt says $named"
    [[ -n $held && $held == "$named" ]] || { fail "LICENSE.txt does not name where $part is"; status=1; }
  done
  return $status
}
check "LICENSE.txt says which executables hold the runtime, winpthreads and libstdc++" zip_parts_named

# The shipped 32-bit executables run no x87 arithmetic in the simulation:
# their code is that of the linked (unstripped) executables of the package's
# build, which cmake/sse-reach.sh walks from the ball pass and the emission.
zip_i686_sse() {
  local exe linked status=0
  for exe in pegdrop.exe pegdrop-sim.exe; do
    linked=out/package/i686/$exe
    [[ $exe == pegdrop-sim.exe ]] && linked=out/package/i686/tools/sim-runner/$exe
    i686-w64-mingw32-objcopy -O binary --only-section=.text "$linked" "$work/linked.text" &&
      i686-w64-mingw32-objcopy -O binary --only-section=.text "$unzipped/$folder/i686/$exe" "$work/shipped.text" ||
      return 1
    cmp -s "$work/linked.text" "$work/shipped.text" || { fail "i686/$exe: not the code of $linked"; status=1; }
    cmake/sse-reach.sh i686-w64-mingw32-objdump "$linked" 2>&1 | sed 's/^/   /'
    ((PIPESTATUS[0] == 0)) || status=1
  done
  return $status
}
check "zip's i686 executables: no x87 arithmetic reachable from the simulation" zip_i686_sse

zip_imports() {
  local target exe format
  for target in i686 x86_64; do
    format=$([[ $target == x86_64 ]] && echo pe32+ || echo pe32)
    for exe in pegdrop.exe pegdrop-sim.exe; do
      echo "   $target/$exe"
      if [[ $exe == pegdrop.exe ]]; then
        tests/windows/imports.sh x86_64-w64-mingw32-objdump "$unzipped/$folder/$target/$exe" "$format" |
          sed 's/^/     /' || return 1
      else
        # The runner is a console program: only its imports are checked.
        x86_64-w64-mingw32-objdump -p "$unzipped/$folder/$target/$exe" | sed -n 's/^\s*DLL Name: //p' |
          while read -r dll; do
            echo "     imports $dll"
            [[ "${dll,,}" =~ ^(kernel32|user32|msvcrt)\.dll$ ]] || fail "$dll is not a system DLL" || exit 1
          done || return 1
      fi
    done
  done
}
check "unzipped executables import only system DLLs" zip_imports

windows_probes() {
  local build=out/windows/x86_64/build
  if [[ -f $build/CMakeCache.txt ]]; then
    cmake --build "$build" --target pegdrop_probe pegdrop_resprobe -j"$jobs" >/dev/null || return 1
  else
    scripts/windows/build.sh x86_64 >/dev/null || return 1
  fi
}
zip_resources() {
  windows_probes || fail "cannot build the Windows probes" || return 1
  (cd "$work" && "$root/tests/with-xvfb.sh" 1024x768 "$root/tests/windows/resources.sh" "$version" \
    "$root/out/windows/x86_64/build/tests/windows/pegdrop_resprobe.exe" \
    "$unzipped/$folder"/{x86_64,i686}/{pegdrop,pegdrop-sim}.exe)
}
check "unzipped executables carry version, icon and manifest (Wine)" zip_resources

zip_program() {
  local target status=0
  windows_probes || fail "cannot build the Windows probes" || return 1
  for target in x86_64 i686; do
    echo "   $target/pegdrop.exe"
    (cd "$work" && "$root/tests/with-xvfb.sh" 1024x768 "$root/tests/windows/windowed.sh" \
      "$unzipped/$folder/$target/pegdrop.exe" "$root/out/windows/x86_64/build/tests/windows/pegdrop_probe.exe") |
      sed 's/^/     /'
    ((PIPESTATUS[0] == 0)) || { fail "$target/pegdrop.exe did not run to its window"; status=1; }
  done
  return $status
}
check "unzipped pegdrop.exe of both builds asks, runs to its window and quits (Wine)" zip_program

# The runners a user gets print, byte for byte (line ends aside), the reports
# of the Linux build that the tests check: the boards of these seeds, frame
# times and ball counts are the same on every build.
runner_cases=(
  "--seed 1 --balls 1000"
  "--seed 7 --balls 1000"
  "--seed 42 --balls 1000"
  "--seed 42 --balls 2000 --frame-ms 33"
  "--seed 7 --balls 500 --frame-ms-list 1,16,17,33,100"
  "--seed 4294967295 --balls 5000 --frame-ms-list 16,17,33"
  "--seed 3 --frames 2000 --frame-ms 5 --dump"
  "--seed 9 --balls 300 --runs 3 --format csv"
  "--seed 11 --balls 200 --every 50 --format json"
)
# The board of a report, or the size and checksum of one that prints none.
report_summary() {
  grep -m1 '^bins:' <<<"$1" || echo "$(wc -l <<<"$1") lines, sha256 $(sha256sum <<<"$1" | cut -c1-16)"
}
shipped_runners_agree() {
  local tested=$root/build-test/tools/sim-runner/pegdrop-sim arguments name want got status=0
  [[ -f build-test/CMakeCache.txt ]] ||
    cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
  cmake --build build-test --target pegdrop-sim -j"$jobs" >/dev/null || fail "cannot build the tested runner" ||
    return 1
  (
    source scripts/lib/wine.sh
    use_wine_prefix "$work/wine-runners"
    trap 'wineserver -k 2>/dev/null' EXIT
    wineboot -i >/dev/null 2>&1
    for arguments in "${runner_cases[@]}"; do
      # shellcheck disable=SC2086
      want=$("$tested" $arguments) || { fail "the tested runner failed: $arguments"; exit 1; }
      echo "   $arguments"
      echo "     tested Linux build   $(report_summary "$want")"
      for name in "zip i686" "zip x86_64" ".deb"; do
        case $name in
          .deb) got=$("$installed/usr/bin/pegdrop-sim" $arguments) ;;
          *) got=$(wine "$unzipped/$folder/${name#zip }/pegdrop-sim.exe" $arguments | tr -d '\r') ;;
        esac
        printf '     %-20s %s\n' "$name" "$(report_summary "$got")"
        [[ "$got" == "$want" ]] ||
          { fail "$name differs: $(diff <(echo "$want") <(echo "$got") | head -4 | tr '\n' ' ')"; status=1; }
      done
    done
    exit $status
  )
}
check "shipped runners (zip i686 and x86_64 under Wine, .deb) print the tested build's reports" \
  shipped_runners_agree

# The web zip's page is the page a user opens from disk: the browser case that
# opens the shipped page runs it, from the zip.
web_zip_page() {
  local web=$work/webzip
  mkdir -p "$web" && unzip -q "$packages/pegdrop-$version-web.zip" -d "$web" || return 1
  [[ $(unzip -Z1 "$packages/pegdrop-$version-web.zip" | sort | xargs) == "LICENSE.txt pegdrop.html" ]] ||
    fail "the web zip holds $(unzip -Z1 "$packages/pegdrop-$version-web.zip" | xargs)" || return 1
  grep -qF '`pegdrop-VERSION-web.zip` holds two files' README.md ||
    fail "README.md does not say the web zip holds two files" || return 1
  grep -qF "Rich Felker" "$web/LICENSE.txt" && grep -qF "The Emscripten Authors" "$web/LICENSE.txt" ||
    fail "the web zip's LICENSE.txt lacks the notices of the runtime compiled in" || return 1
  [[ -d node_modules/puppeteer-core ]] || npm ci --no-audit --no-fund --silent || return 1
  # The case's closing line is left out: this check's own line counts it.
  PEGDROP_WEB_DIR=$web node tests/web/page.test.mjs '^the shipped page' >"$work/webzip.log" 2>&1
  local result=$?
  grep -v 'tests passed, ' "$work/webzip.log" | sed '/^$/d; s/^/   /'
  return $result
}
check "the web zip's pegdrop.html runs in the browser; its LICENSE.txt has every notice" web_zip_page

# The same commit, cloned into another folder (its path with a space) and
# packaged there at another time under umask 002 and another locale (the
# build started at the top),
# must give the same bytes. Changes not yet committed when the first build
# started went along, so that the two trees hold the same sources.
same_bytes_elsewhere() {
  [[ -n $second_pid ]] || fail "the second build did not start" || return 1
  wait "$second_pid" || { second_pid=; cat "$work/second-run.log"; return 1; }
  second_pid=
  local name ours theirs status=0
  for name in "$(basename "$deb")" "python3-$(basename "$deb")" "pegdrop_${version}_arm64.deb" \
    "$(basename "$zip")" "pegdrop-$version-web.zip"; do
    ours=$(sha256sum <"$packages/$name" | cut -d' ' -f1)
    theirs=$(sha256sum <"$second/out/packages/$name" | cut -d' ' -f1)
    echo "   $name"
    echo "     $ours  $packages (umask $(umask), ${LC_ALL:-${LANG:-C}})"
    echo "     $theirs  '$second/out/packages' (umask 0002, $second_locale)"
    [[ "$ours" == "$theirs" ]] || { fail "$name differs between the two builds"; status=1; }
  done
  return $status
}
check "packages built in another folder, umask and locale are the same bytes" same_bytes_elsewhere

closing_line
((failed == 0))
