/*
 * Holds the player's progress in one Saved record and moves it between memory, the save file and
 * the cloud. A setter checks the new value against the field's rule, marks the profile changed and
 * calls save(), which writes the whole record as text and passes the same text on for upload if a
 * cloud field changed. The record... methods change memory without saving, so that applyResult can
 * book a whole game in one write. Texts coming back in, from the file or the cloud, replace the
 * record only if their save version is not older.
 */
#include "profile/PlayerInfo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "services/Def.h"
#include "engine/object/Singleton.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/SaveBatch.h"
#include "engine/platform/Log.h"
#include "profile/Achievements.h"
#include "profile/ProfileFile.h"
#include "profile/ProfileText.h"
#include "services/Adapter.h"

PlayerInfo& PlayerInfo::Instance() { return engine::singleton<PlayerInfo>(); }

namespace {
// Interstitials stay away while the store-review prompt has not been offered yet.
const bool holdsInterstitials = [] {
    // Registration runs during static initialisation and hands over a lambda, so the profile is
    // reached through Instance() only when the hold is asked for.
    Adapter::setInterstitialHold([] { return PlayerInfo::Instance().reviewVisibleCount() == 2; });
    return true;
}();
} // namespace

void PlayerInfo::awake()
{
    // A second profile (a scene that carries one) gives way to the first.
    for (PlayerInfo* other : engine::findObjectsOfType<PlayerInfo>(true)) {
        // A profile already waiting for destruction does not count as the first one; otherwise
        // this one would give way to an object about to vanish.
        if (other != this && !other->gameObject().isDestroyPending()) {
            engine::destroy(&gameObject());
            return;
        }
    }
    gameObject().setDontDestroyOnLoad();
}

// Both marks only go up here: a later change to a local field passes false and must not cancel an
// upload that an earlier cloud field asked for.
void PlayerInfo::changed(bool cloud)
{
    _isDirty = true;
    if (cloud)
        _isCloud = true;
}

// ---- setters ---------------------------------------------------------------------------------

namespace {

// Decides whether a field accepts a value. With RAISE, a stored 12 refuses 9 and accepts 13; ANY
// and OWN fall out of the switch and accept whatever differs. An equal value is refused under
// every rule, so it never marks the profile changed.
template <class T>
bool takes(profile::Rule rule, const T& now, const T& value)
{
    using profile::Rule;
    switch (rule) {
    case Rule::RAISE:
        return value > now;
    case Rule::LOWER:
        return value < now;
    case Rule::ONLY_ON:
        return value && !now;
    case Rule::ONLY_OFF:
        return !value && now;
    case Rule::ANY:
    case Rule::OWN:
        break;
    }
    return value != now;
}

template <class T>
bool takeField(PlayerInfo::Saved& s, T PlayerInfo::Saved::*member, T value, bool& cloud)
{
    // The field table supplies both the rule and the cloud mark, so a member missing from it
    // cannot be set this way. The caller's cloud flag is written only once the value is accepted.
    const profile::Field* f = profile::fieldOf(member);
    if (!f || !takes(f->rule, s.*member, value))
        return false;
    s.*member = value;
    cloud = f->cloud;
    return true;
}

} // namespace

// The common way in for single-value fields: true means the value was stored and the profile
// marked, which callers use to decide whether to notify. It does not save.
template <class T>
bool PlayerInfo::take(T Saved::*field, T value)
{
    bool cloud = false;
    if (!takeField(_s, field, value, cloud))
        return false;
    changed(cloud);
    return true;
}

void PlayerInfo::setDiamond(int value)
{
    take(&Saved::_diamond, value);
    diamondDelegate.invoke(value);
    save();
}

void PlayerInfo::setDiamondWithoutDelegate(int value)
{
    take(&Saved::_diamond, value);
    save();
}

