#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextShaper.h"

namespace engine {

// A label. Shaped into a texture at the pixel size the canvas scale calls for; the shape is
// kept until the text, size, box width (when wrapping), alignment or language changes, so an
// unchanged label costs only its quad each frame.
class Text : public Graphic {
public:
    enum class Anchor { UPPER_LEFT, UPPER_CENTER, UPPER_RIGHT, MIDDLE_LEFT, MIDDLE_CENTER, MIDDLE_RIGHT,
                        LOWER_LEFT, LOWER_CENTER, LOWER_RIGHT };

    Text() { _raycastTarget = false; }

    const std::string& text() const { return _text; }
    void setText(std::string text) { _text = std::move(text); }
    int fontSize() const { return _fontSize; }
    void setFontSize(int size) { _fontSize = size; }
    Anchor alignment() const { return _alignment; }
    void setAlignment(Anchor a) { _alignment = a; }
    bool wrap() const { return _wrap; }
    void setWrap(bool w) { _wrap = w; }
    // Shrinks the label (to six tenths at most) until it fits its box's height, and its width
    // when it does not wrap: captions of fixed buttons in languages with long words.
    bool shrinkToFit() const { return _shrinkToFit; }
    void setShrinkToFit(bool s) { _shrinkToFit = s; }
    bool richText() const { return _richText; }
    void setRichText(bool r) { _richText = r; }
    float lineSpacing() const { return _lineSpacing; }
    void setLineSpacing(float s) { _lineSpacing = s; }
    // Empty: the library's current language decides the fonts.
    const std::string& language() const { return _language; }
    void setLanguage(std::string lang) { _language = std::move(lang); }

    // The player's text size over every label (0.8 to 1.5). Larger, a label grows only as far as
    // its box holds it whole, never below its own size; smaller, every label is that much smaller.
    static void setSizeScale(float scale);
    static float sizeScale();

    // Shapes now if anything changed (the draw pass calls it); tests read the result.
    const ShapedText& shaped();
    // The shaped text's size in canvas units, for views that fit a backing to their label.
    glm::vec2 preferredSize();
    void populate(UIDrawList& list, const GraphicContext& ctx) override;

private:
    struct Key {
        std::string text;
        int pixelSize = -1;
        int wrapWidth = -1;
        int fitWidth = 0, fitHeight = 0; // the box, when the label shrinks to fit it
        int ownSize = -1;                 // the pixel size before the text size, when it enlarges
        int boxWidth = 0, boxHeight = 0;  // the box the enlarged text must keep inside
        TextAlign align = TextAlign::LEFT;
        bool rich = true;
        float lineSpacing = 1.0f;
        std::string language;
        std::uint32_t generation = 0;
        bool operator==(const Key&) const = default;
    };
    Key currentKey() const;

    std::string _text;
    int _fontSize = 24;
    Anchor _alignment = Anchor::UPPER_LEFT;
    bool _wrap = true;
    bool _shrinkToFit = false;
    bool _richText = true;
    float _lineSpacing = 1.0f;
    std::string _language;

    Key _shapedKey;
    ShapedText _shape;
};

} // namespace engine
