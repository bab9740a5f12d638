#pragma once
#include <glm/glm.hpp>

#include "engine/object/Object.h"
#include "engine/time/Routine.h"
#include "engine/ui/PointerEvents.h"
#include "ui/UIScreen.h"

namespace engine {
class Image;
class RectTransform;
} // namespace engine

// How a popup opens (Popup::open).
struct PopupOpening {
    static constexpr float NO_DIM = -1.0f; // nothing behind the popup: presses reach what is under it
    float dim = 0.6f;  // alpha of the dimming layer that swallows presses behind the popup
    bool sound = true; // its buttons click with the button sound
};

// Base of every popup. Its build starts with open(), which lays down what they all start with;
// a notice that goes away by itself calls closeAfter(); a side panel derives from SlidePopup.
class Popup : public UIScreen {
public:
    using Opening = PopupOpening;
    static constexpr float NO_DIM = PopupOpening::NO_DIM;

    // The start of every popup's build: a root over the whole screen, named after the popup and
    // carrying the view, marked as a popup, with its button sound and the dim as its first child.
    template <class View>
    static View* open(const char* name, Opening opening = {})
    {
        auto* view = UIScreen::open<View>(name, opening.sound);
        static_cast<Popup*>(view)->opened(opening);
        return view;
    }

    // The panel most popups lay out on: "Panel" on the generated frame, on the root.
    engine::Image* panel(glm::vec2 pos, glm::vec2 size, glm::vec2 anchor = {0.5f, 0.5f});
    // Null for a popup opened with NO_DIM.
    engine::Image* dimLayer() const { return _dim.get(); }

    // Real time runs on while play is held (time scale 0); game time stands with it.
    enum TimeKind { REAL_TIME, GAME_TIME };

protected:
    // Closes the popup `seconds` from now (a popup opened over it meanwhile stays), then timedOut().
    void closeAfter(double seconds, TimeKind kind = REAL_TIME);
    virtual void timedOut() {}

private:
    void opened(const Opening& opening);
    engine::Routine closeLater(double seconds, TimeKind kind);

    engine::Ref<engine::Image> _dim;
};

// A notice that holds play while it shows (time scale 0) and goes by itself after SHOW_SECONDS of
// real time; the back key waits for it.
class Notice : public Popup {
public:
    static constexpr double SHOW_SECONDS = 1.0;

    void onEnable() override;
    void onDisable() override;
    bool backkey() override { return true; }
};

// A popup whose panel slides in from one side of the screen over SLIDE_SECONDS of game time. Once
// it is in, closePopup(), the back key or a drag of SWIPE_PIXELS back toward that side slides it
// out and closes it; a close during the slide-in is ignored.
class SlidePopup : public Popup, public engine::IPointerDownHandler, public engine::IDragHandler {
public:
    enum class Side { LEFT, RIGHT };
    static constexpr float SLIDE_SECONDS = 0.2f;
    static constexpr float SWIPE_PIXELS = 100.0f;

    // Makes `panel` the sliding one: the full height at `side`, `width` wide, taking presses itself
    // so that a drag starting on it reaches the popup.
    engine::RectTransform* sidePanel(engine::Image* panel, Side side, float width);

    bool backkey() override;
    void onPointerDown(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;
    void closePopup();
    bool closeAble() const { return _closeAble; }

    engine::Ref<engine::RectTransform> _panel;

protected:
    // From the popup's enable: the panel starts outside the screen.
    void slideIn();

private:
    void place(float in); // 0 outside the screen, 1 all in
    engine::Routine slide(bool in);

    Side _side = Side::RIGHT;
    float _width = 0.0f;
    float _touchBeganX = 0.0f;
    bool _closeAble = false;
    engine::RoutineHandle _slide;
};
