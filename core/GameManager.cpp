/*
 * Keeps settings shared between scenes and fills several of them on first use. Language and
 * country start empty and are fetched when first read, then held in their fields; a language
 * change is also announced through ScreenRequests. For a match, drawBoard deals into panelNumList,
 * and myMultiInfo packs that same board with the country and ball into the bytes describing this
 * player. Shop prices arrive as one string and are read back per product, with a default wherever
 * none is held.
 */
#include "core/GameManager.h"

#include <algorithm>
#include <utility>

#include "core/AccessSettings.h"
#include "core/Languages.h"
#include "core/ScreenRequests.h"
#include "engine/object/Singleton.h"
#include "engine/platform/Random.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "services/Def.h"

GameManager& GameManager::Instance() { return engine::singleton<GameManager>(); }

int GameManager::languageIndex(const std::string& code) { return Languages::indexOf(code); }

std::string GameManager::myLanguage()
{
    if (_myLanguage.empty()) {
        // The player's own choice, else the device's.
        const std::string chosen = AccessSettings::language();
        // Goes through the setter, so even this first read fires languageChanged. The field is
        // filled before the event, so a listener that calls back here gets the code without
        // recursing.
        setMyLanguage(chosen.empty() ? Adapter::Instance().getLanguageCode() : chosen);
    }
    return _myLanguage;
}

void GameManager::chooseLanguage(const std::string& code)
{
    AccessSettings::setLanguage(code);
    // Reads the setting back instead of using the argument, because a code that was not accepted
    // must lead to the device's language.
    const std::string chosen = AccessSettings::language();
    setMyLanguage(chosen.empty() ? Adapter::Instance().getLanguageCode() : chosen);
}

void GameManager::setMyLanguage(const std::string& code)
{
    _myLanguage = code.empty() ? "en" : code;
    ScreenRequests::languageChanged().invoke(languageIndex(_myLanguage));
}

std::string GameManager::myNational()
{
    if (_myNational.empty())
        _myNational = Adapter::Instance().getNationalCode();
    // "none" is exempt from the cut; otherwise it would read as "no", a real country code.
    if (_myNational.size() >= 3 && _myNational != "none")
        return _myNational.substr(0, 2);
    return _myNational;
}

void GameManager::setIsSignin(bool value)
{
    _isSignin = value;
    // Runs on each call with true, not just on a change from false.
    if (value) {
        PlayerInfo::Instance().checkAchievement();
        PlayerInfo::Instance().submitAllLeaderboards();
    }
}

std::vector<std::uint8_t> GameManager::myMultiInfo()
{
    std::vector<std::uint8_t> info(MULTI_INFO_SIZE, 0);
    const std::string national = myNational();
    if (national != "none") {
        // The code's UTF-8 bytes; a shorter code leaves zeros.
        for (std::size_t i = 0; i < 2 && i < national.size(); ++i)
            info[i] = static_cast<std::uint8_t>(national[i]);
    }
    info[2] = static_cast<std::uint8_t>(PlayerInfo::Instance().equipBall());

    // Replaces panelNumList, so the bytes sent and the board held here agree only until the next
    // draw. Call once per match and keep the result.
    drawBoard();
    std::copy(panelNumList.begin(), panelNumList.end(), info.begin() + 3);
    return info;
}

void GameManager::drawBoard()
{
    std::vector<std::uint8_t> remaining = {5, 5, 4, 4, 3, 3, 2, 2};
    remaining.resize(BOARD_SIZE, 1);
    for (int j = 0; j < BOARD_SIZE; ++j) {
        const int r = engine::Random::range(0, BOARD_SIZE - 1 - j);
        const std::size_t last = static_cast<std::size_t>(BOARD_SIZE - 1 - j);
        panelNumList[static_cast<std::size_t>(j)] = remaining[static_cast<std::size_t>(r)];
        // The last undealt value fills the slot just used and the range shrinks by one, so each of
        // the 25 values is dealt exactly once.
        remaining[static_cast<std::size_t>(r)] = remaining[last];
    }
}

void GameManager::setRandomAI()
{
    static const char* countries[] = {"us", "au", "ca", "gb"};
    _enemyNational = countries[engine::Random::range(0, 3)];
}

int GameManager::getChallengeIndex(int level)
{
    static const int table[] = {2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010, 80, 500, 2222};
    if (level < 1)
        level = 1;
    if (level <= 10)
        return table[level - 1];
    // Levels from 11 count up from 80: 11 gives 80 and 431 gives 500. From 432 on the sum passes
    // 500 and 2222 is returned.
    const int file = level + table[10] - 11;
    return file > table[11] ? table[12] : file;
}

void GameManager::setInappPrice(const std::string& prices)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = prices.find('|', start);
        pieces.push_back(prices.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    // The list is taken whole or not at all: unless it splits into exactly six pieces, each
    // product gets the default price. An empty piece among six is stored as is and replaced when
    // read.
    for (int i = 0; i < PRODUCT_COUNT; ++i)
        _price[static_cast<std::size_t>(i)] =
            pieces.size() == PRODUCT_COUNT ? pieces[static_cast<std::size_t>(i)] : Def::INAPP_PRICE;
}

std::string GameManager::getInappPrice(int index) const
{
    if (index < 0 || index >= PRODUCT_COUNT || _price[static_cast<std::size_t>(index)].empty())
        return Def::INAPP_PRICE;
    return _price[static_cast<std::size_t>(index)];
}

int GameManager::diamondsOfProduct(int idx)
{
    static const int diamonds[PRODUCT_COUNT] = {300, 500, 1100, 3600, 6500, 15000};
    return (idx >= 0 && idx < PRODUCT_COUNT) ? diamonds[idx] : 300;
}

void GameManager::rewardInappPurchase(int idx)
{
    const int amount = diamondsOfProduct(idx);
    PlayerInfo& player = PlayerInfo::Instance();
    player.setDiamond(player.diamond() + amount);
}
