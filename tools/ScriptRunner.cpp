/*
 * Runs a text script against the game in-process: each line is matched to a table of line kinds,
 * its arguments are checked, and its handler drives the UI, the scripted input queue or the bot
 * while a headless runner steps frames. A handler returns an empty string on success and a reason
 * otherwise; the first reason ends the script. A script is either loaded and checked whole before
 * it runs, or read and run line by line from a stream. Handlers that queue input drain it before
 * they return, so the next line meets its effects.
 */
#include "tools/ScriptRunner.h"

#include "core/Ball.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/BallManager.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/InputManager.h"
#include "core/LevelLoader.h"
#include "core/ReplayPlayer.h"
#include "core/ScreenRequests.h"
#include "core/UIScreens.h"
#include "engine/Engine.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/VirtualPad.h"
#include "engine/object/SceneManager.h"
#include "engine/object/Templates.h"
#include "engine/object/World.h"
#include "engine/platform/Application.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "profile/PlayerInfo.h"
#include "ui/kit/AimOverlay.h"
#include "ui/kit/KeyFocus.h"
#include "ui/screens/UIGameFlow.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

using engine::GameObject;

namespace {

// How long `until popup` waits when its line gives no timeout, measured on the unscaled clock.
constexpr float DEFAULT_UNTIL_SECONDS = 120.0f;
// How long `throw` waits for a ball to come to rest in the rack.
constexpr float THROW_WAIT_SECONDS = 30.0f;
// The player's one finger: the scripted touches use the number a phone gives the first finger.
constexpr int FINGER = 0;

std::string inQuotes(const std::string& s) { return "'" + s + "'"; }

// The backward search stops at the first non-space found by the forward one, so a string of spaces
// alone gives an empty result instead of crossing over.
std::string trimmed(const std::string& s)
{
    // Takes an unsigned char because std::isspace is undefined for negative values, which plain
    // char can hold for non-ASCII bytes.
    const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
    auto b = std::find_if_not(s.begin(), s.end(), space);
    auto e = std::find_if_not(s.rbegin(), std::string::const_reverse_iterator(b), space).base();
    return std::string(b, e);
}

std::string joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Keeps the order of the stack, so the last name is the view on top; `seen` relies on that.
std::vector<std::string> namesOf(const std::vector<UIScreen*>& views)
{
    std::vector<std::string> out;
    for (UIScreen* v : views)
        out.push_back(v->gameObject().name());
    return out;
}

std::string stackText(const std::vector<std::string>& names) { return "[" + joined(names) + "]"; }

// True only if the whole word is a finite number: "1.5x" fails because parsing stops before the x.
// The finiteness test is needed because from_chars also accepts "inf" and "nan".
bool number(const std::string& word, double& value)
{
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && p == end && std::isfinite(value);
}

// A decimal integer that fills the whole word and fits an int. "3.0" fails at the dot, and an
// overflowing number fails through the error code and leaves `value` as it was.
bool whole(const std::string& word, int& value)
{
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && p == end;
}

// For handlers, after the kind's check has accepted the word; the parse result is therefore
// dropped. A word that is no number would read as 0 here.
double argNumber(const ScriptRunner::Line& line, std::size_t i)
{
    double v = 0.0;
    number(line.args[i], v);
    return v;
}

// Checks of arguments, before anything runs.
std::string fractions(const ScriptRunner::Line& line, std::size_t count)
{
    // Indexes the arguments without testing how many there are: `parse` has already compared the
    // count with the kind's minimum before it calls a check.
    for (std::size_t i = 0; i < count; ++i) {
        double v = 0.0;
        if (!number(line.args[i], v) || v < 0.0 || v > 1.0)
            return "a screen fraction from 0 to 1 expected, saw " + inQuotes(line.args[i]);
    }
    return {};
}

// An empty result means the word is fine. Zero makes sense for `wait` but not for a swipe's
// duration or a timeout, so the caller chooses.
std::string seconds(const std::string& word, bool zeroAllowed)
{
    double v = 0.0;
    if (!number(word, v) || v < 0.0 || (!zeroAllowed && v == 0.0) || v > 36000.0)
        return "seconds expected (up to 36000), saw " + inQuotes(word);
    return {};
}

// --- what the screen shows ---

UIScreen* top(bool popup)
{
    UIManager& ui = UIManager::Instance();
    return popup ? ui.topPopup() : ui.topScreen();
}

// An empty stack reads as "none", which lets `expect popup none` and `until popup none` work by
// the same plain name comparison as a real view.
std::string topName(bool popup)
{
    UIScreen* v = top(popup);
    return v ? v->gameObject().name() : std::string("none");
}

// Words for failure messages. The whole stack is added only if it holds more than one view, for
// example "top popup B of [A, B]".
std::string seen(bool popup)
{
    UIManager& ui = UIManager::Instance();
    const std::vector<std::string> stack = namesOf(popup ? ui.popupStack() : ui.screenStack());
    if (stack.empty())
        return popup ? "no popup open" : "no screen shown";
    return (popup ? "top popup " : "top screen ") + stack.back() + (stack.size() > 1 ? " of " + stackText(stack) : "");
}

// The active object called `name` that a press would reach: its own click handler, or the one
// of a parent. Several with one name: the one not covered at its centre.
struct Control {
    GameObject* object = nullptr;
    GameObject* owner = nullptr; // whose click handler takes the press
    glm::vec2 centre{0.0f};      // pixels, top left, y down
    GameObject* hit = nullptr;   // what the hit test finds at the centre
    GameObject* taker = nullptr; // whose click handler the hit reaches
};

// "'Background' of ShopPopup": an element and the view it belongs to.
std::string describe(GameObject* element)
{
    if (!element)
        return "nothing";
    std::string out = "'" + element->name() + "'";
    // Starts at the parent, so an element that is itself a view is not described as belonging to
    // itself. The nearest view above wins.
    for (engine::Transform* t = element->transform().parent(); t; t = t->parent()) {
        if (t->gameObject().getComponent<UIScreen>())
            return out + " of " + t->gameObject().name();
    }
    return out;
}

// The active controls inside a canvas, with what a press at each one's centre would reach; only
// those named `name` unless it is empty.
std::vector<Control> controls(const std::string& name)
{
    std::vector<Control> out;
    for (const auto& o : engine::World::get().objects()) {
        // Objects waiting to be destroyed are still in the world's list, so they are skipped along
        // with inactive ones.
        if ((!name.empty() && o->name() != name) || !o->activeInHierarchy() || o->isDestroyPending())
            continue;
        auto* rt = o->getComponent<engine::RectTransform>();
        if (!rt || !rt->canvas())
            continue;
        Control c;
        c.object = o.get();
        // With a name given, an object whose click handler sits on a parent counts too, so a
        // script can name a child of a button. Without one, only objects that carry their own
        // handler are kept, or each child of a button would be listed as a button.
        if (!engine::findHandler<engine::IPointerClickHandler>(c.object, &c.owner) || (name.empty() && c.owner != c.object))
            continue;
        // The layout runs before the rect is read, so that the centre is taken from up-to-date
        // positions rather than from those of an earlier layout.
        rt->canvas()->layout();
        const engine::PixelRect& r = rt->screenRect();
        c.centre = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        // The hit test runs at the same point a press would land on. Comparing the handler it
        // reaches with the control's own tells whether something else lies on top.
        c.hit = engine::EventSystem::current().raycast(c.centre);
        engine::findHandler<engine::IPointerClickHandler>(c.hit, &c.taker);
        out.push_back(c);
    }
    return out;
}

// Names of the buttons a press would reach now, for a script that named none of them.
std::vector<std::string> pressableNames()
{
    std::vector<std::string> names;
    for (const Control& c : controls({})) {
        // Equal handlers mean the press gets through to this control. Names are kept once, since
        // several objects may share one.
        if (c.taker == c.owner && std::find(names.begin(), names.end(), c.object->name()) == names.end())
            names.push_back(c.object->name());
    }
    return names;
}

// A finger down and up at a pixel (bottom left, y up), one frame each, as a quick tap lands.
void queueTap(glm::vec2 pixel)
{
    // Only queues the two frames; nothing happens until the caller drains the input. Down and up
    // need separate frames so that the game sees the finger held for one step before it lifts.
    engine::ScriptedInput& input = engine::ScriptedInput::get();
    input.queueFrame([pixel] { engine::Input::feedTouch(FINGER, engine::TouchPhase::BEGAN, pixel); });
    input.queueFrame([pixel] { engine::Input::feedTouch(FINGER, engine::TouchPhase::ENDED, pixel); });
}

// --- the line kinds ---

std::string doLevel(ScriptRunner& s, const ScriptRunner::Line& line)
{
    int level = 0;
    // The result can be ignored because the kind's check has already accepted a whole number from
    // 1 up.
    whole(line.args[0], level);
    // Each level or mode line replaces the bot before the new game opens, so no bot is carried
    // over from the game before.
    s.newBot();
    // The play controller's start with the in-game screen on top, as the window opens a level;
    // ready to play, past its mission popup (`stage N` is the first start that shows it).
    GameManager::Instance().displayMissionInfo = level;
    if (!UIGameFlow::openStage(level))
        return "no level " + line.args[0] + " under " + engine::Application::contentRoot();
    // Runs one frame so that the next line meets a level that has already been stepped once.
    s.runner().step();
    return {};
}

// A two-sided game on the board: two players on this device, or the bot's side against the
// computer at a level of 0 to 4.
std::string doMode(ScriptRunner& s, const ScriptRunner::Line& line)
{
    s.newBot();
    // `mode computer` without a level plays at 0. For `mode two` the value is not used.
    int level = 0;
    if (line.args.size() > 1)
        whole(line.args[1], level);
    Game* game = line.args[0] == "two" ? Game::startTwoPlayer() : Game::startComputerMatch(level);
    if (!game)
        return "the game scene cannot be opened";
    // Reached only with a game in hand: a failed start returns before the in-game screen is
    // switched to.
    UIManager::Instance().switchScreen(UIScreens::SCREEN_INGAME);
    s.runner().step();
    return {};
}

// The table allows one or two arguments for both modes, so which mode may take a level is decided
// here.
std::string checkMode(const ScriptRunner::Line& line)
{
    if (line.args[0] != "two" && line.args[0] != "computer")
        return "two or computer expected, saw " + inQuotes(line.args[0]);
    if (line.args.size() > 1) {
        int level = 0;
        // `mode two 3` is refused here as well, since only `computer` takes a level. The bounds
        // are inclusive: 0 and 4 pass, 5 does not.
        if (line.args[0] != "computer" || !whole(line.args[1], level) || level < 0 || level > 4)
            return "a computer level from 0 to 4 expected, saw " + inQuotes(line.args[1]);
    }
    return {};
}

// Presses a control by name as a real tap at its centre, not by calling its handler, so whatever
// covers it matters as it would for a player. Each way the tap could miss is reported as a reason
// before any input is queued.
std::string doPress(ScriptRunner& s, const ScriptRunner::Line& line)
{
    const std::string& name = line.args[0];
    std::vector<Control> found = controls(name);
    if (found.empty())
        return "no active button named " + inQuotes(name) + " (buttons: " + joined(pressableNames()) + ")";
    // When several controls share the name, the first one whose centre really leads to its own
    // handler is pressed.
    auto reached = std::find_if(found.begin(), found.end(), [](const Control& c) { return c.taker == c.owner; });
    // No candidate can be reached, so the message names what lies over the first of them.
    if (reached == found.end())
        return inQuotes(name) + " is covered by " + describe(found.front().hit);
    // A handler object without a Selectable counts as pressable. With one, a disabled button fails
    // the line here instead of taking a tap that does nothing.
    if (auto* sel = reached->owner->getComponent<engine::Selectable>(); sel && !sel->isInteractable())
        return inQuotes(name) + " is not interactable";
    const float h = static_cast<float>(engine::Screen::height());
    // The centre is measured from the top with y down, while touches count from the bottom with y
    // up, hence the flip: on a screen 1920 high, a centre at y 400 becomes a touch at y 1520.
    queueTap({reached->centre.x, h - reached->centre.y});
    s.drainInput();
    return {};
}

std::string doTap(ScriptRunner& s, const ScriptRunner::Line& line)
{
    // The point is given in screen fractions and nothing looks at what lies there, so unlike
    // `press`, a tap on an empty spot still succeeds.
    const glm::vec2 at(argNumber(line, 0), argNumber(line, 1));
    queueTap(engine::ScriptedInput::toPixels(at));
    s.drainInput();
    return {};
}

std::string doSwipe(ScriptRunner& s, const ScriptRunner::Line& line)
{
    const glm::vec2 from(argNumber(line, 0), argNumber(line, 1)), to(argNumber(line, 2), argNumber(line, 3));
    // Seconds become a whole number of frames, with at least one, because a very short swipe could
    // round to zero. If a frame were 1/60 s, 0.25 s would give 15 frames, and 0.005 s, a third of
    // a frame, would be raised to 1.
    const int frames = std::max(1, static_cast<int>(std::lround(argNumber(line, 4) / engine::HeadlessRunner::FRAME_SECONDS)));
    engine::ScriptedInput::get().touchSwipe(from, to, frames, engine::ScriptedInput::Release::LIFT, FINGER);
    s.drainInput();
    return {};
}

// Asks the bot for a throw once per frame until it makes one, the game ends, or the wait runs out.
// The unscaled clock bounds the wait, so a stopped game clock cannot make it endless.
std::string doThrow(ScriptRunner& s, const ScriptRunner::Line&)
{
    const float began = engine::Time::unscaledTime();
    BotPlayer::Try last = BotPlayer::Try::NOT_READY;
    while (engine::Time::unscaledTime() - began < THROW_WAIT_SECONDS) {
        // Looked up again on each pass because stepping a frame may end or replace the game.
        Game* game = Game::Instance();
        if (!game || !game->isIngame)
            return "no level is being played";
        // The last popup the game asked for usually tells how it ended, so it is added to the
        // reason when there is one.
        if (game->isGameOver)
            return "the game is over" + (s.asked().empty() ? std::string() : " (it asked for " + s.asked().back() + ")");
        last = s.bot().tryThrow();
        // The throw's input has to be played out before returning, or the next line would run in
        // the middle of it.
        if (last == BotPlayer::Try::THROWN) {
            s.drainInput();
            return {};
        }
        // A frame passes between tries, which gives a ball time to come to rest and the targets
        // time to move.
        s.runner().step();
    }
    // Only the answer of the last try is reported. A bot that was still not ready falls to the
    // default.
    switch (last) {
    case BotPlayer::Try::NOTHING_TO_AIM_AT: return "nothing left to aim at";
    case BotPlayer::Try::NO_AIM: return "no release point reaches a target";
    default: return "no ball came to rest in the rack within " + std::to_string(int(THROW_WAIT_SECONDS)) + " s";
    }
}

// The keys a script names: the short names of the menus' keys, then every key by its own name
// ("space", "a", "shift").
const std::vector<std::pair<std::string, engine::Key>>& keyNames()
{
    // Built once, on first use, by walking the key enum up to COUNT. It feeds the list of names in
    // the message of a failed key check.
    static const std::vector<std::pair<std::string, engine::Key>> names = [] {
        std::vector<std::pair<std::string, engine::Key>> n;
        for (int k = 0; k < static_cast<int>(engine::Key::COUNT); ++k)
            n.emplace_back(engine::keyName(static_cast<engine::Key>(k)), static_cast<engine::Key>(k));
        return n;
    }();
    return names;
}

bool keyOf(const std::string& name, engine::Key& key) { return engine::keyNamed(name, key); }

// `key NAME` taps it; `key down|up|press NAME` holds it, lets it go, or taps it.
std::string doKey(ScriptRunner& s, const ScriptRunner::Line& line)
{
    engine::Key key{};
    // The key is the last word in both forms, `key NAME` and `key down NAME`. The check has
    // already made sure that it has a name the engine knows.
    keyOf(line.args.back(), key);
    const std::string how = line.args.size() > 1 ? line.args[0] : "press";
    auto& input = engine::ScriptedInput::get();
    // A tap queues its own release. `down` and `up` queue a single event each, so a key put down
    // here needs a later `key up` line to be let go.
    if (how == "press")
        input.tapKey(key);
    else
        input.queueFrame([key, down = how == "down"] { engine::Input::feedKey(key, down); });
    s.drainInput();
    return {};
}

// Text typed at the keyboard: the rest of the line, as one frame of text input.
std::string doType(ScriptRunner& s, const ScriptRunner::Line& line)
{
    // `rest` begins after one separator, so further leading spaces are skipped here, and `parse`
    // has cut those at the end. Spaces inside the text stay as written.
    std::size_t at = 0;
    while (at < line.rest.size() && std::isspace(static_cast<unsigned char>(line.rest[at])))
        ++at;
    engine::ScriptedInput::get().typeText(line.rest.substr(at));
    s.drainInput();
    return {};
}

std::string checkKey(const ScriptRunner::Line& line)
{
    // Only the two-word form has an action to check; with one word, the word is the key itself.
    if (line.args.size() > 1 && line.args[0] != "down" && line.args[0] != "up" && line.args[0] != "press")
        return "down, up or press expected, saw " + inQuotes(line.args[0]);
    engine::Key key{};
    if (keyOf(line.args.back(), key))
        return {};
    // The full list of names is put together only once the key has turned out to be unknown.
    std::vector<std::string> names;
    for (const auto& [name, k] : keyNames())
        names.push_back(name);
    return "one of " + joined(names) + " expected, saw " + inQuotes(line.args.back());
}

// The scripted game controller: a virtual pad read back through SDL's controller API, made on
// the first `pad` line.
std::unique_ptr<engine::VirtualPad>& scriptPad()
{
    // One pad shared by all `pad` lines, so a button held by one line can be released by another.
    // It outlives the handler and is dropped by the runner's destructor.
    static std::unique_ptr<engine::VirtualPad> pad;
    return pad;
}

// The table only limits the line to two or three arguments. The exact count depends on the first
// word and is settled here: three for `axis`, two for a button.
std::string checkPad(const ScriptRunner::Line& line)
{
    const std::string& how = line.args[0];
    if (how == "axis") {
        engine::PadAxis axis{};
        double v = 0.0;
        if (line.args.size() != 3 || !engine::padAxisNamed(line.args[1], axis))
            return "pad axis leftx|lefty|trigger VALUE expected";
        if (!number(line.args[2], v) || v < -1.0 || v > 1.0)
            return "an axis value from -1 to 1 expected, saw " + inQuotes(line.args[2]);
        return {};
    }
    if (how != "down" && how != "up" && how != "press")
        return "down, up, press or axis expected, saw " + inQuotes(how);
    engine::PadButton b{};
    if (line.args.size() != 2 || !engine::padButtonNamed(line.args[1], b))
        return "a button (a, b, x, y, back, start, lb, rb, up, down, left, right) expected";
    return {};
}

std::string doPad(ScriptRunner& s, const ScriptRunner::Line& line)
{
    std::unique_ptr<engine::VirtualPad>& pad = scriptPad();
    // A failed attach leaves the pointer null, so the next `pad` line tries again instead of using
    // a missing pad.
    if (!pad) {
        std::string why;
        pad = engine::VirtualPad::attach(&why);
        if (!pad)
            return "no game controller: " + why;
        // SDL announces the pad on the next poll; the game opens it then.
        engine::ScriptedInput::get().idle(2);
        // Drained before anything else is queued, so that the first button or axis value is not
        // sent before the game has had the frames to open the pad.
        s.drainInput();
    }
    // The queued lambdas keep this raw pointer. That holds because the queue is drained before the
    // handler returns, while the pad still exists.
    engine::VirtualPad* p = pad.get();
    auto& input = engine::ScriptedInput::get();
    const std::string& how = line.args[0];
    if (how == "axis") {
        engine::PadAxis axis{};
        engine::padAxisNamed(line.args[1], axis);
        const float v = static_cast<float>(argNumber(line, 2));
        input.queueFrame([p, axis, v] { p->setAxis(axis, v); });
    } else {
        engine::PadButton b{};
        engine::padButtonNamed(line.args[1], b);
        // `press` goes through all three steps: down, one idle frame, up. `down` stops after the
        // first and `up` does only the last. The idle frame keeps both changes from falling on
        // neighbouring polls.
        if (how != "up")
            input.queueFrame([p, b] { p->setButton(b, true); });
        if (how == "press")
            input.idle(1);
        if (how != "down")
            input.queueFrame([p, b] { p->setButton(b, false); });
    }
    // What the pad was told reaches the game on the next frame's poll.
    input.idle(1);
    s.drainInput();
    return {};
}

// One finger of several: `touch down|move|up ID X Y`, one frame each.
std::string checkTouch(const ScriptRunner::Line& line)
{
    const std::string& how = line.args[0];
    if (how != "down" && how != "move" && how != "up")
        return "down, move or up expected, saw " + inQuotes(how);
    int id = -1;
    if (!whole(line.args[1], id) || id < 0 || id > 9)
        return "a finger id from 0 to 9 expected, saw " + inQuotes(line.args[1]);
    // The coordinates are the third and fourth arguments, after the action and the finger, so
    // `fractions`, which starts at the first argument, does not fit.
    for (std::size_t i = 2; i < 4; ++i) {
        double v = 0.0;
        if (!number(line.args[i], v) || v < 0.0 || v > 1.0)
            return "a screen fraction from 0 to 1 expected, saw " + inQuotes(line.args[i]);
    }
    return {};
}

// Queues a single event, so a gesture of several fingers is built from several lines, each
// advancing the game by the frames its input takes. The id ties a finger's later events to its
// first.
std::string doTouch(ScriptRunner& s, const ScriptRunner::Line& line)
{
    const std::string& how = line.args[0];
    int id = 0;
    whole(line.args[1], id);
    const glm::vec2 at(argNumber(line, 2), argNumber(line, 3));
    const engine::TouchPhase phase = how == "down" ? engine::TouchPhase::BEGAN
                                     : how == "up" ? engine::TouchPhase::ENDED
                                                   : engine::TouchPhase::MOVED;
    // The lambda runs on a later step, so it holds copies. The fractions become pixels only then,
    // at the screen size of that moment.
    engine::ScriptedInput::get().queueFrame([=] { engine::Input::feedTouch(id, phase, engine::ScriptedInput::toPixels(at)); });
    s.drainInput();
    return {};
}

// The mouse wheel over a point of the screen: NOTCHES > 0 turns it up.
std::string doWheel(ScriptRunner& s, const ScriptRunner::Line& line)
{
    engine::ScriptedInput::get().wheel({static_cast<float>(argNumber(line, 0)), static_cast<float>(argNumber(line, 1))},
                                       static_cast<float>(argNumber(line, 2)));
    s.drainInput();
    return {};
}

// Opens a view by template name and judges success at once, without stepping a frame: the named
// view has to be on top when the call returns.
std::string doOpen(bool popup, const ScriptRunner::Line& line)
{
    const std::string& name = line.args[0];
    UIManager& ui = UIManager::Instance();
    // The optional extra value has passed the kind's check as a whole int, so std::stoi does not
    // throw here; it is 0 when left out.
    if (popup)
        ui.showPopup(name, line.args.size() > 1 ? std::stoi(line.args[1]) : 0);
    else
        ui.showScreen(name);
    if (topName(popup) == name)
        return {};
    // From here on the open has failed. The template list tells a misspelled name from a view that
    // exists but did not come up on top.
    const std::string folder = popup ? UIManager::POPUP_FOLDER : UIManager::SCENE_FOLDER;
    std::vector<std::string> known;
    for (const std::string& path : engine::Templates::paths(folder + "/"))
        known.push_back(path.substr(folder.size() + 1));
    if (std::find(known.begin(), known.end(), name) == known.end())
        return "no " + std::string(popup ? "popup" : "screen") + " named " + inQuotes(name) + " (there are: " + joined(known) + ")";
    return "it did not open; " + seen(popup);
}

// Waits on the game clock, so slowed time takes more frames, and `wait 0` runs none. While the
// clock is stopped, the unscaled time since the start of the wait counts instead: `wait 5` paused
// after 2 s ends once 5 unscaled seconds have gone by in all.
std::string doWait(ScriptRunner& s, const ScriptRunner::Line& line)
{
    const double wanted = argNumber(line, 0);
    const double began = engine::Time::timeAsDouble();
    const float wallBegan = engine::Time::unscaledTime();
    // The small tolerance absorbs rounding in the summed frame times, which could otherwise cost
    // one frame too many: 0.99995 s passes for 1 s.
    while (engine::Time::timeAsDouble() - began + 1e-4 < wanted) {
        // A stopped game clock (a pause, a full-screen advert) would never get there: then the
        // seconds are the frames'.
        const bool stopped = engine::Time::timeScale() <= 0.0f || engine::Time::held();
        if (stopped && engine::Time::unscaledTime() - wallBegan + 1e-4 >= wanted)
            break;
        s.runner().step();
    }
    return {};
}

// Steps frames until the named popup is on top. The name is compared before the first step, so a
// popup already open costs no frame, and "none" waits until no popup is left.
std::string doUntil(ScriptRunner& s, const ScriptRunner::Line& line)
{
    const std::string& name = line.args[0];
    const double timeout = line.args.size() > 1 ? argNumber(line, 1) : DEFAULT_UNTIL_SECONDS;
    const float began = engine::Time::unscaledTime();
    while (topName(true) != name) {
        if (engine::Time::unscaledTime() - began + 1e-4 >= timeout) {
            std::ostringstream why;
            why << "not open after " << timeout << " s; " << seen(true);
            // Tells a popup the game requested but that is not on top from one it was not recorded
            // as asking for.
            if (std::find(s.asked().begin(), s.asked().end(), name) != s.asked().end())
                why << " (the game asked for " << name << ")";
            return why.str();
        }
        s.runner().step();
    }
    return {};
}

// Looks at the present state only and steps no frame; use `until popup` to wait. The reason is
// simply what is on top instead.
std::string doExpectView(bool popup, const ScriptRunner::Line& line)
{
    const std::string& name = line.args[0];
    if (topName(popup) == name)
        return {};
    return seen(popup);
}

std::string doExpectText(ScriptRunner&, const ScriptRunner::Line& line)
{
    const std::string& name = line.args[0];
    // The text is the rest of the line after the name, spaces and all.
    std::size_t at = line.rest.find(name) + name.size();
    while (at < line.rest.size() && std::isspace(static_cast<unsigned char>(line.rest[at])))
        ++at;
    const std::string wanted = line.rest.substr(at);
    std::vector<std::string> reads;
    for (const auto& o : engine::World::get().objects()) {
        // Several active objects may share the name, and one match is enough. The texts that
        // differ are collected so that a failure can show them all.
        if (o->name() != name || !o->activeInHierarchy() || o->isDestroyPending())
            continue;
        // The text may sit on a child, so a script can name a button and compare its label.
        if (auto* text = o->getComponentInChildren<engine::Text>()) {
            // A script line keeps no spaces at its ends, so a label's are not compared either.
            if (trimmed(text->text()) == wanted)
                return {};
            reads.push_back(inQuotes(text->text()));
        }
    }
    if (reads.empty())
        return "no active object named " + inQuotes(name) + " with a text";
    return inQuotes(name) + " reads " + joined(reads);
}

std::string doPrint(ScriptRunner& s, const ScriptRunner::Line&)
{
    // std::endl flushes, so a program reading the output gets the state before the next line runs.
    s.out() << ScriptRunner::state() << std::endl;
    return {};
}

std::string doShot(ScriptRunner& s, const ScriptRunner::Line& line) { return s.shot(line.args[0]); }

std::string checkShot(const ScriptRunner::Line& line)
{
    std::string ext = std::filesystem::path(line.args[0]).extension().string();
    // Lower-cased, so that FILE.PNG passes as well. Only the name is looked at here; whether the
    // folder exists is tested when the picture is taken.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png" ? std::string() : "a FILE.png expected, saw " + inQuotes(line.args[0]);
}

// A deque because loaded lines keep pointers to their kinds: adding at its end leaves existing
// elements where they are, while a vector could move them. The static inside a function also lets
// `addKind` work before anything else has touched the table.
std::deque<ScriptRunner::Kind>& table()
{
    using L = ScriptRunner::Line;
    // Each entry holds the name, the usage shown in errors, the least and greatest argument count
    // with -1 for no upper limit, an optional check and the handler. The closing flags on `level`
    // and `mode` let a script that begins with one of them skip the main menu.
    static std::deque<ScriptRunner::Kind> kinds{
        {"level", "level N", 1, 1,
         [](const L& l) {
             int n = 0;
             return whole(l.args[0], n) && n >= 1 ? std::string() : "a level number from 1 expected, saw " + inQuotes(l.args[0]);
         },
         doLevel, false, true},
        {"mode", "mode two|computer [LEVEL]", 1, 2, checkMode, doMode, false, true},
        {"press", "press NAME", 1, 1, nullptr, doPress},
        {"tap", "tap X Y", 2, 2, [](const L& l) { return fractions(l, 2); }, doTap},
        {"swipe", "swipe X1 Y1 X2 Y2 SECONDS", 5, 5,
         [](const L& l) {
             const std::string f = fractions(l, 4);
             // The first four words are the two end points, the fifth the duration, which must be
             // above zero. A bad point is reported before a bad duration.
             return f.empty() ? seconds(l.args[4], false) : f;
         },
         doSwipe},
        {"throw", "throw", 0, 0, nullptr, doThrow},
        {"key", "key [down|up|press] NAME", 1, 2, checkKey, doKey},
        {"pad", "pad down|up|press BUTTON, pad axis AXIS VALUE", 2, 3, checkPad, doPad},
        {"touch", "touch down|move|up ID X Y", 4, 4, checkTouch, doTouch},
        {"type", "type TEXT", 1, -1, nullptr, doType},
        {"wheel", "wheel X Y NOTCHES", 3, 3,
         [](const L& l) {
             double n = 0.0;
             const std::string f = fractions(l, 2);
             // The point is checked first, then the notches, which may be fractional or negative
             // but stay within 100 either way.
             return !f.empty() ? f : number(l.args[2], n) && std::abs(n) <= 100.0 ? std::string() : "notches from -100 to 100 expected, saw " + inQuotes(l.args[2]);
         },
         doWheel},
        {"open popup", "open popup NAME [EXTRA]", 1, 2,
         [](const L& l) {
             int n = 0;
             return l.args.size() < 2 || whole(l.args[1], n) ? std::string() : "a whole extra value expected, saw " + inQuotes(l.args[1]);
         },
         [](ScriptRunner&, const L& l) { return doOpen(true, l); }},
        {"open screen", "open screen NAME", 1, 1, nullptr, [](ScriptRunner&, const L& l) { return doOpen(false, l); }},
        {"wait", "wait SECONDS", 1, 1, [](const L& l) { return seconds(l.args[0], true); }, doWait},
        {"until popup", "until popup NAME|none [TIMEOUT]", 1, 2,
         [](const L& l) { return l.args.size() > 1 ? seconds(l.args[1], false) : std::string(); }, doUntil},
        {"expect popup", "expect popup NAME|none", 1, 1, nullptr,
         [](ScriptRunner&, const L& l) { return doExpectView(true, l); }},
        {"expect screen", "expect screen NAME|none", 1, 1, nullptr,
         [](ScriptRunner&, const L& l) { return doExpectView(false, l); }},
        {"expect text", "expect text NAME TEXT", 2, -1, nullptr, doExpectText},
        {"print state", "print state", 0, 0, nullptr, doPrint},
        {"shot", "shot FILE.png", 1, 1, checkShot, doShot},
    };
    return kinds;
}

// --- pictures ---

// The GL device draws only while a picture is taken, so the frames between pictures cost what
// headless ones do.
class OnDemandDevice : public engine::RenderDevice {
public:
    explicit OnDemandDevice(std::unique_ptr<engine::RenderDevice> gl) : _gl(std::move(gl)) {}
    // The single switch of this class: `isNull` answers from it, so the device passes for a null
    // one until `shot` turns it on.
    bool drawing = false;
    bool isNull() const override { return !drawing; }
    // Passes the frame on without testing `drawing`; holding frames back is left to callers that
    // ask `isNull` first.
    void renderFrame(const engine::RenderFrame& frame) override { _gl->renderFrame(frame); }
    bool readPixels(int w, int h, std::vector<std::uint8_t>& rgba) override { return _gl->readPixels(w, h, rgba); }
    std::string description() const override { return _gl->description(); }

private:
    std::unique_ptr<engine::RenderDevice> _gl;
};

} // namespace

