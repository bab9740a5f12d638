/*
 * Takes the frame as it stands and turns what would hide or spoil it into a list of findings.
 * inspect() first collects the visible graphics through drawn(), which also lays out the active
 * canvases, and hands that one list to the checks on labels, the banner, crowding, the safe area
 * and the level's targets. The button check works differently: it finds the live buttons itself
 * and asks the event system what a press at each centre would reach. The checks share no state
 * beyond the engine's own; they append to one vector, so findings come out in the order the checks
 * run.
 */
#include "tools/UiAudit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <regex>

#include "engine/object/World.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "tools/BotPlayer.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/popups/Popup.h"
#include "ui/text/TextManager.h"
#include "ui/text/XmlLocalization.h"

using engine::GameObject;
using engine::PixelRect;

namespace UiAudit {

namespace {

// A pixel or two is rounding; a glyph's overhang past a tight box does not read as cut.
constexpr float SLACK = 2.0f;

// Names an object by its own name and up to three ancestors, outermost first, so a deeply nested
// object reads as "c/b/a/name" and anything above that is left off. Two objects can therefore
// share a path.
std::string path(GameObject& go)
{
    std::string out = go.name();
    int depth = 0;
    for (engine::Transform* t = go.transform().parent(); t && depth < 3; t = t->parent(), ++depth)
        out = t->gameObject().name() + "/" + out;
    return out;
}

UIScreen* viewOf(GameObject& go) { return go.getComponentInParent<UIScreen>(); }

// Both sides of the shared area must exceed `by`, so boxes that merely touch along an edge do not
// count. With a slack of 2, a shared strip of 50 x 2 is no overlap and one of 50 x 3 is.
bool overlaps(const PixelRect& a, const PixelRect& b, float by)
{
    const PixelRect i = a.intersect(b);
    return i.w > by && i.h > by;
}

// Rounds to the nearest pixel instead of truncating, so an x of 10.6 prints as 11. The buffer
// holds four ints of full length with room to spare.
std::string px(const PixelRect& r)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%d,%d %dx%d)", int(std::lround(r.x)), int(std::lround(r.y)),
                  int(std::lround(r.w)), int(std::lround(r.h)));
    return buf;
}

// Where a label's glyphs land, as Text::populate places them.
PixelRect textQuad(engine::Text& t, const engine::ShapedText& s)
{
    const PixelRect& r = t.getComponent<engine::RectTransform>()->screenRect();
    // The alignment is read as a cell of a 3 x 3 grid counted row by row: value 5 gives column 2
    // and row 1, which is right-aligned and vertically centred. Reordering that enum would break
    // this.
    const int column = static_cast<int>(t.alignment()) % 3, row = static_cast<int>(t.alignment()) / 3;
    // A text wider than its box gets a negative offset when centred, and so sticks out on both
    // sides. In a box at x 100 and 200 wide, a 50 wide text starts at 175 and a 240 wide one at
    // 80.
    const float x = column == 0 ? r.x : column == 1 ? r.x + (r.w - s.width) * 0.5f : r.right() - s.width;
    const float y = row == 0 ? r.y : row == 1 ? r.y + (r.h - s.height) * 0.5f : r.bottom() - s.height;
    return {std::round(x), std::round(y), float(s.width), float(s.height)};
}

// One graphic that shows on this frame, with its geometry already worked out so the checks need
// not repeat it. The pointer is borrowed from the scene and is good only while that object lives.
struct Drawn {
    engine::Graphic* graphic;
    PixelRect rect; // the glyphs' box for a label
    PixelRect clip;
    float alpha;
};

