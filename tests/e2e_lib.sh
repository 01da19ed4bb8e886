# The one tmux harness of the end-to-end tests: the real program runs in
# tmux, keys and clicks go in with send-keys, the screen comes back with
# capture-pane. A script sources this file, calls e2e_setup, starts the
# program with e2e_start (or lacunier_start) and ends with e2e_finish. Most
# helpers work on the one pane "e2e"; a script that runs several programs
# side by side (signals_tmux.sh) makes its own sessions and waits on them
# with pane_step.
#
# Waits poll the screen (no fixed sleeps). The program takes ESC alone only
# after some 40 ms without a following byte, so after an Escape the next key
# is sent only once the screen shows the Escape's effect.

# e2e_setup [TERM]: skips the test (exit 77) without tmux; makes the scratch
# folder ($dir), the work folder ($work, the program's drive C:) and a tmux
# server of its own whose panes get TERM (tmux-256color unless given).
e2e_setup() {
  if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: test skipped"
    [ -n "${LACUNIER_CI:-}" ] && exit 1  # in CI a missing tool fails
    exit 77
  fi
  dir=$(mktemp -d)
  sock="$dir/socket"
  work="$dir/travail"
  mkdir "$work"
  unset TMUX
  cat >"$dir/tmux.conf" <<CONF
set -g extended-keys on
set -g default-terminal ${1:-tmux-256color}
set -g history-limit 0
set -g escape-time 0
CONF
  failures=0
  trap e2e_cleanup EXIT
  trap 'exit 1' INT TERM HUP
}

t() { tmux -S "$sock" -f "$dir/tmux.conf" "$@"; }
e2e_cleanup() { t kill-server >/dev/null 2>&1; rm -rf "$dir"; }

# e2e_start COMMAND: runs COMMAND (a shell command line) in an 80 x 25 pane
# in $work; when it ends the pane shows "PROGRAM-ENDED <exit code>".
e2e_start() {
  t new-session -d -s e2e -x 80 -y 25 -c "$work" "$1; echo PROGRAM-ENDED \$?; sleep 600"
}

# e2e_restart COMMAND: the same pane runs COMMAND next, on a cleared screen.
e2e_restart() {
  t respawn-pane -k -t e2e "printf '\\033[H\\033[2J'; $1; echo PROGRAM-ENDED \$?; sleep 600"
}

screen() { t capture-pane -p -t e2e; }
row() { screen | sed -n "${1}p"; }

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# A failed wait: later steps depend on it, so the test stops here.
fatal() {
  # Before the program is started there is no pane (nor tmux server) to show.
  if t has-session -t e2e 2>/dev/null; then
    echo "FAIL: $*; the pane shows:"
    screen | sed 's/^/  | /'
  else
    echo "FAIL: $*"
  fi
  exit 1
}

# poll CONDITION...: true as soon as the command succeeds, false after 15 s.
poll() {
  i=0
  while [ $i -lt 300 ]; do
    if "$@"; then return 0; fi
    sleep 0.05
    i=$((i + 1))
  done
  return 1
}

shows() { screen 2>/dev/null | grep -F -q -- "$1"; }
# step WHAT TEXT: waits until the pane shows TEXT somewhere.
step() { poll shows "$2" || fatal "$1: \"$2\" never shown"; }

# Several panes: wait_for PANE TEXT is true once pane PANE shows TEXT.
pane_shows() { t capture-pane -p -t "$1" 2>/dev/null | grep -F -q -- "$2"; }
wait_for() { poll pane_shows "$1" "$2"; }
# pane_step PANE WHAT TEXT: fails the case (returns 1, the test goes on with
# the next one) when TEXT never shows in PANE.
pane_step() {
  if ! wait_for "$1" "$3"; then
    fail "$1: $2: \"$3\" never shown; the pane shows:"
    t capture-pane -p -t "$1" | sed 's/^/  | /'
    return 1
  fi
}

