#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed program
# as a new user would: a fresh home, a plan given on the command line.
# Checks that the plan opens, that the program folder is seeded from the
# installed defaults, that the installed program writes no desktop entry of
# its own, that the desktop entry, the MIME type and the AppStream metadata
# are valid for the desktop's tools, that Debian's copyright, changelog and
# manual page are installed, that --help, --version and an unknown option
# answer in a terminal without a display, and that SIGTERM ends the program
# through its window, its plan's lock given back.
#
#   installed_program_test.sh <build folder> <plan file>
set -euo pipefail

build=$1
plan_fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A prefix with a blank and Cyrillic letters: the desktop entry must quote it.
prefix="$work/установка с пробелом"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log"
  fail "cmake --install failed"
}

program="$prefix/bin/veredan"
[ -x "$program" ] || fail "no executable at bin/veredan"
# The office worker in lib/veredan, where the editor looks for it; no command of its own in bin.
[ -x "$prefix/lib/veredan/veredan-office-worker" ] || fail "no office worker at lib/veredan/veredan-office-worker"
[ ! -e "$prefix/bin/veredan-office-worker" ] || fail "the office worker is installed in bin"
entry="$prefix/share/applications/veredan.desktop"
mime="$prefix/share/mime/packages/veredan-vrd.xml"
[ -f "$entry" ] || fail "no desktop entry"
[ -f "$mime" ] || fail "no MIME type"
for size in 16 32 48 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/veredan.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  file -b "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon is not a ${size}x${size} PNG"
done

# The desktop's own tools accept the entry and the MIME type, and the MIME
# database built from it gives *.vrd (any letter case) our type.
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
xmllint --noout "$mime" || fail "xmllint rejects the MIME type"
mkdir -p "$work/mime/packages"
cp "$mime" "$work/mime/packages/"
update-mime-database "$work/mime" >"$work/mime.log" 2>&1 || {
  cat "$work/mime.log"
  fail "update-mime-database failed"
}
grep -q '^50:application/x-veredan-vrd:\*\.vrd$' "$work/mime/globs2" || fail "*.vrd is not in the MIME database"
grep -qx 'Exec="'"$program"'" %f' "$entry" || fail "Exec does not start $program: $(grep ^Exec= "$entry")"
grep -qx 'MimeType=application/x-veredan-vrd;' "$entry" || fail "the entry does not open application/x-veredan-vrd"

# Keywords and a generic name let the desktop's menus and searches find it.
grep -q '^GenericName\[ru\]=' "$entry" || fail "the entry has no Russian generic name"
grep -q '^Keywords=' "$entry" || fail "the entry has no keywords"
grep -q '^Keywords\[ru\]=' "$entry" || fail "the entry has no Russian keywords"

# --help and --version print on stdout and end without a display; an unknown
# option is an error on stderr with exit status 2, before any window.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/no-home")
status=0
"${no_display[@]}" "$program" --help >"$work/help.out" 2>"$work/help.err" || status=$?
[ "$status" -eq 0 ] || fail "--help ended with $status: $(cat "$work/help.err")"
[ ! -s "$work/help.err" ] || fail "--help wrote to stderr: $(cat "$work/help.err")"
grep -q '^Использование: veredan \[параметры\] \[--\] \[файл плана\]$' "$work/help.out" ||
  fail "--help does not show the usage: $(cat "$work/help.out")"
grep -q -- '--version' "$work/help.out" || fail "--help does not name --version"
status=0
version=$("${no_display[@]}" "$program" --version 2>"$work/version.err") || status=$?
[ "$status" -eq 0 ] || fail "--version ended with $status: $(cat "$work/version.err")"
[[ "$version" =~ ^"Вередан: Градостроительный план "([0-9]+\.[0-9]+\.[0-9]+)$ ]] ||
  fail "--version printed '$version'"
version=${BASH_REMATCH[1]}
[ ! -e "$work/no-home" ] || fail "--help or --version touched the home folder"
status=0
HOME="$work/no-home" QT_QPA_PLATFORM=offscreen VEREDAN_EXIT_AFTER_START=1 \
  "$program" --no-such-option >"$work/unknown.out" 2>"$work/unknown.err" || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ended with $status"
grep -q 'неизвестный параметр: --no-such-option' "$work/unknown.err" ||
  fail "an unknown option is not named on stderr: $(cat "$work/unknown.err")"
[ ! -s "$work/unknown.out" ] || fail "an unknown option still started the window: $(cat "$work/unknown.out")"
# Without a display too: the options are checked before the program connects
# to one, the toolkit's own (-platform) left to it.
for options in "--no-such-option" "-platform xcb --no-such-option"; do
  status=0
  # shellcheck disable=SC2086 # the options are words
  "${no_display[@]}" QT_QPA_PLATFORM=xcb "$program" $options >"$work/unknown.out" 2>"$work/unknown.err" || status=$?
  [ "$status" -eq 2 ] || fail "'$options' without a display ended with $status: $(cat "$work/unknown.err")"
  grep -q 'неизвестный параметр: --no-such-option' "$work/unknown.err" ||
    fail "'$options' without a display is not named on stderr: $(cat "$work/unknown.err")"