std::vector<Drawn> drawn()
{
    std::vector<Drawn> out;
    for (engine::Canvas* canvas : engine::Canvas::activeCanvases()) {
        // Layout comes first because the rectangles read below, and later by the button check,
        // should be those of the current frame.
        canvas->layout();
        for (const auto& d : canvas->drawables()) {
            engine::Graphic* g = d.graphic;
            // The three opacities multiply, so a graphic can vanish without being fully clear in
            // any one of them: 0.5 x 0.8 x 0.1 gives 0.04, which falls under the limit and is
            // skipped.
            const float alpha = d.alpha * g->color().a * g->tint().a;
            if (alpha < 0.05f || !g->isActiveAndEnabled())
                continue;
            PixelRect rect = g->getComponent<engine::RectTransform>()->screenRect();
            if (auto* t = dynamic_cast<engine::Text*>(g)) {
                if (t->text().empty())
                    continue;
                // The glyphs' box replaces the label's own, since a roomy box around a short text
                // would otherwise report overlaps where nothing is drawn. It may also be larger
                // than the box, when the text runs over.
                rect = textQuad(*t, t->shaped());
            }
            // Scrolled or masked out entirely, so nothing shows. A partly clipped graphic is kept
            // with its whole, unclipped rectangle; a check that cares about the visible part must
            // intersect with `clip` itself.
            if (rect.intersect(d.clip).empty())
                continue;
            out.push_back({g, rect, d.clip, alpha});
        }
    }
    return out;
}

// Checks each label for four separate troubles, so one label can yield several findings, though at
// most one of kind "cut".
void labels(const std::vector<Drawn>& shown, std::vector<Finding>& out)
{
    const PixelRect screen{0, 0, float(engine::Screen::width()), float(engine::Screen::height())};
    for (const Drawn& d : shown) {
        auto* t = dynamic_cast<engine::Text*>(d.graphic);
        if (!t)
            continue;
        GameObject& go = t->gameObject();
        const engine::ShapedText& s = t->shaped();
        const PixelRect& box = t->getComponent<engine::RectTransform>()->screenRect();
        std::string shown = t->text();
        if (shown.size() > 40) {
            // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut steps back to
            // where a character starts. If a three-byte character occupies bytes 39 to 41, the cut
            // moves from 40 to 39 and drops it whole.
            std::size_t cut = 40;
            while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
                --cut; // whole characters only
            shown = shown.substr(0, cut) + "...";
        }
        const std::string name = "label " + path(go) + " \"" + shown + "\"";
        if (s.cutWord)
            out.push_back({"cut", name + ": a word is broken to fit " + px(box)});
        // A line's height is the face's ascent and descent, taller than any glyph: past the box
        // by a fifth of a line still shows every stroke.
        else if (s.width > box.w + SLACK || s.height > box.h + SLACK + 0.2f * float(s.height) / float(std::max(1, s.lines)))
            out.push_back({"cut", name + ": text " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                                      " runs past its box " + px(box)});
        // The part inside the screen is compared with the whole box, so a label hanging over any
        // edge by more than the slack is reported, and by how much does not matter.
        const PixelRect in = d.rect.intersect(screen);
        if (in.w + SLACK < d.rect.w || in.h + SLACK < d.rect.h)
            out.push_back({"offscreen", name + ": runs off the screen at " + px(d.rect)});
        if (showsMarkup(t->text(), t->richText()))
            out.push_back({"markup", name + ": markup reaches the screen"});
        // Row 0 is taken as no row at all, so labels whose text is set some other way are not
        // reported here.
        if (auto* tm = go.getComponent<TextManager>(); tm && tm->type() != 0 && XmlLocalization::GetValue(tm->type()).empty())
            out.push_back({"missing", name + ": no text for row " + std::to_string(tm->type())});
    }
}

// A button that can be pressed, with its box, the point the press is tried at and the view it
// belongs to. `view` may be null, and `below` allows for that.
struct Control {
    engine::Button* button;
    PixelRect rect;
    glm::vec2 centre;
    UIScreen* view;
};

