#!/bin/sh
# The menu entry's window under a real X server (Xvfb). Started as a desktop
# starts it (the entry's Exec, no terminal of its own), in xterm as the
# system's x-terminal-emulator, in Xfce's terminal on the Xfce desktop, in
# GNOME Terminal on the GNOME desktop and Konsole on KDE's (each with a
# session bus of its own), and in whatever x-terminal-emulator this system
# has: LACUNIER has an 80 x 25
# terminal from its first moment (so its title screen, never "Agrandissez
# la fenêtre"), and the window shows its screen (the open dialog, which
# follows the title, on the text mode's blue). Without Xvfb or a terminal
# the check is skipped, and fails under CI (LACUNIER_CI).
# Usage: check-window.sh ROOT (a scratch root the package is installed in)
set -u
root=$1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
missing() {
  echo "$1 is not installed: the menu entry's window is not checked"
  [ -n "${LACUNIER_CI:-}" ] && exit 1
  exit 0
}
for tool in Xvfb xwdtopnm ppmhist xterm xfce4-terminal gnome-terminal konsole dbus-run-session; do
  command -v "$tool" >/dev/null 2>&1 || missing "$tool"
done

dir=$(mktemp -d)
server=""
terminal=""
# kill_tree PID: ends the process and every process below it (the terminal,
# its server, the launcher and LACUNIER).
kill_tree() {
  tree=$1
  added=1
  while [ $added -eq 1 ]; do
    added=0
    for stat in /proc/[0-9]*/stat; do
      p=${stat#/proc/}
      p=${p%/stat}
      parent=$(sed 's/.*) [A-Za-z] \([0-9]*\) .*/\1/' "$stat" 2>/dev/null) || continue
      case " $tree " in
        *" $p "*) ;;
        *" $parent "*) tree="$tree $p"; added=1 ;;
      esac
    done
  done
  # shellcheck disable=SC2086
  kill $tree 2>/dev/null
}
cleanup() {
  [ -n "$terminal" ] && kill_tree "$terminal"
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

entry="$root/usr/share/applications/lacunier.desktop"
grep -qx 'Terminal=false' "$entry" ||
  fail "the menu entry leaves the terminal to the desktop (its Terminal= is not false)"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
program="$root/usr/bin/lacunier"

# A server of our own, on the first free display; its screen is mirrored in
# an XWD file that is read back with netpbm.
mkdir "$dir/fb"
Xvfb -displayfd 3 -fbdir "$dir/fb" -screen 0 1024x768x24 -nolisten tcp \
  3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
i=0
while [ ! -s "$dir/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$dir/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$dir/xvfb.log")"; exit 1; }
display=":$(cat "$dir/display")"

# The running program of the scratch root, once there is one.
program_pid() {
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2>/dev/null)" = "$program" ] && { echo "${p#/proc/}"; return 0; }
  done
  return 1
}
# The number of pixels of the text mode's blue (the shades of the terminals'
# palettes: 0000aa, 0000af, 0000ee) on the screen.
blue_pixels() {
  xwdtopnm "$dir/fb/Xvfb_screen0" 2>/dev/null | ppmhist -noheader 2>/dev/null |
    awk '$3 >= 128 && $1 <= 64 && $2 <= 64 { n += $5 } END { print n + 0 }'
}

# case_of NAME PATH DESKTOP [BUS]: the entry's command, as the desktop
# DESKTOP (XDG_CURRENT_DESKTOP, may be empty) runs it with PATH; with BUS,
# in a D-Bus session of its own that lasts until the case ends.
case_of() {
  name=$1
  home="$dir/home-$name"
  mkdir "$home"
  path_of_case=$2
  desktop_of_case=$3
  if [ $# -gt 3 ]; then
    set -- dbus-run-session -- sh -c '"$0"; exec sleep 600' "$root$exec_line"
  else
    set -- "$root$exec_line"
  fi
  (cd "$home" && exec env -i DISPLAY="$display" HOME="$home" PATH="$path_of_case" LANG=C.UTF-8 \
     XDG_CURRENT_DESKTOP="$desktop_of_case" setsid "$@" >"$dir/$name.log" 2>&1) &
  terminal=$!
  i=0
  pid=""
  while [ -z "$pid" ] && [ $i -lt 600 ]; do
    pid=$(program_pid) || { sleep 0.05; pid=""; }
    i=$((i + 1))
  done
  if [ -z "$pid" ]; then
    fail "$name: LACUNIER never started; the terminal said: $(head -c 2000 "$dir/$name.log")"
  else
    size=$(stty -F "/proc/$pid/fd/0" size 2>&1)
    [ "$size" = "25 80" ] || fail "$name: LACUNIER started in a terminal of $size (rows columns), not 25 80"
    i=0
    blue=0
    while [ "$blue" -lt 40000 ] && [ $i -lt 300 ]; do
      sleep 0.1
      blue=$(blue_pixels)
      i=$((i + 1))
    done
    [ "$blue" -ge 40000 ] || fail "$name: the window never showed LACUNIER's screen ($blue blue pixels)"
    [ -d "$home/Lacunex" ] || fail "$name: no ~/Lacunex made"
    echo "$name: LACUNIER in $size (rows columns), $blue pixels of its blue"
    kill "$pid" 2>/dev/null
  fi
  kill_tree "$terminal"
  wait "$terminal" 2>/dev/null
  terminal=""
  # The next case starts on an empty screen.
  i=0
  while program_pid >/dev/null && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
  i=0
  while [ "$(blue_pixels)" -gt 0 ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
}

path=/usr/local/bin:/usr/bin:/bin
mkdir "$dir/bin"
ln -s "$(command -v xterm)" "$dir/bin/x-terminal-emulator"
case_of xterm "$dir/bin:$path" ""
case_of xfce4-terminal "$path" XFCE
case_of gnome-terminal "$path" GNOME bus
case_of konsole "$path" KDE bus
if command -v x-terminal-emulator >/dev/null 2>&1; then
  echo "x-terminal-emulator is $(readlink -f "$(command -v x-terminal-emulator)")"
  case_of x-terminal-emulator "$path" ""
fi

if [ $failures -ne 0 ]; then
  echo "the menu entry's window: $failures failure(s)"
  exit 1
fi
echo "the menu entry's window: 80 x 25 with LACUNIER's screen in each terminal"