done

# Debian's documents of the program: the machine-readable copyright, the
# package's changelog of this version and the manual page.
doc="$prefix/share/doc/veredan"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
  fail "no machine-readable copyright"
grep -qx 'License: Expat' "$doc/copyright" || fail "the copyright names no licence"
gzip -t "$doc/changelog.Debian.gz" || fail "changelog.Debian.gz is no gzip file"
zcat "$doc/changelog.Debian.gz" | head -n 1 | grep -q "^veredan ($version-[0-9]\+) " ||
  fail "the changelog's first entry is not of version $version"
manual_page="$prefix/share/man/man1/veredan.1.gz"
zcat "$manual_page" >"$work/veredan.1" || fail "no manual page"
for section in NAME SYNOPSIS OPTIONS ENVIRONMENT FILES; do
  grep -q "^\.SH $section\$" "$work/veredan.1" || fail "the manual page has no $section section"
done
for word in '\\-\\-help' '\\-\\-version' VEREDAN_HOME "veredan $version"; do
  grep -q -- "$word" "$work/veredan.1" || fail "the manual page does not mention $word"
done
if command -v man >/dev/null; then
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$manual_page" >/dev/null 2>"$work/man.err" ||
    fail "man cannot show the manual page"
  [ ! -s "$work/man.err" ] || fail "man warns about the manual page: $(cat "$work/man.err")"
fi

# The AppStream metadata software centres list the program by.
metainfo=$(find "$prefix/share/metainfo" -name '*.metainfo.xml')
[ "$(printf '%s\n' "$metainfo" | grep -c .)" -eq 1 ] || fail "not one AppStream file: $metainfo"
xmllint --noout "$metainfo" || fail "xmllint rejects the AppStream file"
grep -q '<launchable type="desktop-id">veredan.desktop</launchable>' "$metainfo" ||
  fail "the AppStream file does not launch veredan.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the AppStream file has no release $version"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || {
    cat "$work/appstream.log" >&2
    fail "appstreamcli rejects the AppStream file"
  }
fi

# A plan in a folder with a blank, as a file manager passes it.
mkdir -p "$work/Мои планы"
plan="$work/Мои планы/Участок 7.vrd"
cp "$plan_fixture" "$plan"
home="$work/home"
mkdir -p "$home"

title=$(cd "$work" && env -u VEREDAN_HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_DATA_DIRS \
  HOME="$home" QT_QPA_PLATFORM=offscreen VEREDAN_EXIT_AFTER_START=1 \
  "$program" "Мои планы/Участок 7.vrd" 2>"$work/stderr.log") || {
  cat "$work/stderr.log" >&2
  fail "the installed program did not start"
}
# The plan name is the file's name, or its whole path when the plan keeps
# its files elsewhere.
case "$title" in
  "Участок 7 - Вередан: Градостроительный план 4.12.8" | \
    "$work/Мои планы/Участок 7 - Вередан: Градостроительный план 4.12.8") ;;
  *) fail "window title after start: '$title'" ;;
esac
grep -q "^LastFiles0=" "$home/.config/veredan.ini" || fail "the plan is not among the recent files"

# SIGTERM (the end of the session) closes the window through the event loop
# rather than ending the program at once: the plan, unchanged, is closed
# without a question, the program ends normally and gives the plan's lock back.
plan_folder="$work/Мои планы"
(cd "$work" && exec env -u VEREDAN_HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_DATA_DIRS \
  HOME="$home" QT_QPA_PLATFORM=offscreen "$program" "Мои планы/Участок 7.vrd" 2>"$work/terminated.log") &
editor=$!
for _ in $(seq 300); do
  compgen -G "$plan_folder/.~lock.*" >/dev/null && break
  sleep 0.1
done
compgen -G "$plan_folder/.~lock.*" >/dev/null || {
  kill -KILL "$editor" 2>/dev/null
  fail "the started editor took no lock of its plan: $(cat "$work/terminated.log")"
}
kill -TERM "$editor"
status=0
wait "$editor" || status=$?
[ "$status" -eq 0 ] || fail "SIGTERM ended the editor with $status: $(cat "$work/terminated.log")"
! compgen -G "$plan_folder/.~lock.*" >/dev/null || fail "SIGTERM left the plan's lock: $(ls -a "$plan_folder")"

# The program folder of a new user is seeded with every shipped file.
folder="$home/.local/share/veredan"
(cd "$prefix/share/veredan" && find . -type f | sort) >"$work/shipped.txt"
[ "$(grep -c "^./Шаблоны ВРД/" "$work/shipped.txt")" -ge 1 ] || fail "no templates shipped"
while IFS= read -r file; do
  cmp -s "$prefix/share/veredan/$file" "$folder/$file" || fail "not seeded into the program folder: $file"
done <"$work/shipped.txt"
[ -d "$folder/Планы ВРД" ] || fail "no plans folder in the program folder"

# The installed program leaves the registration to the installed entry.
[ ! -e "$home/.local/share/applications" ] || fail "the installed program wrote a desktop entry of its own"
[ ! -e "$home/.local/share/mime" ] || fail "the installed program wrote a MIME type of its own"
echo "installed program: ok"
