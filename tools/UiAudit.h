#pragma once
#include <string>
#include <vector>

// Looks at what the screen shows now, as a player would meet it, and says what hides or spoils
// it: labels cut or off their box or the screen, markup or a missing text drawn, buttons that
// overlap, buttons another element covers, buttons left live behind a popup's dim, anything but a
// backdrop outside the safe area, and (at a level's start) the HUD over a target. The views to look at are driven by `lobtoss ui-audit`.
namespace UiAudit {

struct Finding {
    std::string kind; // "cut", "offscreen", "markup", "missing", "overlap", "covered", "behind", "under-banner",
                      // "over-target", "unsafe"
    std::string what; // the elements named by their object paths
};

// Every finding on the frame now. `overTargets` also checks the HUD against the level's targets.
std::vector<Finding> inspect(bool overTargets);

// The label text that would reach the screen as markup: `</B`, `<i>`, `<b` unclosed... (the
// shaper honours `<b>` and `</b>`, in either case, when rich).
bool showsMarkup(const std::string& text, bool rich);

} // namespace UiAudit
