#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// One face of a font file (collections such as the CJK .ttc hold several).
struct FontFace {
    std::string file;
    long index = 0;
    // ISO 15924 tag of the script the face is there for ("Deva"), or empty. The shaper reorders
    // and joins a script's characters only when told it: a Devanagari vowel sign that is written
    // before its consonant comes out after it otherwise.
    std::string script;
};

// The faces tried in order for a language: each character is drawn with the first face that has
// a glyph for it, so Latin digits in a Thai sentence come from the Latin face.
struct FontChain {
    std::vector<FontFace> regular;
    std::vector<FontFace> bold;
};

// A chain's faces at one pixel size. The first face that opens is open from the start; the rest
// (fallbacks such as the CJK collection, megabytes per face and size) open only when a character
// of some text is not in the faces before them.
class FontList {
public:
    FontList(std::vector<FontFace> faces, int pixelSize);
    std::size_t size() const { return _faces.size(); }
    bool empty() const { return _faces.empty(); }
    // Face `i` at this size, opened on first use; null when it cannot be opened.
    TTF_Font* at(std::size_t i) const;
    TTF_Font* operator[](std::size_t i) const { return at(i); }
    // True when face `i` has a glyph for `codepoint`.
    bool provides(std::size_t i, char32_t codepoint) const;

private:
    std::vector<FontFace> _faces;
    int _pixelSize;
    mutable std::vector<TTF_Font*> _fonts; // null until opened
    mutable std::vector<bool> _failed;
};

// Finds the installed fonts for a language and keeps opened fonts per pixel size. Language codes
// are the short ones the game uses ("en", "ja", "zhs", "zht", "th", ...).
class FontLibrary {
public:
    // The language whose faces plain Text uses; changing it reshapes every label.
    static void setLanguage(std::string_view language);
    static const std::string& language();
    // Bumped by setLanguage and setChain, so cached shapes know they are stale.
    static std::uint32_t generation();

    // The chain for a language: the override if one was set, else the installed Noto faces for
    // its script, with the Latin face and a CJK face as the last fallbacks. Missing files are
    // left out; an empty chain means no usable font at all (text then draws nothing).
    static const FontChain& chainFor(std::string_view language);
    static void setChain(std::string language, FontChain chain);

    // The chain at a pixel size (cached for the life of the process; its fonts open as needed).
    static const FontList& fonts(std::string_view language, bool bold, int pixelSize);
    // True when some face of the language's regular chain has a glyph for `codepoint`.
    static bool provides(std::string_view language, char32_t codepoint);
    // The first face of the chain (regular) that has the glyph, or -1.
    static int faceFor(const FontList& fonts, char32_t codepoint);
    // Fonts opened so far, every face and size counted once.
    static std::size_t openedCount();

    // Frees every opened font (tests that swap chains call it).
    static void closeAll();
};

} // namespace engine
