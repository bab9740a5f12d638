#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/object/Component.h"
#include "engine/render/Texture.h"

namespace engine {

enum class TextAnchor { MIDDLE_CENTER, LOWER_CENTER, UPPER_CENTER, MIDDLE_LEFT, MIDDLE_RIGHT };

// Text standing in its object's x-y plane, facing -z (the numbers on plates). The glyphs are
// rendered by SDL2_ttf into a texture the first time it is needed after a change, so headless
// objects that are never drawn cost nothing.
class TextMesh : public Component {
public:
    const std::string& text() const { return _text; }
    void setText(std::string text);
    int fontSize() const { return _fontSize; }
    void setFontSize(int pixels);
    glm::vec4 color{1.0f};
    // World height of one line, in metres.
    float characterSize = 0.2f;
    TextAnchor anchor = TextAnchor::MIDDLE_CENTER;

    // The rendered text, white glyphs on transparent (tinted by color when drawn); null for
    // empty text or when no font is available.
    const TexturePtr& texture();
    // World size of the text quad.
    glm::vec2 size();
    // Offset of the quad's centre from the object's origin for the anchor.
    glm::vec2 anchorOffset();

    // A font: content "Font/Main" if present, else the system's Noto Sans Bold.
    static std::string defaultFontPath();

private:
    std::string _text;
    int _fontSize = 64;
    bool _dirty = true;
    TexturePtr _texture;
};

} // namespace engine
