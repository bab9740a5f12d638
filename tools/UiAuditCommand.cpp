// `lobtoss ui-audit`: opens every view a player can reach, in every language, on a phone's and a
// landscape window's shape, and reports what hides the play or spoils a view.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "core/AccessSettings.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/UIScreens.h"
#include "core/Languages.h"
#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Commands.h"
#include "engine/platform/Random.h"
#include "profile/PlayerInfo.h"
#include "services/Adapter.h"
#include "services/AdvertManager.h"
#include "services/Def.h"
#include "services/MESSAGE.h"
#include "tools/ScriptRunner.h"
#include "tools/UiAudit.h"
#include "ui/UIManager.h"
#include "ui/kit/UISafearea.h"
#include "engine/ui/Text.h"
#include "ui/screens/UIGameFlow.h"
#include "ui/startup/IntroSequence.h"

namespace {

// One stop of the audit: a name for the report and the lines that lead there. Lines starting with
// '@' go to `stage`, the others to the script runner, and an empty string means the main menu
// itself.
struct View {
    const char* name;
    // Script lines from the main menu (or a scene of their own) to the view, ';' between lines.
    const char* lines;
    // Handed to `UiAudit::inspect` to turn on the check against targets. It is left off by
    // default, as in later views a panel may rightly cover them.
    bool levelStart = false; // the in-game screen at a level's start: the HUD must leave the targets free
};

// Levels by kind, as scripts/screenshots.sh shows them; each opens with its banner advert shown.
// clang-format off
const View VIEWS[] = {
    {"menu", ""},
    {"ladder", "press BtnStage;wait 0.5"},
    {"shop-diamond", "open popup ShopPopup 0;wait 0.4"},
    {"shop-gold", "open popup ShopPopup 1;wait 0.4"},
    {"shop-ball", "open popup ShopPopup 2;wait 0.4"},
    {"shop-store", "open popup ShopPopup 0;wait 0.4;press BtnBuyDiamond5;wait 0.3"},
    {"settings", "open popup SettingPopup;wait 0.5"},
    {"settings-display", "open popup SettingPopup;wait 0.5;press BtnOptions;wait 0.5;press BtnDisplay;wait 0.2"},
    {"quit", "open popup QuitPopup;wait 0.3"},
    {"attendance", "open popup AttendancePopup;wait 0.3"},
    {"game-services", "open popup GooglePopup;wait 0.5"},
    {"achievements", "open popup AchievementsPopup;wait 0.3"},
    {"leaderboards", "open popup LeaderboardsPopup;wait 0.3"},
    {"alert", "open popup AlertPopup;wait 0.3"},
    {"choice", "open popup ChoicePopup;wait 0.3"},
    {"wait", "open popup WaitPopup;wait 0.3"},
    {"consent", "open popup GdprPopup;wait 0.3"},
    {"more", "scene MoreScene;wait 0.2"},
    {"terms", "scene AgreeScene;wait 0.3"},
    {"consent-scene", "scene GdprScene;wait 0.3"},
    {"mission", "stage 100;wait 0.5"},
    {"tutorial", "stage 1;press BtnMission;wait 1.2", true},
    {"challenge-popup", "challenge;wait 0.3"},
    {"challenge", "challenge;press BtnStartChallenge;wait 1.5;expect ad banner shown", true},
    {"challenge-clear", "challenge;press BtnStartChallenge;throw;throw;until popup ChallengeClearPopup 10;wait 1"},
    {"level-1", "level 1;wait 1.5;expect ad banner shown", true},
    {"level-can", "level 929;wait 1.5;expect ad banner shown", true},
    {"level-plate", "level 234;wait 1.5;expect ad banner shown", true},
    {"level-panel", "level 305;wait 1.5;expect ad banner shown", true},
    {"level-fruits", "level 254;wait 1.5;expect ad banner shown", true},
    {"level-rtarget", "level 83;wait 1.5;expect ad banner shown", true},
    {"level-htarget", "level 281;wait 1.5;expect ad banner shown", true},
    {"level-parasuit", "level 56;wait 1.5;expect ad banner shown", true},
    {"level-drum", "level 66;wait 1.5;expect ad banner shown", true},
    {"level-timed", "level 36;wait 1.5;expect ad banner shown", true},
    {"items-priced", "@noitems;level 929;wait 0.5"},
    {"items-priced-timed", "@noitems;level 36;wait 0.5"},
    {"menu-rich", "@rich;wait 0.3"},
    {"shop-rich", "@rich;open popup ShopPopup 1;wait 0.4"},
    {"hud-rich", "@rich;level 929;wait 0.5"},
    {"online-result-rich", "@rich;mode computer 2;until popup none 3;wait 0.5;@win;wait 2"},
    {"pause", "level 929;wait 0.3;open popup PausePopup;wait 0.3"},
    {"continue", "level 36;wait 0.3;open popup ContinuePopup;wait 0.5"},
    {"timeover", "level 36;wait 0.3;open popup TimeoverPopup;wait 0.2"},
    {"result-clear", "level 929;wait 0.3;@win;wait 2"},
    {"result-fail", "level 929;wait 0.3;@lose;wait 2"},
    {"challenge-result", "challenge;press BtnStartChallenge;wait 0.5;@lose;wait 2"},
    {"interstitial", "level 1;wait 0.5;request unheld SHOW_ADMOB_INTER;wait 0.3;expect ad interstitial shown"},
    {"rewarded", "level 1;wait 0.5;request SHOW_ADMOB_REWARD;wait 2.2;expect ad rewarded shown"},
    {"two-player", "mode two;wait 1", true},
    {"two-player-result", "mode two;wait 1;@win;wait 2"},
    {"turn", "mode two;wait 1;open popup TurnPopup;wait 0.2"},
    {"online", "mode computer 2;until popup none 3;wait 0.5", true},
    {"online-result", "mode computer 2;until popup none 3;wait 0.5;@win;wait 2"},
    {"online-stake", "match event 11109;open popup MultiPopup;wait 0.3"},
    {"online-match", "match event 11109;open popup MatchPopup;wait 0.1"},
    {"settings-controls", "open popup SettingPopup;wait 0.5;press BtnOptions;wait 0.5;press BtnControls;wait 0.2"},
    {"options", "open popup SettingPopup;wait 0.5;press BtnOptions;wait 0.5"},
    {"options-languages", "open popup SettingPopup;wait 0.5;press BtnOptions;wait 0.5;press BtnLanguage;wait 0.2"},
    {"two-player-marks", "@access;mode two;wait 1", true},
    {"online-marks", "@access;mode computer 2;until popup none 3;wait 0.5", true},
    {"level-timed-marks", "@access;level 36;wait 1.5;expect ad banner shown", true},
    {"caption", "@access;mode two;wait 8"},
    {"create", "press BtnCreate;wait 0.4"},
    {"editor", "edit open 1;wait 0.3"},
    {"editor-rules", "edit open 16;press BtnEditorRules;wait 0.3"},
};
// clang-format on

struct Window {
    // A screen size in pixels with the edges that hardware covers, in the order top, right,
    // bottom, left. Empty insets mean that the whole screen is safe, and the safe-area check then
    // does nothing.
    int width, height;
    engine::Insets safe;
};
// A phone's and a landscape window's shape.
constexpr Window WINDOWS[] = {{540, 960, {}}, {1200, 700, {}}};
// The shapes phones and tablets come in: 9:19.5 with a notch and a home bar, 9:16, 3:4, 10:16.
constexpr Window PHONES[] = {{540, 1170, {66, 0, 30, 0}}, {540, 960, {}}, {768, 1024, {}}, {600, 960, {}}};

// What the command line asked for. The defaults stand when an option is not given, so the initial
// values here are the documented ones.
struct Options {
    std::string language = "all";
    bool json = false;
    std::string shots; // a folder for a picture of each view, or none
    bool phones = false;
    // Filled by `--window`. Left empty, the audit picks its own shapes.
    std::vector<Window> windows;
    // Whole percentages, as on the command line, where the parser keeps both scales within 80 to
    // 150; `audit` divides them by 100.
    int uiScale = 100;
    int textSize = 100;
};

// "WxH" or "WxH:T,R,B,L".
bool parseWindow(const std::string& text, Window& out)
{
    // Without a colon this is npos, and the `substr` below then takes the whole text.
    const std::size_t colon = text.find(':');
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // Exactly three conversions must succeed. The fourth only catches trailing text: "540x960"
    // gives 3 and passes, "540x960p" gives 4 and "540x" gives 2, and both are refused.
    if (std::sscanf(text.substr(0, colon).c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x')
        return false;
    // Bounds both sides to 64 to 8192, which also turns away zero and negative sizes.
    if (w < 64 || h < 64 || w > 8192 || h > 8192)
        return false;
    engine::Insets safe;
    if (colon != std::string::npos && !engine::parseInsets(text.substr(colon + 1), safe))
        return false;
    // Written only once everything has parsed, so a refused text leaves `out` as it was.
    out = {w, h, safe};
    return true;
}

// Writes a window in the form `parseWindow` reads, so a name from the report can be given back to
// `--window`. The tall phone comes out as "540x1170:66,0,30,0", and a window without insets has no
// colon part.
std::string windowName(const Window& w)
{
    std::string out = std::to_string(w.width) + "x" + std::to_string(w.height);
    if (w.safe != engine::Insets{}) {
        char buf[64];
        std::snprintf(buf, sizeof buf, ":%g,%g,%g,%g", w.safe.top, w.safe.right, w.safe.bottom, w.safe.left);
        out += buf;
    }
    return out;
}

// Ends the game the way the play controller would and opens its results.
std::string endGame(bool win)
{
    // Returns an error text, empty on success, as `stage` does. Without a running game there is
    // nothing to end, and the view is reported as unreached.
    Game* game = Game::Instance();
    if (!game)
        return "no game to end";
    // The result is computed and recorded first, so the panels show what they would show; the
    // store-review prompt, which covers the whole panel when it is asked for, is not asked here.
    PlayerInfo::Instance().setReviewVisibleCount(0);
    game->endAs(win ? GameResult::CLEARED : GameResult::GAME_OVER);
    UIManager::Instance().showPopup(UIScreens::POPUP_GAMEOVER);
    return {};
}

// The audit's own set-up lines: "@win" and "@lose" end the game; "@noitems" spends every item,
// so the item buttons show their prices; "@rich" fills the purses to five and six digits.
std::string stage(const std::string& line)
{
    // Changes the profile or the settings directly, which is acceptable only because the audit has
    // pointed storage at a scratch folder. An unknown line comes back as an error, so a misspelt
    // one in the table shows up in the report.
    PlayerInfo& player = PlayerInfo::Instance();
    if (line == "@win" || line == "@lose")
        return endGame(line == "@win");
    if (line == "@noitems") {
        player.setItemFireball(0);
        player.setItemFireballFree(0);
        player.setItemFreeze(0);
        player.setItemFreezeFree(0);
        return {};
    }
    if (line == "@rich") {
        player.setGold(99999);
        player.setDiamond(999999);
        return {};
    }
    if (line == "@access") {
        // Marks, captions and still alerts shown: undone before the next view.
        AccessSettings::setColorVision(AccessSettings::HIGH_CONTRAST);
        AccessSettings::setSoundCaptions(true);
        AccessSettings::setReducedMotion(true);
        return {};
    }
    return "no set-up line " + line;
}

// Empty pieces are dropped, so "" yields no lines at all, and callers may read `line[0]` without a
// check.
std::vector<std::string> split(const std::string& lines)
{
    std::vector<std::string> out;
    std::stringstream in(lines);
    for (std::string line; std::getline(in, line, ';');)
        if (!line.empty())
            out.push_back(line);
    return out;
}

// Visits each view in each language on each window and collects the findings as rows, printed at
// the end. The result is the exit status: 0 when there are no rows, 1 when there are some, and 2
// when the starting profile could not be set up.
int audit(const Options& o)
{
    std::vector<std::string> languages;
    if (o.language == "all")
        languages.assign(Languages::CODES.begin(), Languages::CODES.end());
    else
        languages.push_back(o.language);

    // The views pay into a scratch profile: the player's own is never touched.
    namespace fs = std::filesystem;
    // The process id keeps two audits running at once out of each other's folder.
    const fs::path scratch = fs::temp_directory_path() / ("lobtoss-audit-" + std::to_string(::getpid()));
    engine::Application::setPersistentDataPath(scratch.string());
    engine::Application::setHeadless(true);
    // A fixed seed starts each run from the same random sequence, so that two runs can be
    // compared.
    engine::Random::setSeed(1);
    // The player's display settings, for this run only (the scratch folder's settings file is not theirs).
    UISafearea::setUiScale(static_cast<float>(o.uiScale) / 100.0f);
    engine::Text::setSizeScale(static_cast<float>(o.textSize) / 100.0f);

    // A finding together with where it was seen. Failures to reach or to picture a view are kept
    // as rows too, under kinds of their own, and so also make the exit status 1.
    struct Row {
        std::string window, language, view, kind, what;
    };
    std::vector<Row> rows;
    const auto started = std::chrono::steady_clock::now();
    int views = 0;
    {
        // Takes what the runner prints, so that standard output carries nothing but the findings
        // and `--json` stays parseable.
        std::ostringstream quiet;
        ScriptRunner runner(quiet);
        IntroSequence::bootServices();
        std::string error;
        // Enough progress that the ladder, the modes and the online match are open.
        for (const char* line : {"clock 2025-02-01 10:00", "profile clear 120 3"})
            if (!runner.runLine(line, 0, &error)) {
                std::fprintf(stderr, "lobtoss ui-audit: %s\n", error.c_str());
                return 2;
            }
        // `--window` and `--phones` add up: one window named by hand plus `--phones` gives five
        // shapes. The two default shapes are used only if neither option was given.
        std::vector<Window> windows = o.windows;
        if (o.phones)
            windows.insert(windows.end(), std::begin(PHONES), std::end(PHONES));
        if (windows.empty())
            windows.assign(std::begin(WINDOWS), std::end(WINDOWS));
        for (const Window& w : windows) {
            // Size and insets are set together for each window, so a notch from one shape does not
            // carry over to the next.
            engine::Screen::setSize(w.width, w.height);
            engine::Screen::setSafeInsets(w.safe);
            const std::string window = windowName(w);
            for (const std::string& code : languages) {
                GameManager::Instance().setMyLanguage(code);
                for (const View& v : VIEWS) {
                    // Counted before the view is tried, so the total printed at the end includes
                    // views that could not be reached.
                    ++views;
                    // Adverts outlive the scene: each view starts without the last one's.
                    Adapter::Instance().send(MESSAGE::HIDE_ADMOB_MIDDLE);
                    Vk::AdvertManager& adverts = Vk::AdvertManager::Instance();
                    // Only adverts that are showing are closed, and this happens before the main
                    // menu opens, so their closing falls in no view's audit.
                    if (adverts.slot(Vk::AdPlacement::INTERSTITIAL).visible)
                        adverts.closeInterstitial();
                    if (adverts.slot(Vk::AdPlacement::REWARDED).visible)
                        adverts.closeRewardAd();
                    // Undoes what "@access" may have set in the view before. A new set-up line
                    // that changes a setting needs its reset here, or it leaks into the views that
                    // follow.
                    AccessSettings::setColorVision(AccessSettings::COLOR_OFF);
                    AccessSettings::setSoundCaptions(false);
                    AccessSettings::setReducedMotion(false);
                    UIGameFlow::openMain();
                    // A step between opening the menu and closing popups lets those the menu opens
                    // by itself appear; closing at once would miss them. The second step lets the
                    // closing take effect.
                    runner.runner().step();
                    // The day's gift opens over the first menu; it is a view of its own.
                    UIManager::Instance().closeAllPopup();
                    runner.runner().step();
                    std::string failed;
                    // Counts the lines of this view from 1, set-up lines included, and is passed
                    // to the runner as the line's number.
                    int number = 0;
                    for (const std::string& line : split(v.lines)) {
                        ++number;
                        if (line[0] == '@') {
                            failed = stage(line);
                            if (!failed.empty())
                                break;
                            // A set-up line gets a step of its own, so that the next line meets
                            // its effect.
                            runner.runner().step();
                            continue;
                        }
                        if (!runner.runLine(line, number, &error)) {
                            failed = error;
                            break;
                        }
                    }
                    runner.runner().step();
                    // A view that was not reached is reported once and not inspected, since the
                    // screen shows something else. The `expect` lines rely on this: if the banner
                    // advert is not shown, the level becomes "unreached" and is not audited
                    // without it.
                    if (!failed.empty()) {
                        rows.push_back({window, code, v.name, "unreached", failed});
                        continue;
                    }
                    // What the audit cannot read (text inside a picture) a person can, from these.
                    if (!o.shots.empty()) {
                        // Window, language and view together make the file name unique within a
                        // run. A later run into the same folder produces the same names.
                        const fs::path picture = fs::path(o.shots) / (window + "-" + code + "-" + v.name + ".png");
                        if (!runner.runLine("shot " + picture.string(), number + 1, &error))
                            rows.push_back({window, code, v.name, "unpictured", error});
                    }
                    // The vector returned by `inspect` belongs to this loop alone, so its strings
                    // can be moved into the rows.
                    for (UiAudit::Finding& f : UiAudit::inspect(v.levelStart))
                        rows.push_back({window, code, v.name, std::move(f.kind), std::move(f.what)});
                }
            }
        }
    }
    // The runner went out of scope with the block above, so the world is reset after it is gone.
    // The process-wide screen and text settings are then put back to their defaults.
    engine::Engine::get().resetWorld();
    engine::Screen::setSafeInsets({});
    UISafearea::setUiScale(1.0f);
    engine::Text::setSizeScale(1.0f);
    // With an error code, `remove_all` reports trouble there instead of throwing, so a folder that
    // cannot be deleted does not lose the findings.
    std::error_code ec;
    fs::remove_all(scratch, ec);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    if (o.json) {
        // The ordered variant keeps the keys as written, window first and `what` last. With no
        // findings, the output is an empty array.
        nlohmann::ordered_json j = nlohmann::ordered_json::array();
        for (const Row& r : rows)
            j.push_back({{"window", r.window}, {"language", r.language}, {"view", r.view}, {"kind", r.kind}, {"what", r.what}});
        std::cout << j.dump(1) << "\n";
    } else {
        for (const Row& r : rows)
            std::cout << r.window << " " << r.language << " " << r.view << ": " << r.kind << ": " << r.what << "\n";
    }
    // The summary goes to the error stream, so it does not mix with findings piped elsewhere.
    std::fprintf(stderr, "lobtoss ui-audit: %d views, %zu findings, %.1f s\n", views, rows.size(), seconds);
    return rows.empty() ? 0 : 1;
}

engine::CommandAction define(CLI::App& parser)
{
    // Shared ownership, because the options are filled after this function has returned: the
    // parser holds references into the object, and the returned action keeps it alive until the
    // audit has run.
    auto o = std::make_shared<Options>();
    parser.footer("Opens every screen and popup a player can reach, headless on 540 x 960 and 1200 x 700 (or the\n"
                  "screens --phones and --window name), and each\n"
                  "level kind's in-game screen at its start with the banner advert shown, and prints one line per\n"
                  "finding: a label cut, past its box or off the screen; markup or a missing text on screen; two\n"
                  "live buttons overlapping; a button another element covers; a button a press reaches behind a\n"
                  "popup's dim; the HUD over a target; anything but a backdrop outside the safe area. Exit\n"
                  "status 1 on any finding.");
    // "all" is added to the accepted codes, so a language that the game lacks is refused while
    // parsing and `audit` need not check.
    std::vector<std::string> codes(Languages::CODES.begin(), Languages::CODES.end());
    codes.push_back("all");
    parser.add_option("--language", o->language, "a language code, or all (the default)")
        ->check(CLI::IsMember(codes))
        ->type_name("CODE|all");
    parser.add_flag("--json", o->json, "the findings as one JSON array");
    parser.add_option("--shots", o->shots, "also write a picture of each view into this folder")
        ->check(CLI::ExistingDirectory)
        ->type_name("DIR");
    parser.add_option("--ui-scale", o->uiScale, "the UI scale in percent, 80 to 150 (default 100)")
        ->check(CLI::Range(80, 150))
        ->type_name("PERCENT");
    parser.add_option("--text-size", o->textSize, "the text size in percent, 80 to 150 (default 100)")
        ->check(CLI::Range(80, 150))
        ->type_name("PERCENT");
    parser.add_flag("--phones", o->phones,
                    "the shapes phones and tablets come in instead: 540x1170 with a notch (66,0,30,0), 540x960, "
                    "768x1024, 600x960");
    parser
        .add_option_function<std::string>(
            "--window", [o](const std::string& text) {
                // Parsed a second time here: the validator below only judges the text and throws
                // its result away.
                Window w{};
                if (parseWindow(text, w))
                    o->windows.push_back(w);
            },
            "a screen to look at instead, again for more: WxH, or WxH:T,R,B,L with the edges a notch or a home "
            "bar covers")
        ->check(CLI::Validator(
            [](std::string& text) {
                Window w{};
                // By the library's convention an empty string means the value is accepted, and any
                // other text is the error message.
                return parseWindow(text, w) ? std::string() : "not a screen WxH[:T,R,B,L]: " + text;
            },
            ""))
        ->type_name("WxH[:T,R,B,L]")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // Copies the shared pointer, not the options, so the action sees the values as they stand when
    // it is called.
    return [o] { return audit(*o); };
}

// Registered while the program's static objects are being built. `define` is only handed over
// here, and the parser is set up when something calls it.
const engine::CommandRegistration reg({"ui-audit", "find what hides the play on every view, in every language", define});

} // namespace
