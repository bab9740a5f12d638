#include "profile/PlayerInfo.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <filesystem>

#include "services/Def.h"
#include "engine/object/Singleton.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "services/Adapter.h"

using Json = nlohmann::ordered_json;

PlayerInfo& PlayerInfo::Instance() { return engine::singleton<PlayerInfo>(); }

void PlayerInfo::awake()
{
    // A second profile (a scene that carries one) gives way to the first.
    for (PlayerInfo* other : engine::findObjectsOfType<PlayerInfo>(true)) {
        if (other != this && !other->gameObject().isDestroyPending()) {
            engine::destroy(&gameObject());
            return;
        }
    }
    gameObject().setDontDestroyOnLoad();
}

void PlayerInfo::changed(bool cloud)
{
    _isDirty = true;
    if (cloud)
        _isCloud = true;
}

// ---- setters ---------------------------------------------------------------------------------

void PlayerInfo::setDiamond(int value)
{
    if (value != _s._diamond) {
        _s._diamond = value;
        changed(true);
    }
    diamondDelegate.invoke(value);
    save();
}

void PlayerInfo::setDiamondWithoutDelegate(int value)
{
    if (value != _s._diamond) {
        _s._diamond = value;
        changed(true);
    }
    save();
}

void PlayerInfo::setGold(int value)
{
    if (value != _s._gold)
        changed(true);
    _s._gold = value < 0 ? 0 : value;
    goldDelegate.invoke(_s._gold);
    submitAllLeaderboards();
    save();
}

