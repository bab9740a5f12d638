#pragma once
#include <cstdint>
#include <memory>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

class GameSession;

namespace engine {
class Image;
class Text;
class Transform;
struct Sprite;
} // namespace engine

// Base of the HUD's mode panels: each shows one mode's counters. While active a panel follows
// the session of the game being played (its scores, turns and clock arrive as they change);
// what the session does not announce it refreshes every frame. Counters keep the value last
// written so a label is rewritten only when its value changes.
class UIMode : public engine::Component {
public:
    virtual void refresh() {}

    void onEnable() override
    {
        follow();
        refresh();
    }
    void onDisable() override;
    void update() override { refresh(); }

protected:
    // Subscribes to the current game's session; a panel with an onEnable of its own calls it first.
    void follow();
    GameSession* session() const { return _session.get(); }
    virtual void scoreChanged(int /*mine*/, int /*theirs*/) {}
    virtual void turnChanged(int /*player*/) {}
    virtual void clockChanged(float /*seconds*/) {}

private:
    engine::Ref<GameSession> _session;
    std::uint64_t _onScore = 0, _onTurn = 0, _onClock = 0;

public:

    // The wind box shared by the stage, challenge and online panels.
    struct Wind {
        engine::Ref<engine::Image> _windBg;
        engine::Ref<engine::Text> _txtWind;
        engine::Ref<engine::Image> _windStop;
        std::shared_ptr<engine::Sprite> _sprWindRight, _sprWindLeft;
        // White-edged arrows a colour-vision palette tints.
        std::shared_ptr<engine::Sprite> _sprPlainRight, _sprPlainLeft;

        void build(engine::Transform* parent);
        // Arrow by the wind's side, its size as "2.5m/s"; hidden on a calm level.
        void show();
        // Half-transparent while an item takes the wind away.
        void dim();
    };
    static std::string windText(float wind);
};
