# The shop's three tabs, the test store's sheet, the need-gold panel and the main menu's purses
# (sourced by scripts/screenshots.sh). A fresh data folder, so the profile is a new player's.
shop_data=$(mktemp -d)
LANG=en_US.UTF-8 LOBTOSS_DATA_DIR="$shop_data" build/lobtoss script - >/dev/null <<'SCRIPT'
send INAPP_INIT
press BtnAttendanceOk
shot docs/shop-menu.png
press BtnShop
shot docs/shop-diamond.png
press BtnBuyDiamond5
shot docs/shop-store.png
press BtnStorePay
wait 2.5
press BtnTabGold
press BtnBuyGold4
press BtnConfirmYes
shot docs/shop-gold.png
press BtnTabBall
press BtnBall5
press BtnConfirmYes
press BtnBall5
press BtnBall2
press BtnConfirmYes
shot docs/shop-ball.png
press BtnBall7
shot docs/shop-need-gold.png
press BtnNeedGoldNo
press BtnShopClose
seed 1
level 929
shot docs/shop-hud.png
SCRIPT
rm -rf "$shop_data"