row_is() { [ "$(row "$1")" = "$2" ]; }
# wait_row N TEXT: waits until screen row N is exactly TEXT (capture-pane
# drops the blanks at the end of a row, so TEXT has none there).
wait_row() {
  poll row_is "$1" "$2" || fatal "row $1 never became
  want: [$2]
  have: [$(row "$1")]"
}
# expect_row N TEXT: row N is TEXT (waited for, as the screen may still be
# drawing; a failure lets the test go on).
expect_row() {
  poll row_is "$1" "$2" || fail "row $1
  want: [$2]
  have: [$(row "$1")]"
}

# cols N FIRST TEXT: as many characters of screen row N from column FIRST as
# TEXT has (blanks where capture-pane dropped the end of the row).
cols() {
  row "$1" | perl -CSA -e '$_ = <STDIN> // ""; chomp;
    print substr($_ . (" " x 80), $ARGV[0] - 1, length $ARGV[1]), "\n"' "$2" "$3"
}
cols_are() { [ "$(cols "$1" "$2" "$3")" = "$3" ]; }
# expect_cols N FIRST TEXT: row N shows TEXT from column FIRST on (waited
# for; a failure lets the test go on).
expect_cols() {
  poll cols_are "$1" "$2" "$3" || fail "row $1 from column $2
  want: [$3]
  have: [$(cols "$1" "$2" "$3")]"
}
# wait_cols N FIRST TEXT: waits until row N shows TEXT from column FIRST on.
wait_cols() {
  poll cols_are "$1" "$2" "$3" || fatal "row $1 never showed from column $2
  want: [$3]
  have: [$(cols "$1" "$2" "$3")]"
}

screen_is() { screen | cmp -s - "$1"; }
# wait_screen WHAT: waits until the whole screen (25 rows) is the text read
# from standard input.
wait_screen() {
  cat >"$dir/want"
  if ! poll screen_is "$dir/want"; then
    screen >"$dir/have"
    echo "FAIL: $1: the screen never became what was expected (- want, + have):"
    diff -u "$dir/want" "$dir/have" | tail -n +3
    exit 1
  fi
}

