#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/Def.h"
#include "engine/object/Component.h"
#include "engine/object/Delegate.h"
#include "profile/GameResult.h"

// The persistent player profile. Every setter applies its rule, marks what changed, tells the
// listeners and saves at once.
class PlayerInfo : public engine::Component {
public:
    static constexpr int BALL_COUNT = Def::BALL_PRODUCT_COUNT;
    static constexpr int STAGE_COUNT = Def::MAX_STAGE;

    static constexpr const char* KEY_SAVE_VERSION = "save_version";
    static constexpr const char* KEY_USER_AGREE = "agree_info";
    static constexpr const char* KEY_BGM = "bgm";
    static constexpr const char* KEY_EFFECT = "effect";
    static constexpr const char* KEY_DIAMOND = "diamond";
    static constexpr const char* KEY_GOLD = "gold";
    static constexpr const char* KEY_UUID = "uuid";
    static constexpr const char* KEY_REWARD = "reward_v2";
    static constexpr const char* KEY_EQUIP_BALL = "equip_ball";
    static constexpr const char* KEY_OWNED_BALL = "owned_ball";
    static constexpr const char* KEY_FIRST_TIME = "first_time";
    static constexpr const char* KEY_FIRST_TWO_PLAY = "first_two_play";
    static constexpr const char* KEY_REVIEW_VISIBLE_COUNT = "review_visible_count";
    static constexpr const char* KEY_ATTENDANCE_DAY = "attendance_day";
    static constexpr const char* KEY_CLOUD_COPY_LOADED = "firebase_storage_load";
    static constexpr const char* KEY_ITEM_FIREBALL = "item_fireball";
    static constexpr const char* KEY_ITEM_FREEZE = "item_freeze";
    static constexpr const char* KEY_ITEM_FIREBALL_FREE = "item_fireball_free";
    static constexpr const char* KEY_ITEM_FREEZE_FREE = "item_freeze_free";
    static constexpr const char* KEY_ITEM_CONTINUE_FREE = "item_continue_free";
    static constexpr const char* KEY_CLEAR_LEVEL = "clear_level";
    static constexpr const char* KEY_CLEAR_GRADE = "clear_grade";
    static constexpr const char* KEY_CHALLENGE_BEST = "challenge_best";
    static constexpr const char* KEY_WIN = "win";
    static constexpr const char* KEY_DRAW = "draw";
    static constexpr const char* KEY_LOSE = "lose";
    static constexpr const char* KEY_ACHI_STAR_10 = "achi_star_10";
    static constexpr const char* KEY_ACHI_STAR_50 = "achi_star_50";
    static constexpr const char* KEY_ACHI_STAR_100 = "achi_star_100";
    static constexpr const char* KEY_ACHI_STAR_1000 = "achi_star_1000";
    static constexpr const char* KEY_ACHI_CHALLENGE_CAN_100 = "achi_challenge_can_100";
    static constexpr const char* KEY_ACHI_MULTI_WIN_1 = "achi_multi_win_1";
    static constexpr const char* KEY_ACHI_MULTI_WIN_10 = "achi_multi_win_10";
    static constexpr const char* KEY_ACHI_MULTI_WIN_100 = "achi_multi_win_100";
    static constexpr const char* KEY_ACHI_MULTI_WIN_1000 = "achi_multi_win_1000";
    static constexpr const char* KEY_ACHI_TWO_PLAY = "achi_two_play";
    static constexpr const char* KEY_MULTI_EVENT_LIMIT_TIME = "multi_event_limit_time";
    static constexpr const char* KEY_INAPP_ORDERS = "inapp_orders";
    static constexpr const char* KEY_CUSTOM_STARS = "custom_stars";
    // Store orders already credited, newest last; older ones drop off past this many.
    static constexpr int INAPP_ORDERS_KEPT = 32;

