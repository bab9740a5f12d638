/*
 * Numbers the texts of the services views in blocks: general lines from 1450, achievements from
 * 1470, leaderboards from 1490 and adverts from 1500. The numbers must agree with the ID cells of
 * the sheet, where XmlLocalization finds the text.
 */
#pragma once

// Row IDs of the services sheet (content/Text/Services.xml): game services, adverts, promotion.
namespace TextId {
constexpr int SVC_TITLE = 1450;
constexpr int SVC_SIGNED_OUT = 1451;
constexpr int SVC_SIGNED_IN_AS = 1452;
constexpr int SVC_SIGN_IN_TO_SEE = 1453;
constexpr int SVC_UNLOCKED = 1454;
constexpr int SVC_LOCKED = 1455;
constexpr int SVC_YOUR_RANK = 1456;
constexpr int SVC_NO_SCORE = 1457;
constexpr int SVC_LOAD_FAILED = 1458;
constexpr int SVC_UNLOCKED_COUNT = 1459;
constexpr int SVC_RANK = 1460;
constexpr int SVC_PLAYER = 1461;
constexpr int SVC_SCORE = 1462;
constexpr int SVC_YOU = 1463;
// Names take 1470 to 1479 and descriptions 1480 to 1489 in the same order, so a description's row
// is its name's row plus 10: ACHI_NAME_WIN_10 is 1476 and ACHI_DESC_WIN_10 is 1486. Insert in both
// blocks alike to keep the pairs in step.
constexpr int ACHI_NAME_STAR_10 = 1470;
constexpr int ACHI_NAME_STAR_50 = 1471;
constexpr int ACHI_NAME_STAR_100 = 1472;
constexpr int ACHI_NAME_STAR_1000 = 1473;
constexpr int ACHI_NAME_CHALLENGE_100 = 1474;
constexpr int ACHI_NAME_WIN_1 = 1475;
constexpr int ACHI_NAME_WIN_10 = 1476;
constexpr int ACHI_NAME_WIN_100 = 1477;
constexpr int ACHI_NAME_WIN_1000 = 1478;
constexpr int ACHI_NAME_TWO_PLAY = 1479;
constexpr int ACHI_DESC_STAR_10 = 1480;
constexpr int ACHI_DESC_STAR_50 = 1481;
constexpr int ACHI_DESC_STAR_100 = 1482;
constexpr int ACHI_DESC_STAR_1000 = 1483;
constexpr int ACHI_DESC_CHALLENGE_100 = 1484;
constexpr int ACHI_DESC_WIN_1 = 1485;
constexpr int ACHI_DESC_WIN_10 = 1486;
constexpr int ACHI_DESC_WIN_100 = 1487;
constexpr int ACHI_DESC_WIN_1000 = 1488;
constexpr int ACHI_DESC_TWO_PLAY = 1489;
constexpr int LEADER_NAME_STAR = 1490;
constexpr int LEADER_NAME_CHALLENGE = 1491;
constexpr int LEADER_NAME_GOLD = 1492;
constexpr int LEADER_NAME_MULTI = 1493;
constexpr int AD_TAG = 1500;
constexpr int AD_REWARD_IN = 1501;
constexpr int AD_REWARD_EARNED = 1502;
constexpr int AD_PLAY_NOW = 1503;
constexpr int AD_CLOSE_NO_REWARD = 1504;
constexpr int AD_NO_VIDEO = 1505;
// The advert headlines start a block of their own at 1510, leaving 1506 to 1509 without a name.
constexpr int AD_HEAD_CHALLENGE = 1510;
constexpr int AD_HEAD_GEMDROP = 1511;
constexpr int AD_HEAD_SHOP = 1512;
constexpr int AD_HEAD_ROCKETHOP = 1513;
constexpr int AD_HEAD_TWOPLAYER = 1514;
constexpr int AD_HEAD_LAZYLAKE = 1515;
constexpr int AD_HEAD_DIAMONDS = 1516;
constexpr int AD_HEAD_STRIKEALLEY = 1517;
} // namespace TextId