// Accepts 1 to 64 letters, digits, dots, underscores and hyphens. Keeping '|' out matters most,
// since that character separates the ids in the stored list.
bool PlayerInfo::isOrderId(std::string_view id)
{
    if (id.empty() || id.size() > 64)
        return false;
    for (const char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

bool PlayerInfo::isInappOrderCredited(std::string_view id) const
{
    std::string_view list = _s._inappOrders;
    while (!list.empty()) {
        // Whole entries are compared, so "12" is not found in "123|45". For the last entry find
        // gives npos, and substr then takes all that remains.
        const std::size_t bar = list.find('|');
        if (list.substr(0, bar) == id)
            return true;
        if (bar == std::string_view::npos)
            break;
        list.remove_prefix(bar + 1);
    }
    return false;
}

bool PlayerInfo::creditInappOrder(std::string_view id, int diamonds)
{
    // A malformed id and one already in the list both end here, before anything changes, so
    // repeating an order cannot add its diamonds twice.
    if (!isOrderId(id) || isInappOrderCredited(id))
        return false;
    std::string list = _s._inappOrders.empty() ? std::string(id) : _s._inappOrders + "|" + std::string(id);
    // Only the newest are kept: a store answers again soon after, not after dozens of purchases.
    for (int n = static_cast<int>(std::count(list.begin(), list.end(), '|')) + 1; n > INAPP_ORDERS_KEPT; --n)
        list.erase(0, list.find('|') + 1);
    _s._inappOrders = std::move(list);
    // Marked directly because the list bypasses take(); the id is therefore saved even when the
    // diamonds leave the balance as it was.
    changed(profile::fieldOf(&Saved::_inappOrders)->cloud);
    take(&Saved::_diamond, _s._diamond + diamonds);
    // The credit and the id land in the same write, so no crash can leave one without the other.
    save();
    diamondDelegate.invoke(_s._diamond);
    return true;
}

void PlayerInfo::setGold(int value)
{
    recordGold(value);
    save();
}

void PlayerInfo::recordGold(int value)
{
    // Marked changed when the given value differs, even where the stored one ends up the same.
    if (value != _s._gold)
        changed(profile::fieldOf(&Saved::_gold)->cloud);
    _s._gold = value < 0 ? 0 : value;
    // Listeners get the stored amount, not the argument: a call with -50 reports 0. They and the
    // leaderboards are told on every call, changed or not.
    goldDelegate.invoke(_s._gold);
    submitAllLeaderboards();
}

// In this group save() runs even when the rule refuses the value, so a change recorded earlier
// without a save is still written.
void PlayerInfo::setItemFireball(int v) { take(&Saved::_itemFireball, v); save(); }
void PlayerInfo::setItemFreeze(int v) { take(&Saved::_itemFreeze, v); save(); }
void PlayerInfo::setItemFireballFree(int v) { take(&Saved::_itemFireballFree, v); save(); }
void PlayerInfo::setItemFreezeFree(int v) { take(&Saved::_itemFreezeFree, v); save(); }
void PlayerInfo::setItemContinueFree(int v) { take(&Saved::_itemContinueFree, v); save(); }
void PlayerInfo::setDraw(int v) { take(&Saved::_drawCount, v); save(); }
void PlayerInfo::setLose(int v) { take(&Saved::_loseCount, v); save(); }
void PlayerInfo::setIsFirstTime(bool v) { take(&Saved::_isFirstTime, v); save(); }
void PlayerInfo::setIsFirstTwoPlay(bool v) { take(&Saved::_isFirstTwoPlay, v); save(); }
void PlayerInfo::setIsAgreeInfo(bool v) { take(&Saved::_isAgreeInfo, v); save(); }
void PlayerInfo::setReviewVisibleCount(int v) { take(&Saved::_reviewVisibleCount, v < 0 ? 0 : v); save(); }
void PlayerInfo::setMultiEventLimitTime(std::int64_t v) { take(&Saved::_multiEventLimitTime, v); save(); }
void PlayerInfo::setAttendanceDay(int v) { take(&Saved::_attendanceDay, v); save(); }
void PlayerInfo::setReward(int v) { take(&Saved::_reward, v); save(); }

// The choice changes in memory and is announced at once, but it is neither marked nor written
// here; the next write of the record carries it, and saveNow() can bring that about.
void PlayerInfo::setEquipBall(int v)
{
    _s._equipBall = v;
    ballChange.invoke(v);
}

void PlayerInfo::saveNow()
{
    // Marks the profile unconditionally so that save() does not turn back for lack of a change;
    // false means this call adds no request for a cloud upload.
    changed(false);
    save();
}

bool PlayerInfo::isOwnedBall(int index) const
{
    // Ball 0 counts as owned whatever the stored flags say.
    if (index == 0)
        return true;
    return index > 0 && index < BALL_COUNT && _s._ownedBall[static_cast<std::size_t>(index)];
}

void PlayerInfo::setOwnedBall(int index)
{
    if (index >= 0 && index < BALL_COUNT && !_s._ownedBall[static_cast<std::size_t>(index)]) {
        _s._ownedBall[static_cast<std::size_t>(index)] = true;
        changed(profile::fieldOf(&Saved::_ownedBall)->cloud);
        // Sends the equipped ball, not the one just gained: the listeners are told that the set of
        // balls changed, while the choice stays the same.
        ballChange.invoke(_s._equipBall);
    }
    save();
}

void PlayerInfo::setClearLevel(int v)
{
    recordClearLevel(v);
    save();
}

void PlayerInfo::recordClearLevel(int v)
{
    // A level the field's rule refuses, such as the one already stored, reaches neither the
    // leaderboards nor the listeners.
    if (take(&Saved::_clearLevel, v)) {
        submitAllLeaderboards();
        clearLevelDelegate.invoke();
    }
}

int PlayerInfo::getClearGrade(int stage) const
{
    // Stages count from 1 and the array from 0, so stage 1 sits in slot 0; a stage outside the
    // range reads as grade 0.
    if (stage < 1 || stage > STAGE_COUNT)
        return 0;
    return _s._clearGrade[static_cast<std::size_t>(stage - 1)];
}

void PlayerInfo::setClearGrade(int stage, int grade)
{
    if (stage < 1 || stage > STAGE_COUNT)
        return;
    recordClearGrade(stage, grade);
    save();
}

void PlayerInfo::recordClearGrade(int stage, int grade)
{
    if (stage < 1 || stage > STAGE_COUNT)
        return;
    int& stored = _s._clearGrade[static_cast<std::size_t>(stage - 1)];
    // Only a better grade is kept: replaying a three-star stage for one star changes nothing and
    // reports nothing.
    if (grade > stored) {
        stored = grade;
        changed(profile::fieldOf(&Saved::_clearGrade)->cloud);
        checkAchievement();
        submitAllLeaderboards();
    }
}

namespace {
// The grades of "name=3|other=1" in order.
std::vector<std::pair<std::string, int>> customGrades(const std::string& text)
{
    std::vector<std::pair<std::string, int>> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('|', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string entry = text.substr(at, end - at);
        const std::size_t eq = entry.rfind('=');
        // An entry needs a name, then '=' and exactly one digit from 0 to 3 at its end.
        // "a=3|b=12|c=1" therefore gives a with 3 and c with 1, and b is passed over.
        if (eq != std::string::npos && eq > 0 && eq + 2 == entry.size() && entry[eq + 1] >= '0' && entry[eq + 1] <= '3')
            out.emplace_back(entry.substr(0, eq), entry[eq + 1] - '0');
        at = end + 1;
    }
    return out;
}
} // namespace

int PlayerInfo::customStars(const std::string& name) const
{
    for (const auto& [n, stars] : customGrades(_s._customStars))
        if (n == name)
            return stars;
    return 0;
}

void PlayerInfo::setCustomStars(const std::string& name, int stars)
{
    recordCustomStars(name, stars);
    save();
}

void PlayerInfo::recordCustomStars(const std::string& name, int stars)
{
    // The names are the levels' own: letters, digits, '_' and '-', never a separator.
    if (name.empty() || name.find_first_of("=|") != std::string::npos || stars < 1 || stars > 3)
        return;
    // The text is unpacked, changed and written out again as a whole, so entries customGrades()
    // passes over disappear at the next accepted change.
    auto grades = customGrades(_s._customStars);
    bool found = false;
    for (auto& [n, kept] : grades) {
        if (n != name)
            continue;
        found = true;
        if (stars <= kept)
            return;
        kept = stars;
    }
    if (!found) {
        // The limit stops new names only; a level already in the list can still improve its grade
        // when the list is full.
        if (grades.size() >= MAX_CUSTOM_LEVELS)
            return;
        grades.emplace_back(name, stars);
    }
    std::string text;
    for (const auto& [n, kept] : grades)
        text += (text.empty() ? "" : "|") + n + "=" + std::to_string(kept);
    _s._customStars = std::move(text);
    changed(profile::fieldOf(&Saved::_customStars)->cloud);
}

int PlayerInfo::totalStar() const
{
    int total = 0;
    // A stored grade above 3 counts as 3 here, though getClearGrade() returns it as stored.
    for (int g : _s._clearGrade)
        total += g > 3 ? 3 : g;
    return total;
}

void PlayerInfo::setChallengeBestScore(int v)
{
    recordChallengeBestScore(v);
    save();
}

void PlayerInfo::recordChallengeBestScore(int v)
{
    if (take(&Saved::_challengeBestScore, v)) {
        checkAchievement();
        submitAllLeaderboards();
    }
}

void PlayerInfo::setWin(int v)
{
    recordWin(v);
    save();
}

void PlayerInfo::recordWin(int v)
{
    if (take(&Saved::_winCount, v)) {
        checkAchievement();
        submitAllLeaderboards();
    }
}

// With two or more showings left, 10 stars are enough; with one left it takes 20, and with none
// the prompt is never wanted.
bool PlayerInfo::wantsReview(int count, int total) { return (count >= 2 && total > 9) || (count >= 1 && total >= 20); }

// Books a finished game through the record... methods and saves once at the end. Endings that
// settle nothing return before the save, and the result is true only when this game earned the
// review prompt.
bool PlayerInfo::applyResult(const GameResult& r)
{
    bool askReview = false;
    switch (r.mode) {
    case GameResult::STAGE:
        if (!r.cleared)
            return false;
        // A player's level keeps its grade by its name; the ladder and the purse are not its.
        if (!r.custom.empty()) {
            recordCustomStars(r.custom, r.stars);
            break;
        }
        // The grade must be recorded before totalStar() is read below: with 8 stars and two
        // showings left, a first three-star clear makes 11, so the prompt is due and one showing
        // remains.
        recordClearLevel(r.level);
        recordClearGrade(r.level, r.stars);
        recordGold(_s._gold + r.reward);
        // The prompt is earned by the grade just recorded; each showing spends one of its count.
        if (wantsReview(_s._reviewVisibleCount, totalStar())) {
            take(&Saved::_reviewVisibleCount, std::max(0, _s._reviewVisibleCount - 1));
            askReview = true;
        }
        break;
    case GameResult::CHALLENGE:
        // A cleared round leaves the challenge running, so score and gold are booked only once it
        // is lost for good.
        if (r.ending != GameResult::GAME_OVER)
            return false;
        if (_s._challengeBestScore < r.score)
            recordChallengeBestScore(r.score);
        recordGold(_s._gold + r.reward);
        break;
    case GameResult::MULTI:
        if (r.ending != GameResult::MATCH_OVER)
            return false;
        // The sign of isWin decides: positive is a win, negative a loss, zero a draw. The gold
        // test further down also lets a draw pay out, but never a loss.
        if (r.isWin > 0)
            recordWin(_s._winCount + 1);
        else if (r.isWin < 0)
            take(&Saved::_loseCount, _s._loseCount + 1);
        else
            take(&Saved::_drawCount, _s._drawCount + 1);
        if (r.isWin >= 0 && r.reward > 0)
            recordGold(_s._gold + r.reward);
        break;
    // Other modes, two-player games among them, leave no trace in the profile.
    default:
        return false;
    }
    save();
    return askReview;
}

void PlayerInfo::setIsBgm(bool v)
{
    take(&Saved::_isBgm, v);
    bgmDelegate.invoke(v);
    save();
}

void PlayerInfo::setIsEffect(bool v)
{
    take(&Saved::_isEffect, v);
    // The effects switch drives the same mute as the music: the sound player decides from the last call.
    bgmDelegate.invoke(v);
    save();
}

// Returns a short form of the id, its last 12 characters, or all of it when it is no longer than
// that. The first call without a stored id fetches one from the Adapter and saves it.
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
    if (v != _s._uuid) {
        _s._uuid = v;
        changed(profile::fieldOf(&Saved::_uuid)->cloud);
    }
    save();
}

void PlayerInfo::setIsCloudCopyLoaded(bool v)
{
    // The flag goes one way: once the cloud copy has been dealt with, passing false does not undo
    // it.
    if (!v)
        return;
    _s._isCloudCopyLoaded = true;
    changed(profile::fieldOf(&Saved::_isCloudCopyLoaded)->cloud);
}

namespace {

// One of the ten achievement flags, by key.
bool PlayerInfo::Saved::* achievementMember(std::string_view key)
{
    // The prefix keeps the profile's other switches out of reach by key, and get_if then skips any
    // field that is not a bool. An unknown key gives a null member, which both callers check
    // before use.
    if (!key.starts_with("achi_"))
        return nullptr;
    for (const profile::Field& f : profile::fields()) {
        if (key == f.key)
            if (auto* m = std::get_if<bool PlayerInfo::Saved::*>(&f.member))
                return *m;
    }
    return nullptr;
}

} // namespace

bool PlayerInfo::achievement(std::string_view key) const
{
    const auto member = achievementMember(key);
    return member && _s.*member;
}

void PlayerInfo::setAchievement(std::string_view key, bool v)
{
    const auto member = achievementMember(key);
    if (!member)
        return;
    take(member, v);
    save();
}

void PlayerInfo::checkAchievement() { Achievements::check(*this); }
void PlayerInfo::submitAllLeaderboards() { Achievements::submitLeaderboards(*this); }

// ---- the save text ----------------------------------------------------------------------------

std::string PlayerInfo::getJsonSaveData()
{
    // Taken first: making a missing id saves the profile itself.
    const std::string shortId = userUUID();
    // Each text built here gets a higher version than the one before, which is how jsonParse()
    // tells old from new. Calling this is therefore a change to the profile, not a plain read.
    ++_s._saveVersion;
    return writeSaved(_s, shortId);
}

bool PlayerInfo::jsonParse(const std::string& json)
{
    if (json.empty())
        return false;
    // Parsed into a separate record, so a rejected text leaves the current profile untouched.
    Saved incoming;
    std::string reason;
    if (!readSaved(json, incoming, &reason)) {
        engine::Log::warn("profile text rejected: ", reason);
        return false;
    }
    // An older text never replaces a newer profile; an equal one does.
    if (incoming._saveVersion < _s._saveVersion)
        return false;
    // The record is replaced whole, and the listeners are called afterwards so that they see the
    // new values.
    _s = std::move(incoming);
    bgmDelegate.invoke(_s._isBgm);
    diamondDelegate.invoke(_s._diamond);
    goldDelegate.invoke(_s._gold);
    return true;
}

bool PlayerInfo::takeCloudCopy(const std::string& json)
{
    Saved incoming;
    std::string reason;
    if (!ProfileFile::checkText(json, &incoming, &reason)) {
        engine::Log::warn("cloud copy not taken: ", reason);
        return false;
    }
    // Tested here as well as in jsonParse(), so that no backup is written for a copy that would be
    // turned down anyway.
    if (incoming._saveVersion < _s._saveVersion)
        return false;
    // The backup uses writeSaved() because getJsonSaveData() would raise the version: with both
    // sides at 7, the profile would become 8 and jsonParse() would refuse the copy. A run that
    // does not save skips the backup and still takes the copy in memory.
    if (!_holdSaves && ownsDataFolder() &&
        !engine::Files::writeAtomic(beforeCloudPath(), encodeSaveFile(writeSaved(_s)))) {
        // Without the way back the copy is not taken.
        engine::Log::warn("cloud copy not taken: cannot keep the profile as ", beforeCloudPath());
        return false;
    }
    return jsonParse(json);
}

// ---- the file ----------------------------------------------------------------------------------

std::vector<std::uint8_t> PlayerInfo::encodeSaveFile(const std::string& text) { return ProfileFile::encode(text); }

std::optional<std::string> PlayerInfo::decodeSaveFile(const std::vector<std::uint8_t>& bytes, std::string* reason)
{
    return ProfileFile::decode(bytes, reason);
}

std::string PlayerInfo::savePath()
{
    if (_savePath.empty())
        _savePath = engine::Application::persistentDataPath() + Def::SAVE_DATA;
    return _savePath;
}

// Falls back to stderr when logging is off, so that the message is not lost.
void PlayerInfo::tell(const std::string& line)
{
    if (engine::Log::enabled())
        engine::Log::warn(line);
    else
        std::fprintf(stderr, "lobtoss: %s\n", line.c_str());
}

bool PlayerInfo::ownsDataFolder()
{
    using engine::Application;
    // Only a folder reported as busy stops saving; other answers to the claim count as permission.
    // The notice is given once, though every save asks again.
    if (Application::claimPersistentData() != Application::DataClaim::BUSY)
        return true;
    if (!_toldBusy) {
        _toldBusy = true;
        tell("another Lob Toss is using " + Application::persistentDataPath() + "; this one runs without saving");
    }
    return false;
}

void PlayerInfo::save()
{
    if (!_isDirty)
        return;
    if (engine::SaveBatch::isOpen()) {
        // The deferred call runs this method from the top, so the text is built from the values
        // held at that time, not from those held now.
        engine::SaveBatch::defer(this, [this] { save(); });
        return;
    }
    if (_holdSaves || !ownsDataFolder()) {
        // Records that progress exists only in memory; nothing is encoded, and the save version
        // does not move.
        _unsaved = true;
        return;
    }
    const std::string text = getJsonSaveData();
    const std::string path = savePath();
    engine::Files::makeDirectories(std::filesystem::path(path).parent_path().string());
    // Written beside the old file and renamed over it: a crash mid-write keeps the old profile.
    errno = 0;
    if (!engine::Files::writeAtomic(path, encodeSaveFile(text))) {
        // errno was zeroed before the write, so the reason given cannot be left over from an
        // earlier call; zero means no system error was set.
        const std::string why = errno ? std::strerror(errno) : "the write failed";
        _unsaved = true;
        if (!_toldUnsaved) {
            _toldUnsaved = true;
            tell("the profile could not be saved to " + path + " (" + why + "); progress of this run is not kept");
        }
    }
    ++_fileWrites;
    saveCloud(text);
}

void PlayerInfo::load()
{
    _wasLoaded = true;
    // Claimed at start-up, so that a second game says at once that it will not save.
    const bool owner = ownsDataFolder();
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone does not pass for a
    // missing file.
    if (std::filesystem::symlink_status(savePath(), ec).type() == std::filesystem::file_type::not_found || ec)
        return;
    std::string reason;
    auto text = ProfileFile::checkFile(savePath(), nullptr, &reason);
    if (text) {
        jsonParse(*text);
        return;
    }
    // Another game owns the folder and has decided about the file; this one saves nothing anyway.
    if (!owner)
        return;
    // Never overwritten: a file this game cannot use may still be the player's progress.
    std::string why;
    // Moving the file away frees its path, so the new profile can be saved there without
    // destroying the old one.
    _keptUnreadable = ProfileFile::moveAside(savePath(), &why);
    if (!_keptUnreadable.empty()) {
        tell("the profile " + savePath() + " could not be used (" + reason + "); it is kept as " + _keptUnreadable +
             " and a new profile begins");
        return;
    }
    // With the unusable file still in place, saving is held off for the run, since a write would
    // replace it.
    _holdSaves = true;
    tell("the profile " + savePath() + " could not be used (" + reason + ") nor moved aside (" + why +
         "); this game runs without saving");
}

void PlayerInfo::saveCloud(const std::string& jsonData)
{
    if (!_isCloud)
        return;
    _isCloud = false;
    // save() passes the text it has just written, so file and cloud share a version; an empty
    // argument asks for a fresh text with the next version.
    const std::string text = jsonData.empty() ? getJsonSaveData() : jsonData;
    Adapter::Instance().send(MESSAGE::SAVE_SAVEDGAME, text);
}

void PlayerInfo::saveCloudForce()
{
    // Raises the mark itself, so an upload is requested even when no cloud field has changed and
    // no file write is due.
    _isCloud = true;
    saveCloud("");
}
