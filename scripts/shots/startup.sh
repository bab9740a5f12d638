# Pictures of the start-up and the small popups (sourced by scripts/screenshots.sh): the intro,
# the Korean terms, the consent scene in German, the settings, pause and quit popups in English.
startup_shots() {
  local data
  data=$(mktemp -d)
  local run=(build/lobtoss script --startup --seed 7 --width 540 --height 960 -)
  LOBTOSS_DATA_DIR="$data/ko" LOBTOSS_LOCALE=ko_KR "${run[@]}" <<'LINES'
wait 1.5
shot docs/startup-intro.png
until scene AgreeScene 5
press BtnAgreeUse
shot docs/startup-terms.png
LINES
  LOBTOSS_DATA_DIR="$data/de" LOBTOSS_LOCALE=de_DE "${run[@]}" <<'LINES'
until scene GdprScene 5
shot docs/startup-consent.png
LINES
  LOBTOSS_DATA_DIR="$data/en" LOBTOSS_LOCALE=en_GB "${run[@]}" <<'LINES'
until scene GdprScene 5
press BtnAgree
until scene GameScene 5
until popup AttendancePopup 3
press BtnAttendanceOk
until popup none 3
press BtnSetting
wait 0.4
shot docs/settings.png
key back
wait 0.4
level 1
wait 0.5
key back
expect popup PausePopup
wait 0.2
shot docs/pause.png
press BtnContinue
open popup QuitPopup
wait 1.5
shot docs/quit.png
LINES
  rm -rf "$data"
}
startup_shots