    // Everything the save text carries. A new one holds the defaults of a new profile, taken
    // from the field table that also reads and writes the text (ProfileText.cpp).
    struct Saved {
        Saved();
        int _diamond;
        int _gold;
        int _itemFireball;
        int _itemFreeze;
        int _itemFireballFree;
        int _itemFreezeFree;
        int _itemContinueFree;
        int _equipBall;
        std::array<bool, BALL_COUNT> _ownedBall;
        int _clearLevel;
        std::vector<int> _clearGrade;
        int _challengeBestScore;
        int _winCount;
        int _drawCount;
        int _loseCount;
        bool _isBgm;
        bool _isEffect;
        bool _isFirstTime;
        bool _isFirstTwoPlay;
        bool _isAgreeInfo;
        int _reviewVisibleCount;
        std::int64_t _multiEventLimitTime;
        std::string _uuid;
        int _attendanceDay;
        int _reward;
        bool _isCloudCopyLoaded;
        bool _achi_star_10;
        bool _achi_star_50;
        bool _achi_star_100;
        bool _achi_star_1000;
        bool _achi_challenge_can_100;
        bool _achi_multi_win_1;
        bool _achi_multi_win_10;
        bool _achi_multi_win_100;
        bool _achi_multi_win_1000;
        bool _achi_two_play;
        int _saveVersion;
        std::string _inappOrders; // credited store order ids, "|" between them
        std::string _customStars; // the best grade of each player's level: "name=3|other=1"
    };

    static PlayerInfo& Instance();

    void awake() override;

    // Properties.
    int diamond() const { return _s._diamond; }
    void setDiamond(int value);
    void setDiamondWithoutDelegate(int value);
    int gold() const { return _s._gold; }
    void setGold(int value);
    int itemFireball() const { return _s._itemFireball; }
    void setItemFireball(int value);
    int itemFreeze() const { return _s._itemFreeze; }
    void setItemFreeze(int value);
    int itemFireballFree() const { return _s._itemFireballFree; }
    void setItemFireballFree(int value);
    int itemFreezeFree() const { return _s._itemFreezeFree; }
    void setItemFreezeFree(int value);
    int itemContinueFree() const { return _s._itemContinueFree; }
    void setItemContinueFree(int value);
    int equipBall() const { return _s._equipBall; }
    void setEquipBall(int value);
    bool isOwnedBall(int index) const;
    void setOwnedBall(int index);
    int clearLevel() const { return _s._clearLevel; }
    void setClearLevel(int value);
    int getClearGrade(int stage) const;
    // The best grade reached on a player's level, by its name; 0 when never cleared.
    int customStars(const std::string& name) const;
    // Keeps `stars` for the level when it beats the grade kept (a profile keeps up to
    // MAX_CUSTOM_LEVELS of them; later ones are not kept); saves.
    void setCustomStars(const std::string& name, int stars);
    static constexpr std::size_t MAX_CUSTOM_LEVELS = 1000;
    void setClearGrade(int stage, int grade);
    int totalStar() const;
    int challengeBestScore() const { return _s._challengeBestScore; }
    void setChallengeBestScore(int value);
    int win() const { return _s._winCount; }
    void setWin(int value);
    int draw() const { return _s._drawCount; }
    void setDraw(int value);
    int lose() const { return _s._loseCount; }
    void setLose(int value);
    bool isBgm() const { return _s._isBgm; }
    void setIsBgm(bool value);
    bool isEffect() const { return _s._isEffect; }
    void setIsEffect(bool value);
    bool isFirstTime() const { return _s._isFirstTime; }
    void setIsFirstTime(bool value);
    bool isFirstTwoPlay() const { return _s._isFirstTwoPlay; }
    void setIsFirstTwoPlay(bool value);
    bool isAgreeInfo() const { return _s._isAgreeInfo; }
    void setIsAgreeInfo(bool value);
    int reviewVisibleCount() const { return _s._reviewVisibleCount; }
    void setReviewVisibleCount(int value);
    std::int64_t multiEventLimitTime() const { return _s._multiEventLimitTime; }
    void setMultiEventLimitTime(std::int64_t value);
    // Reading an empty id makes one first (and saves it).
    std::string userUUID();
    void setUserUUID(const std::string& value);
    int attendanceDay() const { return _s._attendanceDay; }
    void setAttendanceDay(int value);
    int reward() const { return _s._reward; }
    void setReward(int value);
    bool isCloudCopyLoaded() const { return _s._isCloudCopyLoaded; }
    void setIsCloudCopyLoaded(bool value);
    int saveVersion() const { return _s._saveVersion; }

    // A store order id the game accepts: 1 to 64 of A-Z a-z 0-9 . _ -
    static bool isOrderId(std::string_view orderId);
    bool isInappOrderCredited(std::string_view orderId) const;
    // Adds the diamonds of a paid order and records its id in one save, before anyone is told;
    // false (and nothing changes) when the order was credited before or its id is not one.
    bool creditInappOrder(std::string_view orderId, int diamonds);

    // The ten achievement flags, by key ("achi_star_10" ...): false for an unknown key.
    bool achievement(std::string_view key) const;
    void setAchievement(std::string_view key, bool value);