# cells N fg|bg|attr: one character per cell of screen row N, from
# capture-pane -e: the text colour (fg, bold counted as the bright colour, as
# a terminal of 8 colours shows it) or the background (bg) as the ANSI
# colour number in hex (0 black, 4 blue, 7 grey, 3 brown, f white; "-" the
# terminal's default; the 256-colour palette's entries and the RGB values
# that the program uses for the text mode's colours count as those), or the
# attributes (attr): r reverse, u underline,
# b bold, "." none. A blank's text colour and boldness are not seen: they
# are "_", which any expected code matches. capture-pane leaves out the
# blanks that end a row, whatever their colours.
cells() {
  t capture-pane -p -e -t e2e | perl -e '
    my ($want, $what) = @ARGV;
    binmode STDIN, ":utf8";
    my ($fg, $bg, $bold, $ul, $rev) = (-1, -1, 0, 0, 0);
    my $n = 0;
    # The palette entries and RGB values of the text mode'"'"'s colours 0-15,
    # by ANSI number.
    my @palette = (16, 124, 34, 130, 19, 127, 37, 248, 240, 203, 83, 227, 63, 207, 87, 231);
    my @rgb = qw(000000 aa0000 00aa00 aa5500 0000aa aa00aa 00aaaa aaaaaa
                 555555 ff5555 55ff55 ffff55 5555ff ff55ff 55ffff ffffff);
    my %ansi;
    $ansi{"p$palette[$_]"} = $_ for 0 .. 15;
    $ansi{"r$rgb[$_]"} = $_ for 0 .. 15;
    sub hex1 { my $c = shift; $c < 0 ? "-" : $c < 16 ? sprintf("%x", $c) : "?" }
    while (my $line = <STDIN>) {
      chomp $line;
      ++$n;
      my $out = "";
      while (length $line) {
        if ($line =~ s/^\e\[([0-9;:]*)m//) {
          my @p = length $1 ? split(/[;:]/, $1) : (0);
          while (@p) {
            my $c = shift @p;
            if ($c == 0) { ($fg, $bg, $bold, $ul, $rev) = (-1, -1, 0, 0, 0) }
            elsif ($c == 1) { $bold = 1 }
            elsif ($c == 22) { $bold = 0 }
            elsif ($c == 4) { $ul = 1 }
            elsif ($c == 24) { $ul = 0 }
            elsif ($c == 7) { $rev = 1 }
            elsif ($c == 27) { $rev = 0 }
            elsif ($c >= 30 && $c <= 37) { $fg = $c - 30 }
            elsif ($c == 39) { $fg = -1 }
            elsif ($c >= 40 && $c <= 47) { $bg = $c - 40 }
            elsif ($c == 49) { $bg = -1 }
            elsif ($c >= 90 && $c <= 97) { $fg = $c - 82 }
            elsif ($c >= 100 && $c <= 107) { $bg = $c - 92 }
            elsif (($c == 38 || $c == 48) && @p >= 2 && $p[0] == 5) {
              shift @p;
              my $v = shift @p;
              $v = $ansi{"p$v"} // ($v < 16 ? $v : 99);
              if ($c == 38) { $fg = $v } else { $bg = $v }
            }
            elsif (($c == 38 || $c == 48) && @p >= 4 && $p[0] == 2) {
              shift @p;
              my $v = sprintf("r%02x%02x%02x", shift @p, shift @p, shift @p);
              $v = $ansi{$v} // 99;
              if ($c == 38) { $fg = $v } else { $bg = $v }
            }
          }
          next;
        }
        next if $line =~ s/^\e[^A-Za-z]*[A-Za-z]//;
        $line =~ s/^(.)//s;
        my $blank = $1 eq " ";
        if ($what eq "fg") { $out .= $blank ? "_" : hex1($bold && $fg >= 0 && $fg < 8 ? $fg + 8 : $fg) }
        elsif ($what eq "bg") { $out .= hex1($bg) }
        else { $out .= $rev ? "r" : $ul ? "u" : $blank ? "_" : $bold ? "b" : "." }
      }
      if ($n == $want) { print "$out\n"; exit 0 }
    }' "$1" "$2"
}
# expect_cells N fg|bg|attr FIRST-COLUMN CODES: the cells of row N from
# FIRST-COLUMN on have the colours or attributes CODES (see cells; waited
# for, a failure lets the test go on).
cells_from() { cells "$1" "$2" | cut -c"$3"-$(($3 + ${#4} - 1)); }
cells_are() {
  have=$(cells_from "$@")
  # A cell shown as "_" stands for any code; "." (no attribute) only for itself.
  [ ${#have} -eq ${#4} ] && printf '%s\n' "$4" | grep -qx -- "$(printf %s "$have" | sed 's/[.]/[.]/g; s/_/./g')"
}
expect_cells() {
  poll cells_are "$@" || fail "row $1 from column $3, $2
  want: [$4]
  have: [$(cells_from "$@")]"
}

# rep N TEXT: TEXT N times.
rep() { perl -CSA -e 'print $ARGV[1] x $ARGV[0]' "$1" "$2"; }

# click COLUMN ROW: a left click as the terminal reports it (SGR encoding).
sgr() { printf '\033[<%s' "$1" | od -An -tx1; }
click() {
  # shellcheck disable=SC2046
  t send-keys -t e2e -H $(sgr "0;$1;$2M") $(sgr "0;$1;$2m")
}
# drag C1 R1 C2 R2: press at C1,R1, move to C2,R2 with the button held, release.
drag() {
  # shellcheck disable=SC2046
  t send-keys -t e2e -H $(sgr "0;$1;$2M") $(sgr "32;$3;$4M") $(sgr "0;$3;$4m")
}

# expect_bytes FILE PRINTF-FORMAT: FILE holds exactly the bytes the printf
# format gives.
expect_bytes() {
  if [ ! -f "$1" ]; then
    fail "$1 was not written"
    return
  fi
  # shellcheck disable=SC2059
  printf "$2" >"$dir/bytes"
  if ! cmp -s "$1" "$dir/bytes"; then
    fail "$(basename "$1") does not hold the expected bytes (- want, + have):"
    od -An -c "$dir/bytes" >"$dir/bytes.want"
    od -An -c "$1" >"$dir/bytes.have"
    diff -u "$dir/bytes.want" "$dir/bytes.have" | tail -n +3
  fi
}

# expect_modes_back: after the program's end the terminal's modes are the
# shell's again (no mouse reporting, normal screen, cursor shown, keypad off).
expect_modes_back() {
  modes=$(t display -p -t e2e '#{mouse_any_flag} #{alternate_on} #{cursor_flag} #{keypad_flag}')
  [ "$modes" = "0 0 1 0" ] ||
    fail "terminal modes after the end: mouse alternate cursor keypad = $modes (want 0 0 1 0)"
}

e2e_finish() {
  if [ $failures -ne 0 ]; then
    echo "$1: $failures check(s) failed"
    exit 1
  fi
  echo "$1: all checks passed"
  exit 0
}

# ---- LACUNIER's own screens ----

# lacunier_start PROGRAM [ENVIRONMENT [PARAMETERS]]: starts the program in
# $work (again, in the same pane, after an earlier run) with the variables
# (VAR=value words) and the parameters given, ends its opening animation and
# waits for the open dialog.
lacunier_start() {
  program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  command="env ${2:-} '$program' ${3:-}"
  if t has-session -t e2e 2>/dev/null; then
    e2e_restart "$command"
  else
    e2e_start "$command"
  fi
  t send-keys -t e2e ' '  # ends the opening animation
  step "the open dialog" "FICHIER : ...."
}

# The open dialog as the program draws it over its empty frame.
expect_open_dialog() {
  wait_screen "the open dialog" <<'SCREEN'
 LACUNIER
┌──────────────────────────────────────────────────────────────────────────────┐
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                 ╔══════════════ Charger ══════════════════╗                  │
│                 ║  FICHIER : ............................ ║                  │
│                 ║  Choisir dans la liste : <ENTREE>       ║                  │
│                 ╠═════════════════════════════════════════╣                  │
│                 ║                                         ║                  │
│                 ║                                         ║                  │
│                 ║                                         ║                  │
│                 ║                                         ║                  │
│                 ║                                         ║                  │
│                 ║                                         ║                  │
│                 ║                                         ║                  │
│                 ║                                         ║                  │
│                 ║                                         ║                  │
│                 ╚════════════ ANNULER : <ESC> ════════════╝                  │
│                                                                              │
│                                                                              │
│                                                                              │
└──────────────────────────────────────────────────────────────────────────────┘

SCREEN
}

# The menu lines of row 1 after the editor: with unsaved changes, and without.
menu_dirty=' <F3> MODIFIER                                        <F2> ENREGISTER <ESC> FIN'
menu_clean=' <F3> MODIFIER                                                        <ESC> FIN'
# Row 1 and row 25 of the editor, text view and exercise view.
top_text=' <F3> EXERCICE                                        <F10> IMPRIME   <ESC> FIN'
top_exercise=' <F3> TEXTE                                           <F10> IMPRIME   <ESC> FIN'
bottom_text=' <Maj+ENT> CREER UNE NOUVELLE SEQUENCE'
bottom_exercise=' <F1> REGLES   <F4> MASQUER       <ENT/clic> SELECTION/DESELECTION   <F5> SERIE'
bottom_inverted=' <F1> REGLES   <F4> REVELER       <ENT/clic> SELECTION/DESELECTION   <F5> SERIE'

# open_document NAME TITLE: types NAME in the open dialog and waits for the
# editor, whose frame (row 2) carries TITLE.
open_document() {
  t send-keys -t e2e -l "$1"
  t send-keys -t e2e Enter
  step "the editor of $1" "$2"
  wait_row 1 "$top_text"
}

# type_lines LINE...: types the lines into the editor, Enter between them,
# and waits until the last one shows, followed by the end mark.
type_lines() {
  while [ $# -gt 0 ]; do
    t send-keys -t e2e -l "$1"
    [ $# -gt 1 ] && t send-keys -t e2e Enter
    last=$1
    shift
  done
  step "the typed text" "$last♦"
}

# leave_program: from the open dialog, Esc ends the program with exit code 0
# and the terminal's modes are back.
leave_program() {
  t send-keys -t e2e Escape
  step "the program's end" "PROGRAM-ENDED 0"
  expect_modes_back
}

# expect_editor WHAT TOP TITLE BOTTOM: waits for the editor's whole screen:
# row 1 is TOP, rows 2 to 24 the frame with TITLE centred in its top border,
# the window's rows 6 to 20 the lines read from standard input (each from
# column 5), row 25 BOTTOM.
expect_editor() {
  perl -CSA -e '
    my ($top, $title, $bottom) = @ARGV;
    my @lines = <STDIN>;
    chomp @lines;
    my $t = length $title;
    my $before = int((78 - $t - 2) / 2);
    my @rows = ($top, "\x{250c}" . ("\x{2500}" x $before) . $title .
                      ("\x{2500}" x (78 - $t - $before)) . "\x{2510}");
    for my $r (3 .. 23) {
      my $text = $r >= 6 && $r <= 20 ? ($lines[$r - 6] // "") : "";
      push @rows, "\x{2502}" . sprintf("%-78s", "   " . $text) . "\x{2502}";
    }
    push @rows, "\x{2514}" . ("\x{2500}" x 78) . "\x{2518}", $bottom;
    s/ +$// for @rows;
    print "$_\n" for @rows;' "$2" "$3" "$4" >"$dir/editor"
  wait_screen "$1" <"$dir/editor"
}

# unscramble FILE KEY: the lines of a text file of the program, decoded with
# KEY (its name) and written out in UTF-8, one per line. Each byte of a line
# of n bytes was stored as byte + k + n (mod 256), k the key byte of its
# position i: the key's (i mod m)-th character, or its length m itself where
# i mod m is 0; a stored k stands for an encoded CR.
unscramble() {
  perl -e '
    my ($file, $key) = @ARGV;
    open my $f, "<:raw", $file or die "$file: $!";
    local $/;
    my $all = <$f>;
    my $m = length $key;
    my @lines = split /\r\n/, $all, -1;
    pop @lines;  # what follows the last CR LF
    for my $line (@lines) {
      my $n = length $line;
      my $out = "";
      for my $i (1 .. $n) {
        my $k = $i % $m == 0 ? $m : ord substr($key, $i % $m - 1, 1);
        my $b = ord substr($line, $i - 1, 1);
        $b = 13 if $b == $k;
        $out .= chr(($b - $k - $n) % 256);
      }
      print "$out\n";
    }' "$1" "$2" | iconv -f CP437 -t UTF-8
}

# expect_text_file FILE KEY: FILE ends each of its lines with CR LF and
# decodes with KEY to the lines read from standard input.
expect_text_file() {
  if [ ! -f "$1" ]; then
    fail "$1 was not written"
    return
  fi
  cat >"$dir/text.want"
  lines=$(wc -l <"$dir/text.want")
  crlf=$(od -An -v -tx1 "$1" | tr -s ' \n' '\n\n' | grep -c '^0d$')
  [ "$crlf" -eq "$lines" ] || fail "$(basename "$1") has $crlf CR, not $lines"
  tail -c 2 "$1" | od -An -tx1 | grep -q '0d 0a' || fail "$(basename "$1") does not end with CR LF"
  unscramble "$1" "$2" >"$dir/text.have"
  if ! cmp -s "$dir/text.want" "$dir/text.have"; then
    fail "$(basename "$1") does not decode to the expected lines (- want, + have):"
    diff -u "$dir/text.want" "$dir/text.have" | tail -n +3
  fi
}

# ---- keyshow, which writes one line "#n CODES" per key or mouse change ----

keys_seen=0
# expect_codes WHAT CODES: the next line keyshow writes is "#n CODES".
expect_codes() {
  keys_seen=$((keys_seen + 1))
  if ! poll shows "#$keys_seen $2"; then
    fail "$1: expected \"#$keys_seen $2\"; the pane shows:"
    screen | sed 's/^/  | /'
    # Resynchronise on whatever came instead.
    keys_seen=$(screen | sed -n 's/^#\([0-9]*\) .*/\1/p' | tail -1)
    keys_seen=${keys_seen:-0}
  fi
}
# key TMUX-KEY CODES: sends a key by its tmux name.
key() {
  t send-keys -t e2e "$1"
  expect_codes "$1" "$2"
}
# bytes WHAT PRINTF-FORMAT CODES: sends the bytes as the terminal would.
bytes() {
  # shellcheck disable=SC2046,SC2059
  t send-keys -t e2e -H $(printf "$2" | od -An -tx1)
  expect_codes "$1" "$3"
}

# create_text NAME FILE: types NAME in the open dialog, answers O to the
# question that offers to create FILE, and waits for the empty editor.
create_text() {
  t send-keys -t e2e -l "$1"
  t send-keys -t e2e Enter
  wait_row 25 " Créer nouveau texte : $2 O/N ?"
  t send-keys -t e2e o
  wait_row 1 "$top_text"
}

# save_from_editor DIALOG...: Esc to the menu (something to save), F2, then
# Enter in each save dialog in turn, the box's row 8 (from column 19) being
# "║  " DIALOG and its dots; back at the menu with nothing left to save.
save_from_editor() {
  t send-keys -t e2e Escape
  wait_row 1 "$menu_dirty"
  t send-keys -t e2e F2
  for d in "$@"; do
    wait_cols 8 19 "$(perl -CSA -e 'printf "\x{2551}  %s \x{2551}", substr($ARGV[0] . ("." x 38), 0, 38)' "$d")"
    t send-keys -t e2e Enter
  done
  wait_row 1 "$menu_clean"
}

# close_document: from the editor of a saved document back to the open
# dialog through the menu.
close_document() {
  # Its first wait must not be met by the screen as it already is.
  case "$(row 1)" in
    "$top_text" | "$top_exercise") ;;
    *) fatal "close_document: not in the editor" ;;
  esac
  t send-keys -t e2e Escape
  wait_row 1 "$menu_clean"
  t send-keys -t e2e Escape
  expect_open_dialog
}

# expect_fable TOP BOTTOM TITLE: the editor showing the first page of the
# fable of the examples.
expect_fable() {
  expect_editor "the fable" "$1" "$3" "$2" <<'WINDOW'
LE CORBEAU ET LE RENARD¶
¶
Maître Corbeau, sur un arbre perché,¶
Tenait en son bec un fromage.¶
Maître Renard, par l'odeur alléché,¶
Lui tint à peu près ce langage :¶
"Hé ! bonjour, Monsieur du Corbeau.¶
Que vous êtes joli ! que vous me semblez beau !¶
Sans mentir, si votre ramage¶
Se rapporte à votre plumage,¶
Vous êtes le Phénix des hôtes de ces bois."¶
A ces mots le Corbeau ne se sent pas de joie ;¶
Et pour montrer sa belle voix,¶
Il ouvre un large bec, laisse tomber sa proie.¶
Le Renard s'en saisit, et dit : "Mon bon Monsieur,¶
WINDOW
}