namespace {
template <class T>
bool assignIfDifferent(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace

void PlayerInfo::setItemFireball(int v)
{
    if (assignIfDifferent(_s._itemFireball, v))
        changed(true);
    save();
}

void PlayerInfo::setItemFreeze(int v)
{
    if (assignIfDifferent(_s._itemFreeze, v))
        changed(true);
    save();
}

void PlayerInfo::setItemFireballFree(int v)
{
    if (assignIfDifferent(_s._itemFireballFree, v))
        changed(true);
    save();
}

void PlayerInfo::setItemFreezeFree(int v)
{
    if (assignIfDifferent(_s._itemFreezeFree, v))
        changed(true);
    save();
}

void PlayerInfo::setItemContinueFree(int v)
{
    if (assignIfDifferent(_s._itemContinueFree, v))
        changed(false);
    save();
}

void PlayerInfo::setEquipBall(int v)
{
    _s._equipBall = v;
    ballChange.invoke(v);
}

bool PlayerInfo::isOwnedBall(int index) const
{
    if (index == 0)
        return true;
    return index > 0 && index < BALL_COUNT && _s._ownedBall[static_cast<std::size_t>(index)];
}

void PlayerInfo::setOwnedBall(int index)
{
    if (index >= 0 && index < BALL_COUNT && !_s._ownedBall[static_cast<std::size_t>(index)]) {
        _s._ownedBall[static_cast<std::size_t>(index)] = true;
        changed(true);
        ballChange.invoke(_s._equipBall);
    }
    save();
}

void PlayerInfo::setClearLevel(int v)
{
    if (v > _s._clearLevel) {
        _s._clearLevel = v;
        changed(true);
        submitAllLeaderboards();
        clearLevelDelegate.invoke();
    }
    save();
}

int PlayerInfo::getClearGrade(int stage) const
{
    if (stage < 1 || stage > STAGE_COUNT)
        return 0;
    return _s._clearGrade[static_cast<std::size_t>(stage - 1)];
}

void PlayerInfo::setClearGrade(int stage, int grade)
{
    if (stage < 1 || stage > STAGE_COUNT)
        return;
    int& stored = _s._clearGrade[static_cast<std::size_t>(stage - 1)];
    if (grade > stored) {
        stored = grade;
        changed(true);
        checkAchievement();
        submitAllLeaderboards();
    }
    save();
}

int PlayerInfo::totalStar() const
{
    int total = 0;
    for (int g : _s._clearGrade)
        total += g > 3 ? 3 : g;
    return total;
}

void PlayerInfo::setChallengeBestScore(int v)
{
    if (assignIfDifferent(_s._challengeBestScore, v)) {
        changed(false);
        checkAchievement();
        submitAllLeaderboards();
    }
    save();
}

void PlayerInfo::setWin(int v)
{
    if (v > _s._winCount) {
        _s._winCount = v;
        changed(true);
        checkAchievement();
        submitAllLeaderboards();
    }
    save();
}

void PlayerInfo::setDraw(int v)
{
    if (v > _s._drawCount) {
        _s._drawCount = v;
        changed(true);
    }
    save();
}

void PlayerInfo::setLose(int v)
{
    if (v > _s._loseCount) {
        _s._loseCount = v;
        changed(true);
    }
    save();
}

void PlayerInfo::setIsBgm(bool v)
{
    if (assignIfDifferent(_s._isBgm, v))
        changed(false);
    bgmDelegate.invoke(v);
    save();
}

void PlayerInfo::setIsEffect(bool v)
{
    if (assignIfDifferent(_s._isEffect, v))
        changed(false);
    // The effects switch drives the same mute as the music: the sound player decides from the last call.
    bgmDelegate.invoke(v);
    save();
}

void PlayerInfo::setIsFirstTime(bool v)
{
    if (_s._isFirstTime && !v) {
        _s._isFirstTime = false;
        changed(false);
    }
    save();
}

void PlayerInfo::setIsFirstTwoPlay(bool v)
{
    if (!_s._isFirstTwoPlay && v) {
        _s._isFirstTwoPlay = true;
        changed(false);
    }
    save();
}

void PlayerInfo::setIsAgreeInfo(bool v)
{
    if (!_s._isAgreeInfo && v) {
        _s._isAgreeInfo = true;
        changed(false);
    }
    save();
}

void PlayerInfo::setReviewVisibleCount(int v)
{
    if (v < 0)
        v = 0;
    if (v < _s._reviewVisibleCount) {
        _s._reviewVisibleCount = v;
        changed(false);
    }
    save();
}

void PlayerInfo::setMultiEventLimitTime(std::int64_t v)
{
    if (assignIfDifferent(_s._multiEventLimitTime, v))
        changed(false);
    save();
}

std::string PlayerInfo::userUUID()
{
    if (_s._uuid.empty())
        setUserUUID(Adapter::Instance().getUUID());
    if (_s._uuid.size() >= 13)
        return _s._uuid.substr(_s._uuid.size() - 12);
    return _s._uuid;
}

void PlayerInfo::setUserUUID(const std::string& v)
{
    if (assignIfDifferent(_s._uuid, v))
        changed(false);
    save();
}

void PlayerInfo::setAttendanceDay(int v)
{
    if (v > _s._attendanceDay) {
        _s._attendanceDay = v;
        changed(false);
    }
    save();
}

void PlayerInfo::setReward(int v)
{
    if (assignIfDifferent(_s._reward, v))
        changed(false);
    save();
}

void PlayerInfo::setIsFirebaseStorageLoad(bool v)
{
    if (!v)
        return;
    _s._isFirebaseStorageLoad = true;
    changed(true);
}

bool* PlayerInfo::achievementFlag(std::string_view key)
{
    struct Entry {
        const char* key;
        bool Saved::*flag;
    };
    static const Entry table[] = {
        {KEY_ACHI_STAR_10, &Saved::_achi_star_10},
        {KEY_ACHI_STAR_50, &Saved::_achi_star_50},
        {KEY_ACHI_STAR_100, &Saved::_achi_star_100},
        {KEY_ACHI_STAR_1000, &Saved::_achi_star_1000},
        {KEY_ACHI_CHALLENGE_CAN_100, &Saved::_achi_challenge_can_100},
        {KEY_ACHI_MULTI_WIN_1, &Saved::_achi_multi_win_1},
        {KEY_ACHI_MULTI_WIN_10, &Saved::_achi_multi_win_10},
        {KEY_ACHI_MULTI_WIN_100, &Saved::_achi_multi_win_100},
        {KEY_ACHI_MULTI_WIN_1000, &Saved::_achi_multi_win_1000},
        {KEY_ACHI_TWO_PLAY, &Saved::_achi_two_play},
    };
    for (const auto& e : table) {
        if (key == e.key)
            return &(_s.*e.flag);
    }
    return nullptr;
}

bool PlayerInfo::achievement(std::string_view key) const
{
    bool* flag = const_cast<PlayerInfo*>(this)->achievementFlag(key);
    return flag && *flag;
}

void PlayerInfo::setAchievement(std::string_view key, bool v)
{
    bool* flag = achievementFlag(key);
    if (!flag)
        return;
    if (!*flag && v) {
        *flag = true;
        changed(false);
    }
    save();
}

// Every check repeats the reports whose conditions hold: nothing raises the flags, and the game
// services ignore an achievement unlocked twice.
void PlayerInfo::checkAchievement()
{
    Adapter& a = Adapter::Instance();
    const int stars = totalStar();
    const auto unlock = [&](bool condition, bool granted, const std::string& id) {
        if (condition && !granted)
            a.send(MESSAGE::ACHI_UNLOCK, id);
    };
    unlock(stars >= 10, _s._achi_star_10, Def::ACHI_STAR_10());
    unlock(stars >= 50, _s._achi_star_50, Def::ACHI_STAR_50());
    unlock(stars >= 100, _s._achi_star_100, Def::ACHI_STAR_100());
    unlock(stars >= 1000, _s._achi_star_1000, Def::ACHI_STAR_1000());
    unlock(_s._challengeBestScore >= 100, _s._achi_challenge_can_100, Def::ACHI_CHALLENGE_CAN_100());
    unlock(_s._winCount >= 1, _s._achi_multi_win_1, Def::ACHI_MULTI_WIN_1());
    unlock(_s._winCount >= 10, _s._achi_multi_win_10, Def::ACHI_MULTI_WIN_10());
    unlock(_s._winCount >= 100, _s._achi_multi_win_100, Def::ACHI_MULTI_WIN_100());
    if (!_s._achi_multi_win_1000)
        a.send(MESSAGE::ACHI_STEP, Def::ACHI_MULTI_WIN_1000(), _s._winCount);
    unlock(_s._isFirstTwoPlay, _s._achi_two_play, Def::ACHI_TWO_PLAY());
}

void PlayerInfo::submitAllLeaderboards()
{
    Adapter& a = Adapter::Instance();
    a.send(MESSAGE::LEADER_UPLOAD, Def::LEADER_STAR(), totalStar());
    a.send(MESSAGE::LEADER_UPLOAD, Def::LEADER_CHALLENGE(), _s._challengeBestScore);
    a.send(MESSAGE::LEADER_UPLOAD, Def::LEADER_GOLD(), _s._gold);
    a.send(MESSAGE::LEADER_UPLOAD, Def::LEADER_MULTI(), _s._winCount);
}

// ---- the save text ----------------------------------------------------------------------------

namespace {

std::string joinFlags(const std::array<bool, PlayerInfo::BALL_COUNT>& flags)
{
    std::string out;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (i)
            out += '|';
        out += flags[i] ? '1' : '0';
    }
    return out;
}

std::string joinInts(const std::vector<int>& values)
{
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += '|';
        out += std::to_string(values[i]);
    }
    return out;
}

} // namespace

