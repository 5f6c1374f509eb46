#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed program
# as a new user would: a fresh home, a plan given on the command line.
# Checks that the plan opens, that the program folder is seeded from the
# installed defaults, that the installed program writes no desktop entry of
# its own, and that the desktop entry and the MIME type are valid for the
# desktop's tools.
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
# The office worker beside it, where the editor looks for it.
[ -x "$prefix/bin/veredan-office-worker" ] || fail "no office worker at bin/veredan-office-worker"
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
