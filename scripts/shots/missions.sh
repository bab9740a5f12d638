# The popups that open a game: a level's mission, the two lessons, the challenge popup and a
# cleared challenge step. Sourced by scripts/screenshots.sh (repo root, build done). Each script
# plays on a fresh profile of its own, as a first-time player meets these popups.
missions_shot() { # SCRIPT-TEXT
  local data
  data=$(mktemp -d)
  printf '%s\n' "$1" | LOBTOSS_DATA_DIR="$data" build/lobtoss script - --width 540 --height 960 --seed 1 >/dev/null
  rm -rf "$data"
}
# Level 100: a hard can level with a ball limit.
missions_shot "stage 100
wait 0.5
expect popup MissionPopup
shot docs/mission-popup.png"
# Level 1: the hand sweeps up from the rack until the first throw.
missions_shot "stage 1
press BtnMission
expect popup TutorialPopup
wait 1.2
shot docs/tutorial-throw.png"
# Level 6: the slow swipe of the power lesson, behind its dimmed screen.
missions_shot "stage 6
press BtnMission
expect popup TutorialPopup
wait 3.5
shot docs/tutorial-power.png"
missions_shot "challenge
expect popup ChallengePopup
wait 0.3
shot docs/challenge-popup.png
press BtnStartChallenge
expect popup none
throw
throw
until popup ChallengeClearPopup 10
shot docs/challenge-clear.png"
