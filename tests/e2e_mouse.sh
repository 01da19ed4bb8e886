#!/bin/sh
# End to end with the mouse: every label of rows 1 and 25 clicked (SGR
# reports), in the editor's two views and in the menu; the click zones of
# the rules summary, the definition dialog's last line, the save dialog and
# the open dialog's cancel. What the clicks did is checked on the screen and
# on disk.
# Usage: e2e_mouse.sh path/to/lacunier
. "$(dirname "$0")/e2e_lib.sh"
e2e_setup
cp "$(dirname "$0")/../examples/LACUNEX.CFG" "$work/"
printer="$dir/imprimante.txt"

lacunier_start "$1" "LACUNIER_PRINTER='$printer'"
create_text souris SOURIS.LXO
type_lines 'Le chat dort.'

# Row 25, text view: <Maj+ENT> makes a new page at the cursor.
click 15 25
wait_row 6 "│   Le chat dort.________________________________________________________      │"
# Row 1: <F3> EXERCICE.
click 8 1
wait_row 1 "$top_exercise"
expect_row 25 "$bottom_exercise"
# <F4> MASQUER inverts (every word white), and back.
click 20 25
wait_row 25 "$bottom_inverted"
expect_cells 6 fg 5 "fffffffffffff"
click 27 25
wait_row 25 "$bottom_exercise"
expect_cells 6 fg 5 "33f3333f3333f"
# <ENT/clic> toggles the word under the cursor.
t send-keys -t e2e Home
click 50 25
expect_cells 6 fg 5 "fff3333f3333f"
# <F5> SERIE opens the Lexique dialog; its ANNULER cancels it.
click 75 25
wait_cols 7 18 " ╔══════════════ Lexique ══════════════════╗"
click 40 20
wait_row 25 "$bottom_exercise"
expect_cells 6 fg 5 "fff3333f3333f"

# <F1> REGLES opens the summary (the rules of LACUNEX.CFG); its zone runs
# from the E of REDEFINIR into ANNULER: column 35 opens the dialog.
click 5 25
wait_cols 9 9 " ║                  PRINCIPE : MOT PLACE                     ║"
click 35 16
wait_cols 8 11 " ╔$(rep 24 ═)  CHOIX : $(rep 25 ═)╗ "
# The questions take keys only; Enter keeps every value.
t send-keys -t e2e Enter Enter Enter Enter Enter Enter Enter
wait_cols 17 18 "RECOMMENCER : <ESC>              OK : AUTRE TOUCHE"
# A click on RECOMMENCER starts again; one beyond it (column 37) confirms.
click 18 17
wait_cols 17 18 "$(rep 54 ' ')"
t send-keys -t e2e Enter Enter Enter Enter Enter Enter Enter
wait_cols 17 18 "RECOMMENCER : <ESC>              OK : AUTRE TOUCHE"
click 37 17
wait_cols 16 9 " ║ REDEFINIR : F1       ANNULER : ESC     ACCEPTER : ENTREE  ║"
# A click on the R of REDEFINIR is outside the zone: the summary closes.
click 12 16
wait_row 25 "$bottom_exercise"
expect_row 16 "│                                                                              │"

# <F10> IMPRIME prints the exercise sheet.
click 60 1
printf ' SOURIS.LXO \r\n\r\nLe ____ ____.\r\n\r\n\r\n\r\n' >"$dir/sheet.want"
poll cmp -s "$printer" "$dir/sheet.want" || fail "the printout is not the exercise sheet: $(od -c "$printer" | head)"
# <F3> TEXTE, then <ESC> FIN: the menu.
click 3 1
wait_row 1 "$top_text"
expect_row 25 "$bottom_text"
click 75 1
wait_row 1 "$menu_dirty"

# The menu: <F3> MODIFIER edits again.
click 10 1
wait_row 1 "$top_text"
t send-keys -t e2e Escape
wait_row 1 "$menu_dirty"
# <F2> ENREGISTER opens the save dialog; its ANNULER changes nothing.
click 60 1
wait_cols 8 19 "║  TEXTE : SOURIS.LXO.................... ║"
click 32 9
wait_row 1 "$menu_dirty"
[ -e "$work/SOURIS.LXO" ] && fail "SOURIS.LXO was written after the cancel"
# <ESC> FIN asks first; N keeps the document.
click 71 1
wait_row 25 " Abandonner les modifications (O/N) ?"
t send-keys -t e2e n
wait_row 1 "$menu_dirty"
expect_row 25 ""
# Saved: a click anywhere but on ANNULER confirms a name.
click 68 1
wait_cols 8 19 "║  TEXTE : SOURIS.LXO.................... ║"
click 30 8
wait_cols 8 19 "║  EXERCICE : SOURIS.LXX................. ║"
click 49 9
wait_row 1 "$menu_clean"
# The new page had nothing on it: the second edit pass, which takes the
# text without its trailing empty lines, left it out.
expect_text_file "$work/SOURIS.LXO" SOURIS.LXO <<'LINES'
SOURIS.LXOLe chat dort.
LINES
expect_bytes "$work/SOURIS.LXX" 'SOURIS.LXO\2342111451\r\n\2341\2341\2341\r\n'

# A clean document: <ESC> FIN goes straight to the open dialog, whose
# ANNULER ends the program.
click 79 1
expect_open_dialog
click 48 20
step "the program's end" "PROGRAM-ENDED 0"
expect_modes_back
e2e_finish "mouse in tmux"