// What the first shot sets up and later shots reuse. After that first try either `device` is set
// or `failure` says why not, and the set-up is not repeated.
struct ScriptRunner::Picture {
    std::unique_ptr<engine::OffscreenContext> context;
    // Not owned: the renderer takes the device over, and this pointer serves only to switch its
    // drawing on and off.
    OnDemandDevice* device = nullptr;
    std::string failure; // why there is no context, once tried
};

// Draws the present state of the game into an offscreen context and writes it as a PNG. It steps
// no frame, so the script's clock does not move.
std::string ScriptRunner::shot(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    // Tested before the context is set up. An empty folder means the path is a bare file name in
    // the working directory. The error code keeps a failing lookup from throwing, so it reads as
    // no folder.
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        return "no folder " + inQuotes(folder.string()) + " to write into";
    if (!_picture) {
        // Made on the first picture only: a headless machine without EGL runs every other line.
        _picture = std::make_unique<Picture>();
        std::string why;
        _picture->context = engine::OffscreenContext::create(engine::Screen::width(), engine::Screen::height(), &why);
        std::unique_ptr<engine::RenderDevice> gl;
        if (_picture->context)
            gl = engine::Renderer::createGLDevice();
        // No device comes either from a missing context or from a renderer that refused to start;
        // the context, still held at this point, tells which of the two to report.
        if (!gl) {
            const std::string profile = engine::Renderer::profileName(engine::Renderer::glProfile());
            _picture->failure =
                _picture->context ? "the " + profile + " renderer cannot run here" : "no offscreen OpenGL (" + why + ")";
            // Let go only after the message above has looked at it, so that a context nobody can
            // draw with is not kept.
            _picture->context.reset();
        } else {
            auto device = std::make_unique<OnDemandDevice>(std::move(gl));
            // The raw pointer has to be taken before the device is moved into the renderer on the
            // next line.
            _picture->device = device.get();
            engine::Renderer::setDevice(std::move(device));
        }
    }
    // After a failed set-up, each later shot returns the same reason without trying again.
    if (!_picture->device)
        return _picture->failure;
    engine::OffscreenContext& context = *_picture->context;
    // Drawing is on only for this one render. If it stayed on, each following frame of the script
    // would be drawn too.
    _picture->device->drawing = true;
    engine::Renderer::renderNow();
    context.finish();
    _picture->device->drawing = false;
    if (!engine::Renderer::writePng(path, context.width(), context.height(), context.readPixels()))
        return "cannot write " + inQuotes(path);
    return {};
}

