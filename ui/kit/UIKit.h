#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/UI.h"

// The pieces every view of the game is laid out from: the generated frames and icons, labels
// filled from the localisation table, and buttons that are plain named objects, so a finger, a
// script or a test presses them the same way (EventSystem::pressControl by name).
namespace UIKit {

inline const glm::vec4 WHITE{1.0f};
inline const glm::vec4 GREY{0.5f, 0.5f, 0.5f, 1.0f};
inline const glm::vec4 INK{0.25f, 0.18f, 0.1f, 1.0f};      // text on the cream panels
inline const glm::vec4 ACCENT{0.85f, 0.45f, 0.1f, 1.0f};   // titles
inline const glm::vec4 GREEN{0.3f, 0.72f, 0.3f, 1.0f};
inline const glm::vec4 BLUE{0.25f, 0.55f, 0.9f, 1.0f};
inline const glm::vec4 RED{0.88f, 0.3f, 0.25f, 1.0f};

// A generated picture "UI/<name>" (null when the content lacks it). Frames come nine-sliced.
std::shared_ptr<engine::Sprite> sprite(const std::string& name);
// A country's flag by its two-letter code ("kr"); the white flag for no country or one without a
// picture, so a player's card never shows a blank.
std::shared_ptr<engine::Sprite> flag(const std::string& national);

engine::GameObject* object(const std::string& name, engine::Transform* parent);
// A picture that lets presses through (decoration never blocks the rack).
engine::Image* picture(const std::string& name, engine::Transform* parent, const std::string& spriteName,
                       glm::vec4 color = WHITE);
// A nine-sliced frame ("panel", "button", "hud_box", ...).
engine::Image* frame(const std::string& name, engine::Transform* parent, const std::string& spriteName,
                     glm::vec4 color = WHITE);
// A full-size dimming layer that swallows presses (a popup's backdrop).
engine::Image* dim(engine::Transform* parent, float alpha = 0.6f);
// A label; textId above 0 fills it from the table whenever it becomes active.
engine::Text* label(const std::string& name, engine::Transform* parent, int textId, int fontSize,
                    glm::vec4 color = INK);
// A button on the generated button frame, with an optional localised caption and icon.
engine::Button* button(const std::string& name, engine::Transform* parent, int textId, glm::vec4 color,
                       const std::string& icon = {});

void place(engine::Component& c, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size);
void setShown(engine::Component* c, bool shown);
void setShown(engine::GameObject* o, bool shown);
// Graphic colour keeping the call sites short.
void tint(engine::Graphic* g, glm::vec4 color);

// The format helpers the views use for numbers: "{0}" and friends.
std::string number(int v);
// Replaces "{0}" and "{1}" in a table text.
std::string format(std::string pattern, const std::string& a, const std::string& b = {});

// The name shown for a side of a match: a name of its own as it is, the profile's placeholders
// ("ME", "Opponents", none) as "You" / "Opponent" in the player's language, the same on every view.
std::string sideName(const std::string& name, bool mine);

} // namespace UIKit