std::string PlayerInfo::getJsonSaveData()
{
    // Taken first: making a missing id saves the profile itself.
    const std::string shortId = userUUID();
    ++_s._saveVersion;
    data[KEY_SAVE_VERSION] = _s._saveVersion;
    data[KEY_USER_AGREE] = _s._isAgreeInfo;
    data[KEY_BGM] = _s._isBgm;
    data[KEY_EFFECT] = _s._isEffect;
    data[KEY_DIAMOND] = _s._diamond;
    data[KEY_GOLD] = _s._gold;
    data[KEY_UUID] = shortId;
    data[KEY_REWARD] = _s._reward;
    data[KEY_EQUIP_BALL] = _s._equipBall;
    data[KEY_OWNED_BALL] = joinFlags(_s._ownedBall);
    data[KEY_FIRST_TIME] = _s._isFirstTime;
    data[KEY_FIRST_TWO_PLAY] = _s._isFirstTwoPlay;
    data[KEY_REVIEW_VISIBLE_COUNT] = _s._reviewVisibleCount;
    data[KEY_ATTENDANCE_DAY] = _s._attendanceDay;
    data[KEY_FIREBASE_STORAGE_LOAD] = _s._isFirebaseStorageLoad;
    data[KEY_ITEM_FIREBALL] = _s._itemFireball;
    data[KEY_ITEM_FREEZE] = _s._itemFreeze;
    data[KEY_ITEM_FIREBALL_FREE] = _s._itemFireballFree;
    data[KEY_ITEM_FREEZE_FREE] = _s._itemFreezeFree;
    data[KEY_ITEM_CONTINUE_FREE] = _s._itemContinueFree;
    data[KEY_CLEAR_LEVEL] = _s._clearLevel;
    data[KEY_CLEAR_GRADE] = joinInts(_s._clearGrade);
    data[KEY_CHALLENGE_BEST] = _s._challengeBestScore;
    data[KEY_WIN] = _s._winCount;
    data[KEY_DRAW] = _s._drawCount;
    data[KEY_LOSE] = _s._loseCount;
    data[KEY_ACHI_STAR_10] = _s._achi_star_10;
    data[KEY_ACHI_STAR_50] = _s._achi_star_50;
    data[KEY_ACHI_STAR_100] = _s._achi_star_100;
    data[KEY_ACHI_STAR_1000] = _s._achi_star_1000;
    data[KEY_ACHI_CHALLENGE_CAN_100] = _s._achi_challenge_can_100;
    data[KEY_ACHI_MULTI_WIN_1] = _s._achi_multi_win_1;
    data[KEY_ACHI_MULTI_WIN_10] = _s._achi_multi_win_10;
    data[KEY_ACHI_MULTI_WIN_100] = _s._achi_multi_win_100;
    data[KEY_ACHI_MULTI_WIN_1000] = _s._achi_multi_win_1000;
    data[KEY_ACHI_TWO_PLAY] = _s._achi_two_play;
    data[KEY_MULTI_EVENT_LIMIT_TIME] = _s._multiEventLimitTime;
    return data.dump();
}

