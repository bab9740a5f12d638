# The options page, and the colour-vision palettes, each chosen on that page as a player would,
# on the boards where colour carries meaning: the two-player board with its sides, target rings,
# fruit and the bomb, the wind sign and item badge of a timed level, and the ladder's open and
# locked levels (sourced by scripts/screenshots.sh; OUT overrides the palettes' folder).
palettes_out=${OUT:-docs/palettes}
mkdir -p "$palettes_out"
presses=""
for palette in standard red-green blue-yellow high-contrast; do
  data=$(mktemp -d)
  printf '%s\n' "clock 2025-02-01 10:00
profile clear 40 3
press BtnAttendanceOk
open popup SettingPopup
wait 0.5
press BtnOptions
wait 0.5
$presses
press BtnOptionsClose
wait 0.6
press BtnClose
wait 0.5
press BtnStage
wait 0.5
shot $palettes_out/$palette-ladder.png
mode two
wait 1.5
shot $palettes_out/$palette-two.png
level 83
wait 1.5
shot $palettes_out/$palette-rings.png
level 254
wait 3.3
shot $palettes_out/$palette-fruits.png
level 36
wait 1
shot $palettes_out/$palette-timed.png" | grep -v '^$' | LC_ALL=en_US.UTF-8 LOBTOSS_DATA_DIR="$data" build/lobtoss script --seed 1 - >/dev/null
  rm -rf "$data"
  presses="${presses}press BtnColorVision
"
done
# The options page, its language picker, and a caption over a two-player game.
data=$(mktemp -d)
printf '%s\n' "clock 2025-02-01 10:00
press BtnAttendanceOk
open popup SettingPopup
wait 0.5
press BtnOptions
wait 0.5
shot docs/options.png
press BtnLanguage
wait 0.2
shot docs/options-languages.png
press BtnLanguageClose
press BtnSoundCaptions
press BtnOptionsClose
wait 0.6
press BtnClose
wait 0.5
mode two
wait 8
shot docs/caption.png" | LC_ALL=en_US.UTF-8 LOBTOSS_DATA_DIR="$data" build/lobtoss script --seed 1 - >/dev/null
rm -rf "$data"
