#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/ui/UI.h"

// Pieces the start-up scenes and the small popups share: a full-screen backdrop, a row button
// with an icon and a caption, a switch row that shows its state, a tick box and the frame where
// the medium advert sits.
namespace PopupParts {

inline const glm::vec4 SKY{0.16f, 0.38f, 0.66f, 1.0f};

// A full-screen background of one colour under everything else of a scene.
engine::Image* backdrop(engine::Transform* parent, glm::vec4 color = SKY);
// A wide button: icon at the left, localised caption beside it.
engine::Button* row(const std::string& name, engine::Transform* parent, int textId, const std::string& icon,
                    glm::vec4 color, glm::vec2 pos, glm::vec2 size = {460.0f, 84.0f});
// A switch row: its caption, and a state label ("On"/"Off") at the right, returned in `state`.
engine::Button* toggle(const std::string& name, engine::Transform* parent, int textId, const std::string& icon,
                       glm::vec2 pos, engine::Text*& state, glm::vec2 size = {460.0f, 84.0f});
// Shows a switch row's state: tint and caption.
void showToggle(engine::Button* button, engine::Text* state, bool on);
// A tick box row: a box with the tick (returned) at the left and a wrapped caption.
engine::Button* tickRow(const std::string& name, engine::Transform* parent, int textId, glm::vec2 pos,
                        engine::Image*& tick);
// The frame the medium-rectangle advert is drawn in while it shows; `pos` is its top edge. The
// advert overlay draws the creative MIDDLE_TOP below the top of the screen.
inline constexpr glm::vec2 MIDDLE_SIZE{600.0f, 500.0f};
inline constexpr float MIDDLE_TOP = 300.0f;
engine::Image* middleBanner(engine::Transform* parent, glm::vec2 pos);

} // namespace PopupParts