// --- the runner ---

void ScriptRunner::addKind(Kind kind) { table().push_back(std::move(kind)); }
// In the order in which `parse` tries them, with added kinds after the built-in ones.
const std::deque<ScriptRunner::Kind>& ScriptRunner::kinds() { return table(); }

// One set of hooks shared by all runners. Either hook may be left empty, so each is tested before
// it is called.
ScriptRunner::Looks& ScriptRunner::looks()
{
    static Looks hooks;
    return hooks;
}

ScriptRunner::ScriptRunner(std::ostream& out) : _out(out), _bot(std::make_unique<BotPlayer>())
{
    // Records each popup the game asks for, which `throw` and `until popup` use to explain a
    // failure. The callback holds `this`, so the subscription must not outlive the runner.
    _requestHandle = ScreenRequests::openPopup().subscribe([this](const std::string& name) { _asked.push_back(name); });
}

// The order matters: first the callback into this object goes, then the pad, then the world and
// the device. The context is a member and is destroyed after this body, so it is still there while
// GPU objects are released.
ScriptRunner::~ScriptRunner()
{
    ScreenRequests::openPopup().unsubscribe(_requestHandle);
    scriptPad().reset();
    if (_picture && _picture->device) {
        // Objects go first, while the context their GPU copies live in is still there.
        engine::Engine::get().resetWorld();
        // Takes the runner's device out of the renderer, because the context it draws with goes
        // away with the runner.
        engine::Renderer::setDevice(nullptr);
    }
    // Undone only by the runner that installed the looks itself.
    if (_dressed && looks().uninstall)
        looks().uninstall();
}

