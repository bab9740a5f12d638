/*
 * Maps a language code to an ordered list of font faces and opens those faces through SDL_ttf at
 * the pixel sizes asked for. A request looks for a cached list first, then for the language's
 * chain, which is built from the Noto paths or fontconfig when neither the cache nor an override
 * has it. One shared state holds the language, the chains, the lists and the opened fonts. The
 * opened map owns the fonts and a FontList only borrows them, so closing fonts must drop the lists
 * too.
 */
#include "engine/ui/FontLibrary.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>

#include "engine/platform/Log.h"

namespace engine {
namespace {

constexpr const char* NOTO_TTF = "/usr/share/fonts/truetype/noto/";
constexpr const char* NOTO_OTF = "/usr/share/fonts/opentype/noto/";

// Face order inside the Debian CJK collections.
enum CjkFace : long { CJK_JP = 0, CJK_KR = 1, CJK_SC = 2, CJK_TC = 3 };

// References to chains and lists are handed out to callers; they survive later insertions because
// std::map does not move its nodes.
struct State {
    std::string language = "en";
    std::uint32_t generation = 1;
    std::map<std::string, FontChain, std::less<>> chains;
    // Script is part of the key because it is set on the opened font itself: one file used for two
    // scripts needs two fonts.
    std::map<std::tuple<std::string, long, int, std::string>, TTF_Font*> opened; // file, index, size, script
    std::map<std::tuple<std::string, bool, int>, FontList, std::less<>> lists;
};

State& st()
{
    static State s;
    return s;
}

void closeFonts();

// Runs its start-up once; a failure is remembered and not retried, so lists built afterwards are
// empty.
bool ensureTtf()
{
    static bool ok = [] {
        st(); // built before the exit hook is registered, so it outlives the hook
        if (TTF_WasInit() || TTF_Init() == 0) {
            // Opened fonts live as long as the process; close them on the way out so leak
            // checkers see a clean exit.
            std::atexit(closeFonts);
            return true;
        }
        Log::error("font engine failed to start: ", TTF_GetError());
        return false;
    }();
    return ok;
}

// Asks fontconfig for a file when the Debian path is not there (another distribution's layout).
std::string fcMatch(const char* pattern)
{
    // The single quotes keep the shell from splitting a pattern at its spaces, so a pattern must
    // not contain a single quote.
    std::string cmd = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

// Adds at most one face, and nothing when neither the given path nor fontconfig yields an existing
// file. The index describes the named file only; a substitute is added with face 0.
void addFace(std::vector<FontFace>& list, const std::string& dir, const char* file, long index, const char* fcPattern,
             const char* script = "")
{
    std::string path = dir + file;
    if (std::filesystem::exists(path)) {
        list.push_back({path, index, script});
        return;
    }
    std::string found = fcMatch(fcPattern);
    if (!found.empty() && std::filesystem::exists(found)) {
        // Fontconfig answers with its nearest match, which may be a file this list already has; a
        // second entry would add no glyphs.
        for (const FontFace& f : list) {
            if (f.file == found)
                return;
        }
        list.push_back({found, 0, script});
    }
}

void addCjk(FontChain& c, long face)
{
    // Indexed by CjkFace, so the order must follow that enum.
    static const char* patterns[] = {"Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC", "Noto Sans CJK TC"};
    addFace(c.regular, NOTO_OTF, "NotoSansCJK-Regular.ttc", face, patterns[face]);
    addFace(c.bold, NOTO_OTF, "NotoSansCJK-Bold.ttc", face, patterns[face]);
}

void addLatin(FontChain& c)
{
    addFace(c.regular, NOTO_TTF, "NotoSans-Regular.ttf", 0, "Noto Sans:style=Regular");
    addFace(c.bold, NOTO_TTF, "NotoSans-Bold.ttf", 0, "Noto Sans:style=Bold");
}

// The order of the calls is the fallback order: "th" gives Thai, Latin, then Simplified Chinese,
// while an unknown code gives just the last two.
FontChain defaultChain(std::string_view lang)
{
    FontChain c;
    if (lang == "ko")
        addCjk(c, CJK_KR);
    else if (lang == "ja")
        addCjk(c, CJK_JP);
    else if (lang == "zhs" || lang == "zh")
        addCjk(c, CJK_SC);
    else if (lang == "zht")
        addCjk(c, CJK_TC);
    else if (lang == "th") {
        addFace(c.regular, NOTO_TTF, "NotoSansThai-Regular.ttf", 0, "Noto Sans Thai:style=Regular", "Thai");
        addFace(c.bold, NOTO_TTF, "NotoSansThai-Bold.ttf", 0, "Noto Sans Thai:style=Bold", "Thai");
    } else if (lang == "hi") {
        addFace(c.regular, NOTO_TTF, "NotoSansDevanagari-Regular.ttf", 0, "Noto Sans Devanagari:style=Regular", "Deva");
        addFace(c.bold, NOTO_TTF, "NotoSansDevanagari-Bold.ttf", 0, "Noto Sans Devanagari:style=Bold", "Deva");
    }
    addLatin(c);
    // Last resort for symbols and stray CJK in any language.
    if (lang != "ko" && lang != "ja" && lang != "zhs" && lang != "zh" && lang != "zht")
        addCjk(c, CJK_SC);
    // Bold text falls back to regular faces only when no bold face at all was found.
    if (c.bold.empty())
        c.bold = c.regular;
    return c;
}

// Returns the shared font for this file, index, size and script. A failure is not stored here;
// FontList remembers it, so the file is not tried again for every character.
TTF_Font* openFont(const FontFace& face, int pixelSize)
{
    auto key = std::make_tuple(face.file, face.index, pixelSize, face.script);
    if (auto it = st().opened.find(key); it != st().opened.end())
        return it->second;
    TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
    if (!font) {
        Log::warn("can not open font ", face.file, ": ", TTF_GetError());
        return nullptr;
    }
    // Every language here is written left to right; a face kept for one script shapes its runs
    // by that script's rules.
    TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    if (!face.script.empty() && TTF_SetFontScriptName(font, face.script.c_str()) != 0)
        Log::warn("font ", face.file, " cannot shape ", face.script, ": ", TTF_GetError());
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    st().opened.emplace(std::move(key), font);
    return font;
}

// Fonts have to be closed before TTF_Quit, hence the order.
void closeFonts()
{
    FontLibrary::closeAll();
    if (TTF_WasInit())
        TTF_Quit();
}

} // namespace

void FontLibrary::setLanguage(std::string_view language)
{
    // Setting the same language again leaves the generation alone, so labels are not reshaped for
    // nothing.
    if (st().language == language)
        return;
    st().language = std::string(language);
    ++st().generation;
}

const std::string& FontLibrary::language() { return st().language; }
std::uint32_t FontLibrary::generation() { return st().generation; }

// An empty chain is cached as well, so the error is logged once per language rather than at each
// lookup.
const FontChain& FontLibrary::chainFor(std::string_view language)
{
    auto& chains = st().chains;
    if (auto it = chains.find(language); it != chains.end())
        return it->second;
    FontChain chain = defaultChain(language);
    if (chain.regular.empty())
        Log::error("no font found for language '", language, "'; its texts will be empty");
    return chains.emplace(std::string(language), std::move(chain)).first->second;
}

void FontLibrary::setChain(std::string language, FontChain chain)
{
    st().chains[std::move(language)] = std::move(chain);
    // Lists hold copies of their chain's faces and would go on using the old ones. This ends
    // references obtained from fonts() for every language; the opened fonts stay and are reused.
    st().lists.clear();
    ++st().generation;
}

FontList::FontList(std::vector<FontFace> faces, int pixelSize) : _pixelSize(pixelSize)
{
    // Faces that do not open are left out up to the first that does, so [0] is always usable.
    std::size_t first = 0;
    TTF_Font* primary = nullptr;
    if (ensureTtf())
        for (; first < faces.size() && !primary; ++first)
            primary = openFont(faces[first], pixelSize);
    if (!primary)
        return;
    // The loop steps once more after a success, so first is one past the opened face: if face 0
    // fails and face 1 opens, first is 2 and the list starts at face 1.
    _faces.assign(faces.begin() + static_cast<std::ptrdiff_t>(first - 1), faces.end());
    _fonts.assign(_faces.size(), nullptr);
    _failed.assign(_faces.size(), false);
    _fonts[0] = primary;
}

TTF_Font* FontList::at(std::size_t i) const
{
    if (i >= _faces.size())
        return nullptr;
    // Each face gets one attempt per list; after a failure this returns null without touching the
    // file again.
    if (!_fonts[i] && !_failed[i]) {
        _fonts[i] = openFont(_faces[i], _pixelSize);
        _failed[i] = !_fonts[i];
    }
    return _fonts[i];
}

bool FontList::provides(std::size_t i, char32_t codepoint) const
{
    // Which glyphs a face has does not depend on its size, so a size already open answers.
    if (i < _faces.size() && !_fonts[i] && !_failed[i]) {
        const FontFace& f = _faces[i];
        // Asking about a face at 40 px is answered by the same face open at 16 px, which avoids
        // opening a large fallback just to learn that it lacks the glyph.
        for (const auto& [key, font] : st().opened)
            if (std::get<0>(key) == f.file && std::get<1>(key) == f.index)
                return TTF_GlyphIsProvided32(font, codepoint) != 0;
    }
    TTF_Font* font = at(i);
    return font && TTF_GlyphIsProvided32(font, codepoint);
}

// The returned reference holds until setChain or closeAll clears the lists.
const FontList& FontLibrary::fonts(std::string_view language, bool bold, int pixelSize)
{
    auto key = std::make_tuple(std::string(language), bold, pixelSize);
    auto& lists = st().lists;
    if (auto it = lists.find(key); it != lists.end())
        return it->second;
    const FontChain& chain = chainFor(language);
    FontList list(bold ? chain.bold : chain.regular, pixelSize);
    return lists.emplace(std::move(key), std::move(list)).first->second;
}

// Asks the faces in order and stops at the first hit, so later fallbacks stay unopened; a result
// of -1 means every face was asked.
int FontLibrary::faceFor(const FontList& fonts, char32_t codepoint)
{
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (fonts.provides(i, codepoint))
            return static_cast<int>(i);
    }
    return -1;
}

std::size_t FontLibrary::openedCount() { return st().opened.size(); }

bool FontLibrary::provides(std::string_view language, char32_t codepoint)
{
    // Coverage does not depend on size, so one fixed size serves and adds just one list per
    // language.
    return faceFor(fonts(language, false, 16), codepoint) >= 0;
}

// Chains are kept, so the next request opens the fonts again. The generation moves because shapes
// cached by callers may still refer to closed fonts.
void FontLibrary::closeAll()
{
    for (auto& [key, font] : st().opened)
        TTF_CloseFont(font);
    st().opened.clear();
    st().lists.clear();
    ++st().generation;
}

} // namespace engine
