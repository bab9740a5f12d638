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

struct State {
    std::string language = "en";
    std::uint32_t generation = 1;
    std::map<std::string, FontChain, std::less<>> chains;
    std::map<std::tuple<std::string, long, int, std::string>, TTF_Font*> opened; // file, index, size, script
    std::map<std::tuple<std::string, bool, int>, std::vector<TTF_Font*>, std::less<>> lists;
};

State& st()
{
    static State s;
    return s;
}

void closeFonts();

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
        for (const FontFace& f : list) {
            if (f.file == found)
                return;
        }
        list.push_back({found, 0, script});
    }
}

void addCjk(FontChain& c, long face)
{
    static const char* patterns[] = {"Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC", "Noto Sans CJK TC"};
    addFace(c.regular, NOTO_OTF, "NotoSansCJK-Regular.ttc", face, patterns[face]);
    addFace(c.bold, NOTO_OTF, "NotoSansCJK-Bold.ttc", face, patterns[face]);
}

void addLatin(FontChain& c)
{
    addFace(c.regular, NOTO_TTF, "NotoSans-Regular.ttf", 0, "Noto Sans:style=Regular");
    addFace(c.bold, NOTO_TTF, "NotoSans-Bold.ttf", 0, "Noto Sans:style=Bold");
}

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
    if (c.bold.empty())
        c.bold = c.regular;
    return c;
}

void closeFonts()
{
    FontLibrary::closeAll();
    if (TTF_WasInit())
        TTF_Quit();
}

} // namespace

void FontLibrary::setLanguage(std::string_view language)
{
    if (st().language == language)
        return;
    st().language = std::string(language);
    ++st().generation;
}

const std::string& FontLibrary::language() { return st().language; }
std::uint32_t FontLibrary::generation() { return st().generation; }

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
    st().lists.clear();
    ++st().generation;
}

const std::vector<TTF_Font*>& FontLibrary::fonts(std::string_view language, bool bold, int pixelSize)
{
    auto key = std::make_tuple(std::string(language), bold, pixelSize);
    auto& lists = st().lists;
    if (auto it = lists.find(key); it != lists.end())
        return it->second;
    std::vector<TTF_Font*> out;
    if (ensureTtf()) {
        const FontChain& chain = chainFor(language);
        for (const FontFace& face : bold ? chain.bold : chain.regular) {
            auto fkey = std::make_tuple(face.file, face.index, pixelSize, face.script);
            TTF_Font*& font = st().opened[fkey];
            if (!font) {
                font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
                if (!font) {
                    Log::warn("can not open font ", face.file, ": ", TTF_GetError());
                    st().opened.erase(fkey);
                    continue;
                }
                // Every language here is written left to right; a face kept for one script
                // shapes its runs by that script's rules.
                TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
                if (!face.script.empty() && TTF_SetFontScriptName(font, face.script.c_str()) != 0)
                    Log::warn("font ", face.file, " cannot shape ", face.script, ": ", TTF_GetError());
                TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
            }
            out.push_back(font);
        }
    }
    return lists.emplace(std::move(key), std::move(out)).first->second;
}

int FontLibrary::faceFor(const std::vector<TTF_Font*>& fonts, char32_t codepoint)
{
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (TTF_GlyphIsProvided32(fonts[i], codepoint))
            return static_cast<int>(i);
    }
    return -1;
}

bool FontLibrary::provides(std::string_view language, char32_t codepoint)
{
    return faceFor(fonts(language, false, 16), codepoint) >= 0;
}

void FontLibrary::closeAll()
{
    for (auto& [key, font] : st().opened)
        TTF_CloseFont(font);
    st().opened.clear();
    st().lists.clear();
    ++st().generation;
}

} // namespace engine
