#!/bin/sh
# End to end: the rules of an exercise accepted from LACUNEX.CFG (F1 then
# Enter) and redefined (F1, F1 again, the questions answered, started again
# once, confirmed); each time the exercise file's header checked on disk.
# Usage: e2e_rules.sh path/to/lacunier
. "$(dirname "$0")/e2e_lib.sh"
e2e_setup
examples="$(dirname "$0")/../examples"
cp "$examples/FABLE.LXO" "$examples/LACUNEX.CFG" "$work/"

# pad N TEXT: TEXT with blanks up to N characters.
pad() { perl -CSA -e 'printf "%-*s", $ARGV[0], $ARGV[1]' "$1" "$2"; }

# The rules summary (columns 9 to 70 of rows 7 to 17, the box window up to
# column 71, its shadow to column 73 and row 18), with the six lines that
# depend on the rules. The shadow is drawn with background 8, which the text
# mode's three background bits make black.
expect_summary() {
  wait_cols 7 9 " ╔$(rep 24 ═)  REGLES : $(rep 24 ═)╗ "
  blank=" ║$(rep 59 ' ')║ "
  expect_cols 8 9 "$blank"
  expect_cols 9 9 "$1 "
  expect_cols 10 9 "$2 "
  expect_cols 11 9 "$3 "
  expect_cols 12 9 "$4 "
  expect_cols 13 9 "$5 "
  expect_cols 14 9 "$6 "
  expect_cols 15 9 "$blank"
  expect_cols 16 9 " ║ REDEFINIR : F1       ANNULER : ESC     ACCEPTER : ENTREE  ║ "
  expect_cols 17 9 " ╚$(rep 59 ═)╝ "
  # Black on grey in the box, a black shadow.
  expect_cells 9 fg 30 "00000000"
  expect_cells 7 bg 8 "4$(rep 63 7)4"
  for r in 8 12 17; do expect_cells $r bg 8 "4$(rep 63 7)004"; done
  expect_cells 18 bg 9 "44$(rep 63 0)4"
}

lacunier_start "$1"
open_document 'fable.lxo' " FABLE.LXO "
t send-keys -t e2e F3
wait_row 1 "$top_exercise"
t send-keys -t e2e F1
# No rules yet: those of LACUNEX.CFG (2111451).
expect_summary \
  " ║                  PRINCIPE : MOT PLACE                     ║" \
  " ║  - La ponctuation sera présente et les mots symbolisés ;  ║" \
  " ║  - Vous pourrez proposer des groupes de lettres ;         ║" \
  " ║  - Vous lirez le texte avant de commencer ;               ║" \
  " ║  - Pendant le travail, vous pourrez consulter le texte    ║" \
  " ║    1 fois pendant 6 secondes. $(rep 18 ' ')          ║"

# Enter accepts them; the editor is drawn again whole.
t send-keys -t e2e Enter
expect_fable "$top_exercise" "$bottom_exercise" " FABLE.LXO "
# Accepted rules are a change to save, even without a mark.
save_from_editor "EXERCICE : FABLE.LXX"
expect_bytes "$work/FABLE.LXX" 'FABLE.LXO\2342111451\r\n'

# The saved rules belong to the document now: the settings file is not read
# again (it is gone, and no message says so).
rm "$work/LACUNEX.CFG"
t send-keys -t e2e F3
wait_row 1 "$top_text"
t send-keys -t e2e F1
wait_cols 9 9 " ║                  PRINCIPE : MOT PLACE                     ║"

# F1 again: the definition dialog, each question proposing the rules' value.
t send-keys -t e2e F1
wait_cols 8 11 " ╔$(rep 24 ═)  CHOIX : $(rep 25 ═)╗ "
expect_cols 9 11 " ║$(rep 59 ' ')║ "
expect_cols 10 13 "     $(pad 49 '- PRINCIPE : Découverte ou mot Placé ?')P    ║ "
expect_cols 18 11 " ╚$(rep 59 ═)╝ "
# The two initials of each choice are white, the rest dark grey.
expect_cells 10 fg 18 "8888888888888f88888888888888888f88888888888888888"

# First pass: découverte, empty screen, whole words, initial reading kept
# at 50 s, 3 consultations of 5 s.
t send-keys -t e2e d v m Enter + Enter + + Enter - Enter
wait_cols 17 18 "RECOMMENCER : <ESC>              OK : AUTRE TOUCHE"
expect_cols 10 18 "$(pad 49 '- PRINCIPE : Découverte ou mot Placé ?')D"
expect_cols 11 18 "$(pad 49 '- Ecran Vide ou Symboles ?')V"
expect_cols 12 18 "$(pad 49 '- Groupes de lettres ou Mots entiers ?')M"
expect_cols 13 18 "$(pad 49 '- Affichage initial (O/N) ?')O"
expect_cols 14 18 "    Durée  (+ - puis <ENTREE>) :  50 secondes"
expect_cols 15 18 "- Consultations autorisées (+ - puis <ENTREE>) : 3 "
expect_cols 16 18 "    Durée  (+ - puis <ENTREE>) :  5 secondes "

# Esc starts again, proposing the answers just given: no initial reading
# now (its duration is not asked), 2 consultations of 6 s.
t send-keys -t e2e Escape
wait_cols 17 18 "$(rep 54 ' ')"
wait_cols 10 18 "$(pad 49 '- PRINCIPE : Découverte ou mot Placé ?')D"
t send-keys -t e2e Enter Enter Enter n - Enter + Enter
wait_cols 17 18 "RECOMMENCER : <ESC>              OK : AUTRE TOUCHE"
expect_cols 13 18 "$(pad 49 '- Affichage initial (O/N) ?')N"
expect_cols 14 18 "- Consultations autorisées (+ - puis <ENTREE>) : 2 "
expect_cols 15 18 "    Durée  (+ - puis <ENTREE>) :  6 secondes "
expect_cols 16 18 "$(rep 53 ' ')"

# Any other key confirms; the summary shows the new rules.
t send-keys -t e2e o
expect_summary \
  " ║                  PRINCIPE : DECOUVERTE                    ║" \
  " ║  - Vous travaillerez sur un écran vide ;                  ║" \
  " ║  - Vous devrez proposer des mots entiers ;                ║" \
  " ║  - Vous ne verrez pas le texte avant de commencer ;       ║" \
  " ║  - Pendant le travail, vous pourrez consulter le texte    ║" \
  " ║    2 fois pendant 6 secondes. $(rep 18 ' ')          ║"
t send-keys -t e2e Enter
wait_row 25 "$bottom_text"
save_from_editor "EXERCICE : FABLE.LXX"
# Screen 1 (empty), whole words 2, no initial reading 2, 2 consultations,
# 50 s kept for the reading, 6 s stored as 5, découverte 2.
expect_bytes "$work/FABLE.LXX" 'FABLE.LXO\2341222552\r\n'

t send-keys -t e2e Escape
expect_open_dialog
leave_program
e2e_finish "rules in tmux"
