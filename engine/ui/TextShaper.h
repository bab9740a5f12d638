#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UITexture.h"

namespace engine {

enum class TextAlign { LEFT, CENTER, RIGHT };

struct TextStyle {
    int pixelSize = 16;
    std::string language = "en";
    bool wrap = false;
    int wrapWidth = 0; // pixels; used when wrap is set
    TextAlign align = TextAlign::LEFT;
    bool richText = true; // honours <b>...</b>
    float lineSpacing = 1.0f;
};

// A label turned into pixels: white glyph coverage in the alpha channel, tinted when drawn.
struct ShapedText {
    std::shared_ptr<UITexture> texture; // null for empty text
    int width = 0;
    int height = 0;
    int lines = 0;
    bool cutWord = false; // some word was wider than the line and was cut between characters
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string decodeUtf8(std::string_view text);
void appendUtf8(std::string& out, char32_t cp);

// Lays a text out in lines and renders it with SDL_ttf (HarfBuzz shapes each run). Lines break at
// spaces, between CJK characters (not before closing punctuation) and at explicit newlines; a word
// wider than the line is broken between characters, never before a combining mark.
class TextShaper {
public:
    static ShapedText shape(std::string_view text, const TextStyle& style);
    // The lines shape() would draw, as text (markup removed), for checking break rules.
    static std::vector<std::string> lines(std::string_view text, const TextStyle& style);
    // How many texts were shaped since start; the benchmarks read it to show caching works.
    static std::uint64_t shapeCount();
};

} // namespace engine