// Steps frames until all queued input has been played. Each handler that queues input ends with
// it, so lines do not overlap.
void ScriptRunner::drainInput()
{
    while (engine::ScriptedInput::get().busy())
        _runner.step();
}

// Turns one raw line into its words and its kind. A blank or comment-only line succeeds with a
// null kind, and callers must test for that; on failure the kind is null too and the reason is
// returned. Handlers are not run here.
std::string ScriptRunner::parse(const std::string& raw, int number, Line& line, const Kind*& kind)
{
    kind = nullptr;
    line = Line{};
    line.number = number;
    // A word starting with # begins a comment.
    std::string text = raw;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a # at the start or after a space counts, so "a#b" stays whole. `expect text Score
        // #1` is cut to `expect text Score` and then fails for having too few arguments.
        if (text[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(text[i - 1])))) {
            text.resize(i);
            break;
        }
    }
    // This also removes the carriage return left at the end by files with Windows line ends.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    text.erase(0, start);
    line.text = text;
    std::vector<std::string> words;
    {
        std::istringstream in(text);
        for (std::string w; in >> w;)
            words.push_back(w);
    }
    if (words.empty())
        return {};
    for (const Kind& k : table()) {
        // A kind's name may have several words: "open popup" has one space and so takes two. A
        // line with fewer words than that cannot match it.
        const std::size_t nameWords = std::count(k.name.begin(), k.name.end(), ' ') + 1;
        if (words.size() < nameWords)
            continue;
        // The words are joined with single spaces, so extra spaces between them in the script do
        // not prevent a match. The first kind with the name wins; a later one of the same name
        // would not be reached.
        std::string name = words[0];
        for (std::size_t i = 1; i < nameWords; ++i)
            name += " " + words[i];
        if (name != k.name)
            continue;
        line.args.assign(words.begin() + static_cast<std::ptrdiff_t>(nameWords), words.end());
        // What follows the name, as written.
        std::size_t at = 0;
        // Finds the name's words in the original text rather than adding up lengths, because the
        // gaps between them may be wider than one space.
        for (std::size_t i = 0; i < nameWords; ++i)
            at = text.find(words[i], at) + words[i].size();
        // Skips one separator and keeps the rest untouched: for "type  hi" with two spaces, `at`
        // is 4 and `rest` is " hi". The minimum covers a line that ends with the name, where `at +
        // 1` would lie past the end.
        line.rest = text.substr(std::min(text.size(), at + 1));
        const int n = static_cast<int>(line.args.size());
        // The count is tested before the check runs, so checks and handlers may index arguments up
        // to the kind's minimum.
        if (n < k.minArgs || (k.maxArgs >= 0 && n > k.maxArgs))
            return "expected " + inQuotes(k.usage) + ", saw " + inQuotes(text);
        if (k.check) {
            if (std::string why = k.check(line); !why.empty())
                return k.name + ": " + why;
        }
        // Set only now that all has passed, so a non-null kind means the line is ready to run.
        kind = &k;
        return {};
    }
    std::vector<std::string> usages;
    for (const Kind& k : table())
        usages.push_back(k.usage);
    return "no line " + inQuotes(text) + " (lines: " + joined(usages) + ")";
}

