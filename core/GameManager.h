#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/object/Component.h"

// What the whole game agrees on across screens and scenes: the mode, the kind of level loaded,
// language and country, names, the state of an online match, advertising flags and shop prices.
class GameManager : public engine::Component {
public:
    enum GameMode : std::int32_t { STAGE = 0, CHALLENGE = 1, TWO_PLAYER = 2, MULTI = 3 };
    enum GameType : std::int32_t {
        CAN = 0, PANEL = 1, PLATE = 2, FRUITS = 3, RTARGET = 4, PARASUIT = 5, HTARGET = 6, DRUM = 7, ONESHOT = 8
    };

    static constexpr int PRODUCT_COUNT = 6;
    static constexpr int BOARD_SIZE = 25;
    static constexpr int MULTI_INFO_SIZE = 2 + 1 + BOARD_SIZE; // country, equipped ball, a board

    static GameManager& Instance();

    GameMode gameMode = STAGE;
    GameType gameType = CAN;
    int gamePlayCount = 0;
    int displayMissionInfo = 0;
    bool isYoutubeButton = false;
    std::deque<std::vector<std::uint8_t>> multiData;
    bool isComputer = false;
    bool isEnemyLeft = false;
    bool isReadyForStart = false;
    int enemyBallType = 0;
    int startPlayer = 0;
    int pingDelayTime = 0;
    bool isMatching = false;
    bool isWaiting = false;
    std::array<std::uint8_t, BOARD_SIZE> panelNumList{};
    bool isRewardAdReady = false;
    bool isRewardContinue = false;
    bool isRewardContinueReady = false;

    // An empty code becomes "en"; reading while empty asks the device first.
    std::string myLanguage();
    void setMyLanguage(const std::string& code);
    // The player picks a language, stored for the next start and applied now; an empty or unknown
    // code goes back to the device's.
    void chooseLanguage(const std::string& code);
    bool isKorLan() { return myLanguage() == "ko"; }
    // The column of the localisation table for a language code; English for any other code.
    static int languageIndex(const std::string& code);

    // Codes longer than two letters read as their first two ("none" stays whole).
    std::string myNational();
    void setMyNational(const std::string& code) { _myNational = code; }
    const std::string& enemyNational() const { return _enemyNational; }
    void setEnemyNational(const std::string& code) { _enemyNational = code; }
    const std::string& myName() const { return _myname; }
    void setMyName(const std::string& name) { _myname = name; }
    const std::string& enemyName() const { return _enemyName; }
    void setEnemyName(const std::string& name) { _enemyName = name; }

    bool isSignin() const { return _isSignin; }
    // Signing in also reports the achievements and leaderboards earned so far.
    void setIsSignin(bool value);
    void clearSigninField() { _isSignin = false; }

    // MULTI_INFO_SIZE bytes: country (2), equipped ball (1), a freshly drawn board. Each read draws anew.
    std::vector<std::uint8_t> myMultiInfo();
    // A new board into panelNumList: two each of 5, 4, 3 and 2, the rest 1s, in random places.
    void drawBoard();

    void setRandomAI();
    static int getChallengeIndex(int level);

    void setInappPrice(const std::string& prices);
    std::string getInappPrice(int index) const;
    void rewardInappPurchase(int idx);
    // Diamonds of store product `idx`; an unknown product pays the smallest pack.
    static int diamondsOfProduct(int idx);

private:
    std::string _myLanguage;
    std::string _myNational;
    std::string _enemyNational = "none";
    std::string _myname = "ME";
    std::string _enemyName = "Opponents";
    bool _isSignin = false;
    std::array<std::string, PRODUCT_COUNT> _price{};
};