    int level = 0; // STAGE level or CHALLENGE step being played; never saved

    // Records what the profile keeps of a finished game (a cleared level and its grade, the
    // challenge's best score, the match record, the gold earned) in one save. True when the clear
    // earns the store-review prompt, whose count it spends in the same save.
    bool applyResult(const GameResult& result);
    // Whether the review prompt shows for this count and star total.
    static bool wantsReview(int reviewVisibleCount, int totalStar);

    void save();
    // Times the save file was written since start-up.
    int fileWrites() const { return _fileWrites; }
    // Writes the file even when no setter marked a change: for values whose setters do not
    // save (the equipped ball), where losing the choice to a closed game would be wrong.
    void saveNow();
    void load();
    // load() has run: the profile in memory is the player's, and writing it keeps their progress.
    bool wasLoaded() const { return _wasLoaded; }
    void saveCloud(const std::string& jsonData);
    void saveCloudForce();
    std::string getJsonSaveData();
    // False when the text was rejected (not an object, a value of the wrong kind) or lower in version.
    bool jsonParse(const std::string& json);
    // A copy arriving from the cloud: taken only when it passes the save file's check, and
    // before it replaces the profile, the profile is kept as "player.dat.before-cloud" so that
    // taking it can be undone. False when it was not taken.
    bool takeCloudCopy(const std::string& json);
    std::string beforeCloudPath() { return savePath() + ".before-cloud"; }

    // Reports to the game services, as ACHI_UNLOCK / ACHI_STEP and LEADER_UPLOAD messages.
    void checkAchievement();
    void submitAllLeaderboards();

    std::string savePath();
    // The save file found unusable at load and moved aside (empty when there was none); the
    // game tells the player where it is.
    const std::string& keptUnreadable() const { return _keptUnreadable; }
    // A change of this run did not reach the disk (another game owns the folder, or writing
    // failed); the player has been told once.
    bool unsaved() const { return _unsaved; }
    bool isDirty() const { return _isDirty; }
    bool isCloud() const { return _isCloud; }

    // The file layout: 32-bit length, UTF-8 JSON, 64-bit byte sum, little-endian.
    static std::vector<std::uint8_t> encodeSaveFile(const std::string& text);
    // The text when the file would be accepted at load; otherwise null and `reason` tells why.
    static std::optional<std::string> decodeSaveFile(const std::vector<std::uint8_t>& bytes, std::string* reason);
    // Reads every field of a profile text into `out` (missing keys give defaults). False, with
    // the reason, when the text is rejected as a whole.
    static bool readSaved(const std::string& json, Saved& out, std::string* reason);
    // The compact save text of `s`, keys in the file's order, with `uuid` as the id written.
    static std::string writeSaved(const Saved& s, const std::string& uuid);
    static std::string writeSaved(const Saved& s) { return writeSaved(s, s._uuid); }

    const Saved& saved() const { return _s; }

    engine::Delegate<int> diamondDelegate;  // refreshDiamond(int diamond)
    engine::Delegate<int> goldDelegate;     // refreshChip(int gold)
    engine::Delegate<int> ballChange;       // delegateBallChange(int equitBallIndex)
    engine::Delegate<> clearLevelDelegate;  // clearLevelChange()
    // The music switch as it is now, on every change of it or of the effects switch and after a
    // merge: the sound player mutes the music on false.
    engine::Delegate<bool> bgmDelegate;

private:
    // The setters' rules and announcements without the save, for applyResult.
    void recordGold(int value);
    void recordClearLevel(int value);
    void recordClearGrade(int stage, int grade);
    void recordCustomStars(const std::string& name, int stars);
    void recordChallengeBestScore(int value);
    void recordWin(int value);
    void changed(bool cloud);
    // A field set through its rule in the field table; true (and marked changed) when it took.
    template <class T>
    bool take(T Saved::*field, T value);
    // False while another game process owns the data folder (said once in the log).
    bool ownsDataFolder();
    // A line for the player: the log when it is on, otherwise stderr.
    static void tell(const std::string& line);


    Saved _s;
    bool _isDirty = false;
    bool _isCloud = false;
    bool _toldBusy = false;
    bool _unsaved = false;
    bool _toldUnsaved = false;
    // The file at the save path was not loaded and could not be moved aside: never overwrite it.
    bool _holdSaves = false;
    std::string _keptUnreadable;
    int _fileWrites = 0;
    bool _wasLoaded = false;
    std::string _savePath;
};