namespace {

struct Reader {
    const Json& j;
    std::string* reason;
    bool ok = true;

    bool fail(const std::string& why)
    {
        if (ok && reason)
            *reason = why;
        ok = false;
        return false;
    }

    const Json* find(const char* key)
    {
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }

    void integer(const char* key, int& out, int fallback)
    {
        out = fallback;
        const Json* v = find(key);
        if (!v)
            return;
        std::int64_t wide = 0;
        if (v->is_number_unsigned() && v->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX))
            wide = static_cast<std::int64_t>(v->get<std::uint64_t>());
        else if (v->is_number_integer() && !v->is_number_unsigned())
            wide = v->get<std::int64_t>();
        else {
            fail(std::string("\"") + key + "\" is not a whole number");
            return;
        }
        if (wide < INT_MIN || wide > INT_MAX) {
            fail(std::string("\"") + key + "\" does not fit 32 bits");
            return;
        }
        out = static_cast<int>(wide);
    }

    void integer64(const char* key, std::int64_t& out, std::int64_t fallback)
    {
        out = fallback;
        const Json* v = find(key);
        if (!v)
            return;
        if (v->is_number_unsigned() && v->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX))
            out = static_cast<std::int64_t>(v->get<std::uint64_t>());
        else if (v->is_number_integer() && !v->is_number_unsigned())
            out = v->get<std::int64_t>();
        else
            fail(std::string("\"") + key + "\" is not a 64-bit whole number");
    }

    void flag(const char* key, bool& out, bool fallback)
    {
        out = fallback;
        const Json* v = find(key);
        if (!v)
            return;
        if (!v->is_boolean()) {
            fail(std::string("\"") + key + "\" is not true or false");
            return;
        }
        out = v->get<bool>();
    }

    void text(const char* key, std::string& out)
    {
        out.clear();
        const Json* v = find(key);
        if (!v)
            return;
        if (!v->is_string()) {
            fail(std::string("\"") + key + "\" is not a string");
            return;
        }
        out = v->get<std::string>();
    }

    // "1|0|3": every part a decimal number; an empty text is an empty list.
    bool parts(const char* key, std::vector<int>& out)
    {
        out.clear();
        std::string s;
        text(key, s);
        if (!ok || s.empty())
            return ok;
        std::size_t start = 0;
        while (true) {
            const std::size_t bar = s.find('|', start);
            const std::string_view part(s.data() + start, (bar == std::string::npos ? s.size() : bar) - start);
            int value = 0;
            const char* first = part.data();
            const char* last = part.data() + part.size();
            auto [ptr, ec] = std::from_chars(first, last, value);
            if (part.empty() || ec != std::errc() || ptr != last)
                return fail(std::string("\"") + key + "\" holds a part that is not a decimal number");
            out.push_back(value);
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        return true;
    }
};

} // namespace