// The mask boxes a control is seen through: a press outside them reaches something else.
bool insideMasks(GameObject& go, glm::vec2 p)
{
    // The walk starts at the control itself and demands that the point lie in each mask on the way
    // up, since nested masks all cut. A point exactly on a mask's edge still counts as inside.
    for (engine::Transform* t = &go.transform(); t; t = t->parent()) {
        if (!t->gameObject().getComponent<engine::RectMask>())
            continue;
        const PixelRect& r = t->gameObject().getComponent<engine::RectTransform>()->screenRect();
        if (p.x < r.x || p.y < r.y || p.x > r.right() || p.y > r.bottom())
            return false;
    }
    return true;
}

// The object that would receive a click at this point, which may be an ancestor of what the ray
// hits: pressing a button's caption gives the button. Null means that no click handler was found.
GameObject* pressTaker(glm::vec2 at)
{
    GameObject* hit = engine::EventSystem::current().raycast(at);
    GameObject* owner = nullptr;
    engine::findHandler<engine::IPointerClickHandler>(hit, &owner);
    return owner;
}

// Strict: an object is not its own ancestor. Callers that want to include the object itself
// compare addresses as well.
bool isAncestor(GameObject& a, GameObject& b)
{
    for (engine::Transform* t = b.transform().parent(); t; t = t->parent())
        if (&t->gameObject() == &a)
            return true;
    return false;
}

