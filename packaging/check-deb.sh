#!/bin/sh
# Checks the Debian package as a teacher's machine would get it: lintian,
# the menu entry, an install into a scratch root (its own dpkg database, so
# the machine itself is left alone), the installed program's --version and
# --help, both manual pages rendered without a warning, the menu entry's
# launcher making ~/Lacunex and starting LACUNIER there (in tmux), its window
# under a real X server (check-window.sh), and the removal leaving nothing
# behind. It runs as any user: dpkg finds its tools in /usr/sbin and /sbin.
# Usage: check-deb.sh lacunier_VERSION_ARCH.deb
. "$(dirname "$0")/../tests/e2e_lib.sh"
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
e2e_setup

lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb" ||
  fail "lintian reports something"

# The scratch root: an empty dpkg database; dpkg runs the package's
# maintainer scripts (it has none) but checks no dependency there.
root="$dir/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg_root() { PATH="$PATH:/usr/sbin:/sbin" dpkg --root="$root" --force-not-root --force-depends --log=/dev/null "$@"; }
dpkg_root --install "$deb" >"$dir/dpkg.out" 2>&1 || fatal "dpkg --install: $(cat "$dir/dpkg.out")"

version=$(dpkg-deb -f "$deb" Version)
got=$("$root/usr/bin/lacunier" --version) || fail "lacunier --version exits with $?"
[ "$got" = "lacunier $version" ] || fail "lacunier --version: \"$got\", the package is $version"
"$root/usr/bin/lacunier" --help >"$dir/help" || fail "lacunier --help exits with $?"
grep -q '^Usage : lacunier' "$dir/help" || fail "lacunier --help: no usage line"

desktop-file-validate "$root/usr/share/applications/lacunier.desktop" ||
  fail "desktop-file-validate"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/lacunier.desktop")
[ -x "$root$exec_line" ] || fail "the menu entry runs $exec_line, not in the package"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/lacunier.svg" ] || fail "no SVG icon"
case $(file -b "$root/usr/share/icons/hicolor/48x48/apps/lacunier.png") in
  "PNG image data, 48 x 48,"*) ;;
  *) fail "no 48 x 48 PNG icon" ;;
esac
readelf -S -W "$root/usr/bin/lacunier" | grep -q '\.comment' && fail "the program keeps its .comment section"
dpkg-deb -f "$deb" Suggests | grep -qw cups-client || fail "the package does not suggest cups-client (lp)"
[ -f "$root/usr/share/doc/lacunier/README.md.gz" ] || fail "no README.md.gz in /usr/share/doc/lacunier"
[ -e "$root/usr/share/doc/lacunier/README.md" ] && fail "the README is in /usr/share/doc uncompressed"
# The samples once, where the launcher takes them from.
samples="$root/usr/share/lacunier/examples"
[ -f "$samples/FABLE.LXO" ] || fail "no samples in /usr/share/lacunier/examples"
[ -e "$root/usr/share/doc/lacunier/examples" ] && fail "the samples are twice in the package"

# The manual pages as man shows them, with every warning groff has.
for page in man1/lacunier.1.gz en/man1/lacunier.1.gz; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/$page" \
    >"$dir/page" 2>"$dir/warnings" || fail "man $page exits with $?"
  [ -s "$dir/warnings" ] && fail "man $page warns: $(cat "$dir/warnings")"
  for section in SYNOPSIS "lacunier $version" LACUNIER_PRINTER LACUNIER_MOUSE LPDEST LACUNEX.CFG \
                 --page --scorm --site --bilans; do
    grep -q -- "$section" "$dir/page" || fail "man $page: nothing about $section"
  done
  # Every file of the system that the page names is in the package.
  for path in $(grep -o '/usr/share/[^ ]*[^ .,;:)]' "$dir/page" | sort -u); do
    [ -e "$root$path" ] || fail "man $page names $path, which the package does not have"
  done
  # No name is split across lines, at any width (LA-CUNIER).
  for width in 80 72 60; do
    LC_ALL=C.UTF-8 MANWIDTH=$width man -E UTF-8 -l "$root/usr/share/man/$page" 2>/dev/null |
      grep -n -E '[[:upper:]]{2}-$' >"$dir/split" && fail "man $page at $width columns splits words: $(cat "$dir/split")"
  done
done

# The launcher: the first run makes ~/Lacunex with the samples...
home="$dir/home"
mkdir "$home"
launcher="$(dirname "$root$exec_line")/lacunex"
HOME="$home" "$launcher" --version >/dev/null </dev/null || fail "launcher --version exits with $?"
for f in "$samples"/*; do
  cmp -s "$f" "$home/Lacunex/$(basename "$f")" || fail "~/Lacunex/$(basename "$f") is not the sample"
done
[ "$(ls -A "$home")" = "Lacunex" ] || fail "the launcher left in the home folder: $(ls -A "$home")"
# ... a folder already there is used as it is ...
echo "le texte du maître" >"$home/Lacunex/FABLE.LXO"
rm "$home/Lacunex/ARTICLES._LX"
HOME="$home" "$launcher" --version >/dev/null </dev/null || fail "launcher --version exits with $?"
[ "$(cat "$home/Lacunex/FABLE.LXO")" = "le texte du maître" ] || fail "FABLE.LXO was replaced"
[ -e "$home/Lacunex/ARTICLES._LX" ] && fail "ARTICLES._LX was put back in the teacher's folder"
# ... and a file of that name is left alone, with a message and exit code 1.
other="$dir/other"
mkdir "$other"
echo "pas un dossier" >"$other/Lacunex"
HOME="$other" "$launcher" --version >/dev/null 2>"$dir/error" </dev/null
status=$?
[ $status -eq 1 ] || fail "launcher with ~/Lacunex a file: exit code $status, want 1"
grep -q "n'est pas un dossier" "$dir/error" || fail "launcher with ~/Lacunex a file: $(cat "$dir/error")"
[ "$(cat "$other/Lacunex")" = "pas un dossier" ] || fail "the file ~/Lacunex was changed"

# Started as the menu starts it, in a terminal: LACUNIER's open dialog
# lists the samples of the new ~/Lacunex.
rm -rf "$home/Lacunex"
e2e_start "env HOME='$home' '$launcher'"
t send-keys -t e2e ' '  # ends the opening animation
step "the open dialog" "FICHIER : ...."
t send-keys -t e2e Enter
step "the list of ~/Lacunex" "FABLE   .LXO"
step "the list of ~/Lacunex" "FABLE   .LXX"
t send-keys -t e2e Escape
# Back on the entry line, the cursor shows again (the list hides it).
cursor_shown() { [ "$(t display -p -t e2e '#{cursor_flag}')" = 1 ]; }
poll cursor_shown || fatal "the entry line never came back"
leave_program

sh "$(dirname "$0")/check-window.sh" "$root" || fail "the menu entry's window"

# Removal: nothing of the package is left in the root.
dpkg_root --purge lacunier >"$dir/dpkg.out" 2>&1 || fail "dpkg --purge: $(cat "$dir/dpkg.out")"
left=$(cd "$root" && find . -mindepth 1 ! -path ./var ! -path ./var/lib ! -path './var/lib/dpkg*' | sort)
[ -z "$left" ] || fail "left after removal: $left"

e2e_finish "Debian package $(basename "$deb")"
