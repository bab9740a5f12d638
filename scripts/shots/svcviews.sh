# Pictures of the adverts, the game-services views and the promotion page (sourced by
# scripts/screenshots.sh): the banner over a stage, the middle banner in the pause dialog, an
# interstitial, a rewarded video playing, the achievements and a leaderboard after three cleared
# levels, and the promotion page.
svcviews_shots() {
  local data
  data=$(mktemp -d)
  LOBTOSS_DATA_DIR="$data" LOBTOSS_LOCALE=en_GB build/lobtoss script --startup --seed 7 --width 540 --height 960 - <<'LINES'
until scene GdprScene 5
press BtnAgree
until scene GameScene 5
level 1
wait 1.5
expect ad banner shown
shot docs/ads-banner.png
key back
wait 0.5
expect ad middle shown
shot docs/ads-middle.png
press BtnContinue
# No level has offered the store-review prompt yet, which holds every interstitial back.
request unheld SHOW_ADMOB_INTER
wait 0.3
expect ad interstitial shown
shot docs/ads-interstitial.png
press BtnAdClose
wait 1.5
request SHOW_ADMOB_REWARD
wait 2.2
expect ad rewarded shown
shot docs/ads-rewarded.png
wait 3
press BtnAdRewardClose
level 1
play
level 2
play
level 3
play
level 4
play
level 5
play
request HIDE_ADMOB_BANNER
request SIGNIN 31
wait 0.3
expect popup AchievementsPopup
shot docs/achievements.png
key back
request SHOW_LEADERBOARDS
wait 0.3
expect popup LeaderboardsPopup
shot docs/leaderboard.png
key back
open popup GooglePopup
wait 0.4
shot docs/game-services.png
key back
wait 0.4
scene MoreScene
wait 0.2
shot docs/more.png
LINES
  rm -rf "$data"
}
svcviews_shots
