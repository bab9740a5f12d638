# The online match's screens (sourced by scripts/screenshots.sh): the stake picker with the event
# window open, the match popup with its flags, and the turn notice of a match.
match_script=$(mktemp)
cat >"$match_script" <<'LINES'
mode computer 2
until popup none 3
match event 11109
open popup MultiPopup
wait 0.2
shot docs/match-stake.png
open popup MatchPopup
wait 0.1
shot docs/match-spin.png
until popup none 5
open popup TurnPopup
shot docs/match-turn.png
LINES
LANG=en_US.UTF-8 build/lobtoss script --seed 3 --width 540 --height 960 "$match_script"
rm -f "$match_script"
