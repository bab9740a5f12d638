# The main menu, the daily gift and the stage ladder, through `lobtoss script` on a profile of
# its own (sourced by scripts/screenshots.sh). LC_ALL picks the language, as the desktop's does.
menus_script() { # LOCALE SCRIPT
  local data
  data=$(mktemp -d)
  printf '%s\n' "$2" | LC_ALL=$1 LOBTOSS_DATA_DIR="$data" build/lobtoss script - >/dev/null
  rm -rf "$data"
}
menus_script en_US.UTF-8 "clock 2025-02-01 10:00
wait 0.3
shot docs/menu-attendance.png
press BtnAttendanceOk
profile clear 500 3213232
profile event 545
press BtnStage
wait 0.5
shot docs/stage-select.png
press BtnBack
wait 0.3
shot docs/menu.png"
for lang in ja_JP th_TH; do
  menus_script "$lang.UTF-8" "clock 2025-02-01 10:00
press BtnAttendanceOk
profile clear 120 3
profile event 545
press BtnStage
press BtnBack
wait 0.3
shot docs/menu-${lang%_*}.png"
done