namespace {

// END means that nothing at all was left to read; a last line without a newline still counts as
// LINE.
enum class Read { LINE, END, TOO_LONG };

// One line of at most `cap` characters; a longer one is not read further.
Read boundedLine(std::istream& in, std::string& out, std::size_t cap)
{
    out.clear();
    // Kept as an int, because as a char the end-of-file value could not be told from a real byte.
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        if (c == '\n')
            return Read::LINE;
        // Tested before the character is added, so a line of exactly `cap` characters passes and
        // only one more character makes it too long.
        if (out.size() == cap)
            return Read::TOO_LONG;
        out.push_back(static_cast<char>(c));
    }
    return out.empty() ? Read::END : Read::LINE;
}

std::string tooLong(int number)
{
    return "line " + std::to_string(number) + ": longer than " + std::to_string(ScriptRunner::MAX_LINE) +
           " characters";
}

} // namespace

// The shared loop behind `load` and `runStream`: reads, parses and hands each real line to `take`.
// It stops at the first bad line or when `take` returns false, in which case `take` has to set the
// error itself. A termination request ends it early but still returns true.
bool ScriptRunner::readLines(std::istream& in, std::string* error,
                             const std::function<bool(Line&&, const Kind&)>& take)
{
    int number = 0;
    std::string raw;
    // A game the system ends reads no more lines: the caller saves and exits.
    for (Read r; !engine::Application::terminationRequested() && (r = boundedLine(in, raw, MAX_LINE)) != Read::END;) {
        // Asked again because reading may block for long, and a line that arrives after the
        // request must not run.
        if (engine::Application::terminationRequested())
            break;
        // Blank and comment lines count too, so the numbers in messages match the script's own
        // lines.
        ++number;
        if (r == Read::TOO_LONG) {
            if (error)
                *error = tooLong(number);
            return false;
        }
        Line line;
        const Kind* kind = nullptr;
        if (std::string why = parse(raw, number, line, kind); !why.empty()) {
            if (error)
                *error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        if (kind && !take(std::move(line), *kind))
            return false;
    }
    return true;
}

// Parses the whole script without running any of it, so a typing error on the last line is found
// before the first one acts. Earlier lines are dropped; after a failure, those read before the bad
// line stay in the list.
bool ScriptRunner::load(std::istream& in, std::string* error)
{
    _lines.clear();
    return readLines(in, error, [this](Line&& line, const Kind& kind) {
        // Only the kind's address is stored, which stays valid because the table grows at its end.
        _lines.emplace_back(std::move(line), &kind);
        return true;
    });
}

bool ScriptRunner::hasShots() const
{
    return std::any_of(_lines.begin(), _lines.end(), [](const auto& l) { return l.second->name == "shot"; });
}

bool ScriptRunner::run(std::string* error)
{
    // With the whole script known, the looks go in before the first line, so that views opened
    // ahead of the first shot come after them.
    if (hasShots() && !_dressed && looks().install) {
        looks().install();
        _dressed = true;
    }
    // A script starts where a player does, on the main menu, once its set-up lines have run; one
    // that starts with a level goes straight there, and a runner handed an open scene plays on it.
    bool started = !engine::SceneManager::activeSceneName().empty();
    for (const auto& [line, kind] : _lines) {
        // Stopping because the system ends the game is no script error, so this leads to the
        // successful return.
        if (engine::Application::terminationRequested())
            break;
        if (!runOne(line, *kind, started, error))
            return false;
    }
    return true;
}

// Runs one parsed line and turns its reason into a full message. `started` belongs to the caller
// and carries over from line to line, so the main menu is opened at most once per script.
bool ScriptRunner::runOne(const Line& line, const Kind& kind, bool& started, std::string* error)
{
    // Set-up lines marked `beforeMenu` pass through without opening anything and leave `started`
    // false. The first other line opens the menu, unless it brings its own scene.
    if (!started && !kind.beforeMenu) {
        if (!kind.opensScene)
            UIGameFlow::openMain();
        started = true;
    }
    std::string why;
    try {
        why = kind.run(*this, line);
    } catch (const engine::HeadlessRunner::Terminated&) {
        why = "ended by the system";
    }
    if (!why.empty()) {
        if (error)
            *error = "line " + std::to_string(line.number) + ": " + line.text + ": " + why;
        return false;
    }
    return true;
}

// Runs each line as soon as it is read, so a script can be fed in piece by piece. Lines before a
// bad one have already acted by the time it is found, unlike with `load` and `run`.
bool ScriptRunner::runStream(std::istream& in, std::string* error)
{
    bool started = !engine::SceneManager::activeSceneName().empty();
    return readLines(in, error, [&](Line&& line, const Kind& kind) {
        // Later lines are not known in a stream, so the looks are installed at the first shot
        // rather than at the start.
        if (kind.name == "shot" && !_dressed && looks().install) {
            looks().install();
            _dressed = true;
        }
        return runOne(line, kind, started, error);
    });
}

// Runs a single line by itself on whatever is open: it neither opens the main menu nor installs
// the looks, and a termination thrown while stepping passes through to the caller. A blank line
// succeeds.
bool ScriptRunner::runLine(const std::string& text, int number, std::string* error)
{
    Line line;
    const Kind* kind = nullptr;
    std::string why = parse(text, number, line, kind);
    if (why.empty() && kind)
        why = kind->run(*this, line);
    // The line's text is put in front only if it parsed; otherwise the parser's own reason follows
    // the number directly.
    if (!why.empty() && error)
        *error = "line " + std::to_string(number) + ": " + (kind ? line.text + ": " : "") + why;
    return why.empty();
}

// Describes the game as one line of JSON. The ordered type keeps the keys in the order they are
// set here, so two states can be compared as text.
std::string ScriptRunner::state()
{
    // Indexed by the numeric value of the game mode, so the order here has to follow that enum.
    static const char* const MODES[] = {"STAGE", "CHALLENGE", "TWO_PLAYER", "MULTI"};
    UIManager& ui = UIManager::Instance();
    PlayerInfo& player = PlayerInfo::Instance();
    const int mode = static_cast<int>(GameManager::Instance().gameMode);
    nlohmann::ordered_json j;
    j["scene"] = engine::SceneManager::activeSceneName();
    j["screens"] = namesOf(ui.screenStack());
    j["popups"] = namesOf(ui.popupStack());
    // A mode outside the table is printed as its number instead of reading past the array.
    j["mode"] = mode >= 0 && mode < 4 ? MODES[mode] : std::to_string(mode);
    j["level"] = player.level;
    Game* game = Game::Instance();
    BallManager* balls = game ? game->ballManager() : nullptr;
    // Rounds to two decimals. Adding 0.0 turns a negative zero into a plain one: -0.001 rounds to
    // -0.0, which would otherwise print with its sign.
    auto rounded = [](float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0 + 0.0; };
    // These four keys are written in both branches, as null without a game. The balls left are the
    // limit less those thrown, not below zero: a limit of 10 with 12 thrown gives 0.
    if (game) {
        j["score"] = game->session().score();
        j["enemyScore"] = game->session().enemyScore();
        // A timed level has no count of balls, only of seconds.
        if (game->isInfinityBall || !balls)
            j["balls"] = nullptr;
        else
            j["balls"] = std::max(0, game->limit() - balls->shootBallCount);
        j["time"] = rounded(game->playTime());
    } else {
        j["score"] = j["enemyScore"] = j["balls"] = j["time"] = nullptr;
    }
    j["gold"] = player.gold();
    j["diamond"] = player.diamond();
    const LevelLoader* loader = LevelLoader::Instance();
    const std::string custom = loader ? loader->customName() : std::string();
    // A named custom level takes precedence and its stars are looked up by name. Otherwise the
    // numbered level's grade is used, or 0 when no level above 0 is set.
    j["stars"] = !custom.empty() ? player.customStars(custom) : player.level > 0 ? player.getClearGrade(player.level) : 0;
    // A player's level being played, by its name.
    if (!custom.empty())
        j["custom"] = custom;
    // Unlike the score, these keys are left out altogether without a game, so a reader has to
    // allow for their absence.
    if (game) {
        j["timed"] = game->isInfinityBall;
        j["limit"] = game->limit();
        j["wind"] = rounded(game->session().wind());
        j["gameOver"] = game->isGameOver;
        j["continues"] = game->session().continueCount();
        j["thrown"] = balls ? balls->shootBallCount : 0;
    }
    j["equipBall"] = player.equipBall();
    // The rack's balls by their template ("Ball3" for design 3).
    std::vector<std::string> rack;
    // Empty places are skipped, so the list can be shorter than the manager's and its positions
    // need not match.
    if (balls)
        for (const auto& b : balls->balls())
            if (b)
                rack.push_back(b->gameObject().name());
    j["rack"] = rack;
    // Each inner pair starts with a string, which makes nlohmann build an object from the nested
    // lists rather than an array.
    j["items"] = {{"fireball", player.itemFireball()}, {"fireballFree", player.itemFireballFree()},
                  {"freeze", player.itemFreeze()}, {"freezeFree", player.itemFreezeFree()}};
    const InputManager::Aim& aim = InputManager::Instance().aim();
    const AimOverlay* overlay = engine::findObjectOfType<AimOverlay>();
    j["aim"] = {{"shown", aim.shown},
                {"x", rounded(aim.at.x)},
                {"y", rounded(aim.at.y)},
                {"power", aim.power},
                {"guide", overlay ? overlay->guideDotsShown() : 0}};
    // The button the keys' focus ring is on.
    const KeyFocus* focus = engine::findObjectOfType<KeyFocus>();
    // Both branches are written as JSON values because the conditional needs one type; the
    // default-made one prints as null.
    j["focus"] = focus && focus->focused() ? nlohmann::ordered_json(focus->focused()->name()) : nlohmann::ordered_json();
    j["frame"] = engine::Time::frameCount();
    // A replay being played: how far it is, and where it went another way than its file.
    if (const ReplayPlayer& replay = ReplayPlayer::Instance(); replay.inGame())
        j["replay"] = {{"mode", ReplayFile::modeName(replay.file().mode)}, {"level", replay.file().level},
                       {"given", replay.given()}, {"inputs", replay.file().events.size()}, {"done", replay.done()},
                       {"divergence", replay.divergence()}};
    else
        j["replay"] = nullptr;
    return j.dump();
}