bool PlayerInfo::readSaved(const std::string& json, Saved& out, std::string* reason)
{
    const Json j = Json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (reason)
            *reason = "the text is not a JSON object";
        return false;
    }
    Reader r{j, reason};
    Saved s;
    r.integer(KEY_SAVE_VERSION, s._saveVersion, 0);
    r.flag(KEY_USER_AGREE, s._isAgreeInfo, false);
    r.flag(KEY_BGM, s._isBgm, true);
    r.flag(KEY_EFFECT, s._isEffect, true);
    r.integer(KEY_DIAMOND, s._diamond, 180);
    r.integer(KEY_GOLD, s._gold, 5000);
    r.text(KEY_UUID, s._uuid);
    r.integer(KEY_REWARD, s._reward, -1);
    r.integer(KEY_EQUIP_BALL, s._equipBall, 0);
    std::vector<int> owned;
    r.parts(KEY_OWNED_BALL, owned);
    for (std::size_t i = 0; i < s._ownedBall.size(); ++i)
        s._ownedBall[i] = i < owned.size() && owned[i] == 1;
    s._ownedBall[0] = true;
    r.flag(KEY_FIRST_TIME, s._isFirstTime, true);
    r.flag(KEY_FIRST_TWO_PLAY, s._isFirstTwoPlay, false);
    r.integer(KEY_REVIEW_VISIBLE_COUNT, s._reviewVisibleCount, 2);
    r.integer(KEY_ATTENDANCE_DAY, s._attendanceDay, 0);
    r.flag(KEY_FIREBASE_STORAGE_LOAD, s._isFirebaseStorageLoad, false);
    r.integer(KEY_ITEM_FIREBALL, s._itemFireball, 0);
    r.integer(KEY_ITEM_FREEZE, s._itemFreeze, 0);
    r.integer(KEY_ITEM_FIREBALL_FREE, s._itemFireballFree, 2);
    r.integer(KEY_ITEM_FREEZE_FREE, s._itemFreezeFree, 2);
    r.integer(KEY_ITEM_CONTINUE_FREE, s._itemContinueFree, 2);
    r.integer(KEY_CLEAR_LEVEL, s._clearLevel, 0);
    std::vector<int> grades;
    r.parts(KEY_CLEAR_GRADE, grades);
    for (std::size_t i = 0; i < s._clearGrade.size(); ++i)
        s._clearGrade[i] = i < grades.size() ? grades[i] : 0;
    r.integer(KEY_CHALLENGE_BEST, s._challengeBestScore, 0);
    r.integer(KEY_WIN, s._winCount, 0);
    r.integer(KEY_DRAW, s._drawCount, 0);
    r.integer(KEY_LOSE, s._loseCount, 0);
    r.flag(KEY_ACHI_STAR_10, s._achi_star_10, false);
    r.flag(KEY_ACHI_STAR_50, s._achi_star_50, false);
    r.flag(KEY_ACHI_STAR_100, s._achi_star_100, false);
    r.flag(KEY_ACHI_STAR_1000, s._achi_star_1000, false);
    r.flag(KEY_ACHI_CHALLENGE_CAN_100, s._achi_challenge_can_100, false);
    r.flag(KEY_ACHI_MULTI_WIN_1, s._achi_multi_win_1, false);
    r.flag(KEY_ACHI_MULTI_WIN_10, s._achi_multi_win_10, false);
    r.flag(KEY_ACHI_MULTI_WIN_100, s._achi_multi_win_100, false);
    r.flag(KEY_ACHI_MULTI_WIN_1000, s._achi_multi_win_1000, false);
    r.flag(KEY_ACHI_TWO_PLAY, s._achi_two_play, false);
    r.integer64(KEY_MULTI_EVENT_LIMIT_TIME, s._multiEventLimitTime, 0);
    if (!r.ok)
        return false;
    out = std::move(s);
    return true;
}