// Works in three passes: gather the buttons a player could aim at, settle which views lie behind a
// popup or an advert, then try a press at each centre. Only buttons that take their own press go
// on to the pairwise overlap test.
void buttons(std::vector<Finding>& out)
{
    const float w = float(engine::Screen::width()), h = float(engine::Screen::height());
    std::vector<Control> controls;
    for (engine::Button* b : engine::findObjectsOfType<engine::Button>()) {
        if (!b->isActiveAndEnabled() || !b->isInteractable())
            continue;
        auto* rt = b->getComponent<engine::RectTransform>();
        if (!rt || !rt->canvas() || !rt->canvas()->isActiveAndEnabled())
            continue;
        const PixelRect r = rt->screenRect();
        const glm::vec2 c(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        // A tap-anywhere layer (a dim that closes, a "touch to start") is meant to lie under the rest.
        if (r.w * r.h > w * h * 0.5f)
            continue;
        // A button whose centre is off the screen or outside a mask is left out, as with a row
        // scrolled out of a list; the press would land on something else and be wrongly reported
        // as covered.
        if (r.empty() || c.x < 0 || c.y < 0 || c.x > w || c.y > h || !insideMasks(b->gameObject(), c))
            continue;
        controls.push_back({b, r, c, viewOf(b->gameObject())});
    }
    // Every view below the top popup is behind it: out of reach when the popup dims, and
    // of no concern when it is a notice that lets presses through.
    std::vector<UIScreen*> popups;
    // Inactive entries are dropped, so the last one kept is the topmost popup that shows. The
    // order of the stack must be preserved, as `below` compares positions in it.
    for (UIScreen* p : UIManager::Instance().popupStack())
        if (p && p->gameObject().activeInHierarchy())
            popups.push_back(p);
    const int top = int(popups.size()) - 1;
    auto* topPopup = top >= 0 ? dynamic_cast<Popup*>(popups.back()) : nullptr;
    const bool dims = topPopup && topPopup->dimLayer() && topPopup->dimLayer()->isActiveAndEnabled();
    // A full-screen advert lies over every view, popups included, until it is closed.
    GameObject* advert = nullptr;
    for (const char* name : {"AdRewarded", "AdInterstitial"})
        for (engine::Canvas* canvas : engine::Canvas::activeCanvases())
            for (engine::Transform* t : canvas->gameObject().transform().children())
                if (!advert && t->gameObject().name() == name && t->gameObject().activeInHierarchy())
                    advert = &t->gameObject();
    // With an advert up, everything but the advert and its descendants is below. Otherwise the
    // position decides: for popups {A, B}, `top` is 1, so A at 0 is below and B at 1 is not. A
    // screen is not in the list, gets position 2, and counts as below because it is no popup.
    const auto below = [&](UIScreen* v, GameObject& control) {
        if (advert)
            return &control != advert && !isAncestor(*advert, control);
        if (top < 0 || !v)
            return false;
        // A screen, or a popup lower in the stack.
        return std::find(popups.begin(), popups.end(), v) - popups.begin() < top || !v->isPopup();
    };
    std::vector<const Control*> live;
    for (const Control& c : controls) {
        GameObject* taker = pressTaker(c.centre);
        GameObject& self = c.button->gameObject();
        if (below(c.view, self)) {
            // Behind a popup without a dim, a live button is accepted and skipped. Behind a dim or
            // an advert it must not get its own press, so here success is the finding, the reverse
            // of the test that follows.
            if ((dims || advert) && taker == &self)
                out.push_back({"behind", "button " + path(self) + " takes a press behind the " +
                                             (advert ? "advert " + advert->name() : "popup " + popups.back()->gameObject().name())});
            continue;
        }
        if (taker == &self) {
            live.push_back(&c);
            continue;
        }
        // The ray is cast again because `pressTaker` returns the handler, while the report should
        // name the very object in the way, which may handle no clicks.
        GameObject* hit = engine::EventSystem::current().raycast(c.centre);
        out.push_back({"covered", "button " + path(self) + " " + px(c.rect) + " is covered by " +
                                      (hit ? path(*hit) : std::string("nothing that takes presses"))});
    }
    for (std::size_t i = 0; i < live.size(); ++i)
        for (std::size_t j = i + 1; j < live.size(); ++j) {
            GameObject& a = live[i]->button->gameObject();
            GameObject& b = live[j]->button->gameObject();
            // A button nested in another overlaps it by design, so such pairs are left out.
            if (isAncestor(a, b) || isAncestor(b, a) || !overlaps(live[i]->rect, live[j]->rect, SLACK))
                continue;
            out.push_back({"overlap", "buttons " + path(a) + " " + px(live[i]->rect) + " and " + path(b) + " " +
                                          px(live[j]->rect) + " overlap"});
        }
}

// A target's box on the screen, from its colliders' bounds through the camera.
std::optional<PixelRect> onScreen(GameObject& piece)
{
    engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return std::nullopt;
    const float w = float(engine::Screen::width()), h = float(engine::Screen::height());
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool any = false;
    for (engine::Collider* c : piece.getComponentsInChildren<engine::Collider>()) {
        const engine::Bounds b = c->bounds();
        // The three bits of `k` choose the minimum or maximum on each axis, giving the eight
        // corners; `k` = 5 takes the maximum x, minimum y and maximum z.
        for (int k = 0; k < 8; ++k) {
            const glm::vec3 corner(k & 1 ? b.max().x : b.min().x, k & 2 ? b.max().y : b.min().y,
                                   k & 4 ? b.max().z : b.min().z);
            const glm::vec3 v = camera->worldToViewportPoint(corner);
            // Corners behind the camera project to meaningless places and would stretch the box,
            // so they are ignored. If no corner is left, the target has no box.
            if (v.z <= 0.0f)
                continue;
            x0 = std::min(x0, v.x * w), x1 = std::max(x1, v.x * w);
            // Viewport y grows upwards and screen y downwards, hence the flip: on a screen 960
            // high, a viewport y of 0.75 lands at 240.
            y0 = std::min(y0, (1.0f - v.y) * h), y1 = std::max(y1, (1.0f - v.y) * h);
            any = true;
        }
    }
    if (!any)
        return std::nullopt;
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

// Labels that touch what is not theirs: another label, a button they are not on, or an icon
// beside them (a coin, a flag, a "+"). A backing a label sits on is its ancestor, and so fine.
void crowded(const std::vector<Drawn>& shown, std::vector<Finding>& out)
{
    const float screenArea = float(engine::Screen::width()) * float(engine::Screen::height());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto* t = dynamic_cast<engine::Text*>(shown[i].graphic);
        if (!t || shown[i].alpha < 0.3f)
            continue;
        GameObject& label = t->gameObject();
        // The glyphs' box less the face's ascent and descent padding, which holds no ink.
        PixelRect a = shown[i].rect;
        // Takes 15 % off the top and 15 % off the bottom: a box at y 100 and 40 high becomes y 106
        // and 28 high.
        a.y += a.h * 0.15f;
        a.h *= 0.7f;
        UIScreen* view = viewOf(label);
        // Under a shade (a prompt over the panel) is not what the player reads now.
        const auto shaded = [&](GameObject& go, const PixelRect& r) {
            const glm::vec2 centre(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
            GameObject* over = engine::EventSystem::current().raycast(centre);
            if (!over || over == &go || isAncestor(*over, go))
                return false;
            const PixelRect& o = over->getComponent<engine::RectTransform>()->screenRect();
            // Only a large cover counts as a shade. A small one in front of the label is left to
            // the tests below.
            return o.w * o.h > screenArea * 0.3f;
        };
        if (shaded(label, a))
            continue;
        for (std::size_t j = 0; j < shown.size(); ++j) {
            if (i == j || shown[j].alpha < 0.3f)
                continue;
            engine::Graphic* g = shown[j].graphic;
            GameObject& other = g->gameObject();
            if (viewOf(other) != view || isAncestor(other, label) || isAncestor(label, other))
                continue;
            PixelRect b = shown[j].rect;
            const bool otherLabel = dynamic_cast<engine::Text*>(g) != nullptr;
            // Two labels are met twice by these loops, so the earlier index reports them. An icon
            // or a button never plays the part of `label`, so it must be looked at whether it
            // comes before or after.
            if (otherLabel && j < i)
                continue; // each pair once
            if (otherLabel) {
                b.y += b.h * 0.15f;
                b.h *= 0.7f;
            }
            const bool button = other.getComponent<engine::Button>() != nullptr && b.w * b.h < screenArea * 0.3f;
            // An icon is small both against the label and against the screen, which leaves out
            // backings and panels. On 540 x 960 the second limit is 10368 square pixels, so a
            // picture of 100 x 100 can pass and one of 110 x 110 cannot.
            const bool icon = !otherLabel && !button && b.w * b.h < 2.0f * a.w * a.h && b.w * b.h < screenArea * 0.02f;
            // A finger needs the whole line clear of a button, ascent and descent included.
            if (!(otherLabel || button || icon) || !overlaps(button ? shown[i].rect : a, b, 1.0f) || shaded(other, b))
                continue;
            out.push_back({"crowded", "label " + path(label) + " " + px(a) + " touches " + path(other) + " " + px(b)});
        }
    }
}

// The banner advert lies over every view; nothing of the game may sit under it.
void underBanner(const std::vector<Drawn>& shown, std::vector<Finding>& out)
{
    GameObject* banner = nullptr;
    for (const Drawn& d : shown)
        for (engine::Transform* t = &d.graphic->gameObject().transform(); t && !banner; t = t->parent())
            if (t->gameObject().name() == "AdBanner")
                banner = &t->gameObject();
    if (!banner)
        return;
    const PixelRect area = banner->getComponent<engine::RectTransform>()->screenRect();
    const float screenArea = float(engine::Screen::width()) * float(engine::Screen::height());
    engine::Canvas* bannerCanvas = banner->getComponent<engine::RectTransform>()->canvas();
    for (const Drawn& d : shown) {
        auto* rt = d.graphic->getComponent<engine::RectTransform>();
        // The banner's own canvas is passed over, or the advert's pieces would be reported as
        // lying under themselves. Large layers and nearly clear ones are passed over too.
        if (rt->canvas() == bannerCanvas || d.rect.w * d.rect.h > screenArea * 0.3f || d.alpha < 0.1f)
            continue;
        if (overlaps(d.rect, area, SLACK))
            out.push_back({"under-banner", path(d.graphic->gameObject()) + " " + px(d.rect) + " lies under the banner advert " +
                                               px(area)});
    }
}

void overTargets(const std::vector<Drawn>& shown, std::vector<Finding>& out)
{
    const float screenArea = float(engine::Screen::width()) * float(engine::Screen::height());
    std::vector<std::pair<GameObject*, PixelRect>> targets;
    for (const BotPlayer::Piece& p : BotPlayer::pieces())
        if (p.object && p.object->activeInHierarchy())
            if (auto r = onScreen(*p.object))
                targets.emplace_back(p.object, *r);
    for (const Drawn& d : shown) {
        // Full-screen layers (frames, touch pads) are not the HUD's furniture.
        if (d.rect.w * d.rect.h > screenArea * 0.3f || d.alpha < 0.1f)
            continue;
        for (const auto& [target, box] : targets) {
            if (!overlaps(d.rect, box, SLACK))
                continue;
            out.push_back({"over-target", path(d.graphic->gameObject()) + " " + px(d.rect) + " lies over the target " +
                                              path(*target) + " " + px(box)});
            // One finding for each graphic is enough, even when it lies over several targets.
            break;
        }
    }
}

// The mark may sit on the object or on any ancestor, so marking a backdrop's root covers all its
// pieces.
bool bleeds(GameObject& go)
{
    for (engine::Transform* t = &go.transform(); t; t = t->parent())
        if (auto* rt = t->gameObject().getComponent<engine::RectTransform>(); rt && rt->bleeds())
            return true;
    return false;
}

// Under a notch, a rounded corner or a home bar nothing may be drawn but what reaches the edges
// on purpose: backdrops, dims, full-screen pieces.
void outsideSafeArea(const std::vector<Drawn>& shown, std::vector<Finding>& out)
{
    const engine::Insets insets = engine::Screen::safeInsets();
    if (insets == engine::Insets{})
        return;
    const engine::Rect a = engine::Screen::safeArea();
    const PixelRect safe{a.x, a.y, a.width, a.height};
    const PixelRect screen{0, 0, float(engine::Screen::width()), float(engine::Screen::height())};
    const float screenArea = screen.w * screen.h;
    for (const Drawn& d : shown) {
        if (d.rect.w * d.rect.h > screenArea * 0.3f || d.alpha < 0.1f || bleeds(d.graphic->gameObject()))
            continue;
        // Clipping comes first, so that only what can be seen is judged: a list row that runs past
        // the safe area but is masked there gives no finding.
        const PixelRect seen = d.rect.intersect(d.clip).intersect(screen);
        if (seen.empty())
            continue;
        const PixelRect in = seen.intersect(safe);
        if (in.w + SLACK < seen.w || in.h + SLACK < seen.h)
            out.push_back({"unsafe", path(d.graphic->gameObject()) + " " + px(seen) + " reaches outside the safe area " +
                                         px(safe)});
    }
}

} // namespace

// Removes the tags the shaper honours, then looks for anything that still begins like a tag. A
// label that is not rich keeps its `<b>`, which then counts as markup; "a < b" and "<3" do not, as
// no letter follows the bracket or its slash.
bool showsMarkup(const std::string& text, bool rich)
{
    std::string rest = text;
    if (rich)
        for (const char* tag : {"<b>", "</b>", "<B>", "</B>"})
            for (std::size_t at; (at = rest.find(tag)) != std::string::npos;)
                rest.erase(at, std::string_view(tag).size());
    static const std::regex tag("</?[A-Za-z]");
    return std::regex_search(rest, tag);
}

std::vector<Finding> inspect(bool targets)
{
    std::vector<Finding> out;
    // Must come before the button check, which does no layout of its own.
    const std::vector<Drawn> shown = drawn();
    labels(shown, out);
    buttons(out);
    underBanner(shown, out);
    crowded(shown, out);
    outsideSafeArea(shown, out);
    if (targets)
        overTargets(shown, out);
    return out;
}

} // namespace UiAudit