bool PlayerInfo::jsonParse(const std::string& json)
{
    if (json.empty())
        return false;
    Saved incoming;
    std::string reason;
    if (!readSaved(json, incoming, &reason)) {
        engine::Log::warn("profile text rejected: ", reason);
        return false;
    }
    // An older text never replaces a newer profile; an equal one does.
    if (incoming._saveVersion < _s._saveVersion)
        return false;
    _s = std::move(incoming);
    bgmDelegate.invoke(_s._isBgm);
    diamondDelegate.invoke(_s._diamond);
    goldDelegate.invoke(_s._gold);
    return true;
}

// ---- the file ----------------------------------------------------------------------------------

std::vector<std::uint8_t> PlayerInfo::encodeSaveFile(const std::string& text)
{
    std::vector<std::uint8_t> out(4 + text.size() + 8);
    const auto n = static_cast<std::int32_t>(text.size());
    std::int64_t sum = 0;
    for (unsigned char c : text)
        sum += c;
    for (int i = 0; i < 4; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(n) >> (8 * i)) & 0xFF);
    std::memcpy(out.data() + 4, text.data(), text.size());
    for (int i = 0; i < 8; ++i)
        out[4 + text.size() + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>((static_cast<std::uint64_t>(sum) >> (8 * i)) & 0xFF);
    return out;
}

std::optional<std::string> PlayerInfo::decodeSaveFile(const std::vector<std::uint8_t>& bytes, std::string* reason)
{
    auto fail = [&](const char* why) -> std::optional<std::string> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (bytes.size() < 4)
        return fail("the file is shorter than its length field");
    std::uint32_t raw = 0;
    for (int i = 0; i < 4; ++i)
        raw |= static_cast<std::uint32_t>(bytes[static_cast<std::size_t>(i)]) << (8 * i);
    const auto n = static_cast<std::int32_t>(raw);
    if (n < 0)
        return fail("the text length is negative");
    if (bytes.size() < 12 + static_cast<std::uint64_t>(n))
        return fail("the file is shorter than its text and byte sum");
    std::int64_t sum = 0;
    for (std::size_t i = 4; i < 4 + static_cast<std::size_t>(n); ++i)
        sum += bytes[i];
    std::uint64_t stored = 0;
    for (int i = 0; i < 8; ++i)
        stored |= static_cast<std::uint64_t>(bytes[4 + static_cast<std::size_t>(n) + static_cast<std::size_t>(i)])
                  << (8 * i);
    if (static_cast<std::int64_t>(stored) != sum)
        return fail("the byte sum does not match the text");
    return std::string(bytes.begin() + 4, bytes.begin() + 4 + n);
}

std::string PlayerInfo::savePath()
{
    if (_savePath.empty())
        _savePath = engine::Application::persistentDataPath() + Def::SAVE_DATA;
    return _savePath;
}

void PlayerInfo::save()
{
    if (!_isDirty)
        return;
    const std::string text = getJsonSaveData();
    const std::string path = savePath();
    engine::Files::makeDirectories(std::filesystem::path(path).parent_path().string());
    // Written beside the old file and renamed over it: a crash mid-write keeps the old profile.
    if (!engine::Files::writeAtomic(path, encodeSaveFile(text)))
        engine::Log::error("the profile could not be saved");
    saveCloud(text);
}

void PlayerInfo::load()
{
    auto bytes = engine::Files::read(savePath());
    if (!bytes)
        return;
    std::string reason;
    auto text = decodeSaveFile(*bytes, &reason);
    if (!text) {
        engine::Log::warn("profile file ignored: ", reason);
        return;
    }
    jsonParse(*text);
}

void PlayerInfo::saveCloud(const std::string& jsonData)
{
    if (!_isCloud)
        return;
    _isCloud = false;
    const std::string text = jsonData.empty() ? getJsonSaveData() : jsonData;
    Adapter::Instance().send(MESSAGE::SAVE_SAVEDGAME, text);
}

void PlayerInfo::saveCloudForce()
{
    _isCloud = true;
    saveCloud("");
}
