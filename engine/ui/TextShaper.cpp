/*
 * Turns UTF-8 text into broken lines and a white texture whose alpha is the glyph coverage.
 * parse() decodes the text and strips bold tags, assignFaces() picks a font face per character,
 * and breakLines() measures and wraps; shape() then renders each line run by run and stamps it
 * into one surface. lines() takes the same path but stops at the broken lines. Character indices
 * and face numbers tie the steps together, so faces must be assigned before anything is measured,
 * and measuring and drawing must use the same font lists.
 */
#include "engine/ui/TextShaper.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/FontLibrary.h"

namespace engine {
namespace {

// Counts calls to shape(), those that return early included, but not calls to lines(). An
// unchanged count shows that a label reused its shape.
std::uint64_t g_shapeCount = 0;

// One character after tag removal. The face number means something only together with `bold`,
// which selects the list it indexes.
struct Char {
    char32_t cp;
    bool bold;
    int face; // index into the chain's faces at the text's size
};

// Newline is left out on purpose: breakLines() ends paragraphs on it, and trimming must not
// swallow it.
bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0; }

// Marks, joiners and variation selectors that belong to the character before them. Face choice,
// line breaks and word cuts all use this to keep such a cluster together.
bool isCombining(char32_t c)
{
    return (c >= 0x300 && c <= 0x36F) || c == 0xE31 || (c >= 0xE34 && c <= 0xE3A) || (c >= 0xE47 && c <= 0xE4E) ||
           (c >= 0x900 && c <= 0x903) || (c >= 0x93A && c <= 0x94F && c != 0x93D) || (c >= 0x951 && c <= 0x957) ||
           c == 0x962 || c == 0x963 || c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F);
}

// Scripts written without spaces between words, so a line may break on either side of these
// characters.
bool isCjk(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Whether a word may be cut between chars[i - 1] and chars[i] when nothing else fits: never
// before a mark, nor between a Thai leading vowel and its consonant or a consonant and the
// vowel that follows it.
bool canSplit(const std::vector<Char>& chars, std::size_t i)
{
    // i must be at least 1 and less than the size, as both neighbours are read.
    char32_t prev = chars[i - 1].cp, cur = chars[i].cp;
    if (isCombining(cur))
        return false;
    bool thaiFollowing = (cur >= 0xE30 && cur <= 0xE3A) || cur == 0xE45 || (cur >= 0xE47 && cur <= 0xE4E);
    bool thaiLeading = prev >= 0xE40 && prev <= 0xE44;
    return !thaiFollowing && !thaiLeading;
}

// No line may start with these.
bool noBreakBefore(char32_t c)
{
    static constexpr std::u32string_view closing = U"、。，．！？：；」』）〕】〉》ーぁぃぅぇぉっゃゅょァィゥェォッャュョ々…,.!?:;)]}%";
    return closing.find(c) != std::u32string_view::npos;
}

// No line may end with these.
bool noBreakAfter(char32_t c)
{
    static constexpr std::u32string_view opening = U"「『（〔【〈《([{";
    return opening.find(c) != std::u32string_view::npos;
}

// The bold tags in either case: texts written by hand carry <B> as often as <b>.
bool tagAt(std::u32string_view rest, std::u32string_view tag)
{
    if (rest.size() < tag.size())
        return false;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        // Only the text is folded to lower case, so `tag` must be passed in lower case.
        const char32_t c = rest[i] >= U'A' && rest[i] <= U'Z' ? rest[i] + (U'a' - U'A') : rest[i];
        if (c != tag[i])
            return false;
    }
    return true;
}

// Bold is a flag, not a nesting depth: one closing tag ends it however many were opened. Other
// tags stay in the text as written, newlines are kept for breakLines(), and face 0 is a
// placeholder until assignFaces() runs.
std::vector<Char> parse(std::string_view text, bool rich)
{
    std::u32string cps = decodeUtf8(text);
    std::vector<Char> out;
    out.reserve(cps.size());
    bool bold = false;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (rich && cps[i] == U'<') {
            std::u32string_view rest(cps.data() + i, cps.size() - i);
            if (tagAt(rest, U"<b>")) {
                bold = true;
                // The loop's own ++i skips the third character of the tag.
                i += 2;
                continue;
            }
            if (tagAt(rest, U"</b>")) {
                bold = false;
                i += 3;
                continue;
            }
        }
        if (cps[i] == U'\r')
            continue;
        out.push_back({cps[i], bold, 0});
    }
    return out;
}

void assignFaces(std::vector<Char>& chars, const FontList& regular, const FontList& bold)
{
    int prev = 0;
    bool prevBold = false;
    for (Char& ch : chars) {
        // The previous face number can be reused only within the same list, hence the check that
        // the weight has not changed.
        const auto& fonts = ch.bold ? bold : regular;
        // Spaces and marks stay with the run they follow so the shaper sees whole clusters.
        if ((isSpace(ch.cp) || isCombining(ch.cp)) && ch.bold == prevBold && prev < static_cast<int>(fonts.size()) &&
            fonts.provides(static_cast<std::size_t>(prev), ch.cp)) {
            ch.face = prev;
        } else {
            int f = FontLibrary::faceFor(fonts, ch.cp);
            // When no face is found, the primary face draws the character.
            ch.face = f < 0 ? 0 : f;
        }
        prev = ch.face;
        prevBold = ch.bold;
    }
}

// Keeps references to the font lists, so it must not outlive them.
struct Measurer {
    const FontList& regular;
    const FontList& bold;

    TTF_Font* font(const Char& c) const
    {
        const auto& list = c.bold ? bold : regular;
        return list.empty() ? nullptr : list[std::min<std::size_t>(c.face, list.size() - 1)];
    }

    // Width of chars [a, b) measured run by run, each run one face.
    int width(const std::vector<Char>& chars, std::size_t a, std::size_t b) const
    {
        // A run is measured as one string, as it will be drawn. shape() groups characters by the
        // same rule, so the two must change together or the drawn runs will no longer add up to
        // Line::width.
        int total = 0;
        std::string run;
        for (std::size_t i = a; i < b;) {
            std::size_t j = i;
            run.clear();
            while (j < b && chars[j].face == chars[i].face && chars[j].bold == chars[i].bold)
                appendUtf8(run, chars[j++].cp);
            int w = 0, h = 0;
            if (TTF_Font* f = font(chars[i]))
                TTF_SizeUTF8(f, run.c_str(), &w, &h);
            total += w;
            i = j;
        }
        return total;
    }
};

// A half-open range into the parsed characters; a blank line has begin equal to end.
// Text::shaped() shrinks a label while any line has cutWord set.
struct Line {
    std::size_t begin, end; // chars, trailing spaces excluded from end
    int width;
    bool cutWord = false; // the line ends inside a word that was wider than the line
};

// Break opportunities: a break is allowed before index i when allowed[i] is set.
std::vector<bool> breakOpportunities(const std::vector<Char>& chars)
{
    // Index 0 and the last index stay false; breakLines() accepts the end of a paragraph without
    // asking.
    std::vector<bool> allowed(chars.size() + 1, false);
    for (std::size_t i = 1; i < chars.size(); ++i) {
        char32_t prev = chars[i - 1].cp, cur = chars[i].cp;
        // Refusing a break before a space leaves spaces at the end of the line they follow, where
        // they are trimmed. In "ab cd" only index 3 is allowed.
        if (isCombining(cur) || noBreakBefore(cur) || noBreakAfter(prev) || isSpace(cur))
            continue;
        if (isSpace(prev) || isCjk(prev) || isCjk(cur))
            allowed[i] = true;
    }
    return allowed;
}

// Splits the text at newlines, then fills each line greedily up to wrapWidth. At least one line
// comes back, even for no characters, which the height calculation in shape() relies on.
std::vector<Line> breakLines(const std::vector<Char>& chars, const Measurer& m, const TextStyle& style)
{
    std::vector<Line> lines;
    std::vector<bool> allowed = breakOpportunities(chars);
    const bool wrap = style.wrap && style.wrapWidth > 0;
    std::size_t start = 0;
    const std::size_t n = chars.size();
    // The bound includes n, so text ending in a newline gets a final blank line.
    while (start <= n) {
        std::size_t hard = start;
        while (hard < n && chars[hard].cp != U'\n')
            ++hard;
        // [start, hard) is one paragraph.
        std::size_t pos = start;
        do {
            std::size_t lineEnd = hard;
            bool cut = false;
            if (wrap) {
                std::size_t lastFit = pos;
                std::size_t i = pos + 1;
                for (; i <= hard; ++i) {
                    if (i != hard && !allowed[i])
                        continue;
                    // Trailing spaces do not count against the width: a word that just fits stays
                    // on the line although its space would overflow.
                    std::size_t trimmed = i;
                    while (trimmed > pos && isSpace(chars[trimmed - 1].cp))
                        --trimmed;
                    if (m.width(chars, pos, trimmed) <= style.wrapWidth)
                        lastFit = i;
                    else
                        break;
                }
                if (lastFit == pos) {
                    // Nothing fits at a break opportunity: cut the word between characters.
                    std::size_t k = pos + 1;
                    while (k < hard && (!canSplit(chars, k) || m.width(chars, pos, k + 1) <= style.wrapWidth))
                        ++k;
                    while (k < hard && !canSplit(chars, k))
                        ++k;
                    lastFit = std::max(k, pos + 1);
                    // A break that was allowed anyway, such as after one CJK character wider than
                    // the line, does not count as a cut word.
                    cut = lastFit < hard && !allowed[lastFit];
                }
                // For an empty paragraph lastFit is one past hard; min brings it back in range.
                lineEnd = std::min(lastFit, hard);
            }
            std::size_t trimmed = lineEnd;
            while (trimmed > pos && isSpace(chars[trimmed - 1].cp))
                --trimmed;
            lines.push_back({pos, trimmed, m.width(chars, pos, trimmed), cut});
            pos = lineEnd;
            while (pos < hard && isSpace(chars[pos].cp) && wrap)
                ++pos;
        } while (pos < hard);
        start = hard + 1;
    }
    return lines;
}

// Copies glyph coverage into the white label image; overlapping runs keep the stronger coverage.
void stamp(SDL_Surface* dst, SDL_Surface* src, int x, int y)
{
    SDL_Surface* s = src;
    // This format puts alpha in the top byte of each pixel, which the shift below reads. The
    // converted copy is freed here; src stays with the caller.
    if (src->format->format != SDL_PIXELFORMAT_ARGB8888)
        s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s)
        return;
    for (int row = 0; row < s->h; ++row) {
        int dy = y + row;
        // A fallback face with a taller ascent can start above the image: ascents 20 and 24 give y
        // = -4 on the first line, and those four rows are skipped.
        if (dy < 0 || dy >= dst->h)
            continue;
        const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + row * s->pitch);
        auto* out = static_cast<Uint8*>(dst->pixels) + dy * dst->pitch;
        for (int col = 0; col < s->w; ++col) {
            int dx = x + col;
            if (dx < 0 || dx >= dst->w)
                continue;
            Uint8 a = static_cast<Uint8>(in[col] >> 24);
            Uint8* px = out + dx * 4;
            if (a > px[3])
                px[3] = a;
        }
    }
    if (s != src)
        SDL_FreeSurface(s);
}

} // namespace

// A malformed or truncated sequence yields U+FFFD and advances one byte, so decoding picks up
// again at the next valid character. Bytes E2 28 A1 give U+FFFD, "(", U+FFFD.
std::u32string decodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the length; a stray continuation byte gives 0.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(text[i + k]);
            if ((c >> 6) != 2)
                ok = false;
            // Each continuation byte adds six bits: C3 A9 becomes 3 << 6 | 0x29, which is 0xE9.
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? len : 1;
    }
    return out;
}

// The inverse of decodeUtf8() for one character, appended to what `out` holds: 0x20AC becomes E2
// 82 AC.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::uint64_t TextShaper::shapeCount() { return g_shapeCount; }

// The strings carry no tags, newlines or trailing spaces. Text made only of tags gives one empty
// string, while empty text gives no lines.
std::vector<std::string> TextShaper::lines(std::string_view text, const TextStyle& style)
{
    std::vector<std::string> out;
    const auto& regular = FontLibrary::fonts(style.language, false, style.pixelSize);
    const auto& bold = FontLibrary::fonts(style.language, true, style.pixelSize);
    if (regular.empty() || text.empty())
        return out;
    std::vector<Char> chars = parse(text, style.richText);
    assignFaces(chars, regular, bold.empty() ? regular : bold);
    Measurer m{regular, bold.empty() ? regular : bold};
    for (const Line& l : breakLines(chars, m, style)) {
        std::string line;
        for (std::size_t i = l.begin; i < l.end; ++i)
            appendUtf8(line, chars[i].cp);
        out.push_back(std::move(line));
    }
    return out;
}

ShapedText TextShaper::shape(std::string_view text, const TextStyle& style)
{
    ++g_shapeCount;
    ShapedText result;
    // The early returns leave the texture unset, and Text::populate() draws nothing then.
    if (text.empty() || style.pixelSize <= 0)
        return result;
    const auto& regular = FontLibrary::fonts(style.language, false, style.pixelSize);
    const auto& bold = FontLibrary::fonts(style.language, true, style.pixelSize);
    if (regular.empty())
        return result;
    std::vector<Char> chars = parse(text, style.richText);
    // Without a bold font, bold text falls back to the regular list. The Measurer must get the
    // same choice, because the face numbers index into it.
    assignFaces(chars, regular, bold.empty() ? regular : bold);
    Measurer m{regular, bold.empty() ? regular : bold};
    std::vector<Line> lines = breakLines(chars, m, style);
    result.cutWord = std::any_of(lines.begin(), lines.end(), [](const Line& l) { return l.cutWord; });

    // Every line is as tall as the primary face; fallback faces align on the same baseline.
    const int ascent = TTF_FontAscent(regular[0]);
    // With a line skip of 30 and spacing 1.2 a line takes 36. Three lines at font height 28 need
    // 36 * 2 + 28 = 100, as spacing applies only between lines.
    const int lineHeight = static_cast<int>(std::lround(TTF_FontLineSkip(regular[0]) * style.lineSpacing));
    // Starts at 1 so that blank text still gets a surface with a valid size.
    int width = 1;
    for (const Line& l : lines)
        width = std::max(width, l.width);
    int height = std::max(1, lineHeight * static_cast<int>(lines.size() - 1) + TTF_FontHeight(regular[0]));

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return result;
    // White everywhere, coverage in alpha: the colour is applied when drawn.
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<Uint32*>(static_cast<void*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch));
        // Transparent pixels are white as well, so filtering at a glyph's edge does not blend in a
        // dark fringe.
        std::fill(row, row + width, SDL_MapRGBA(surface->format, 255, 255, 255, 0));
    }
    const SDL_Color white{255, 255, 255, 255};
    std::string run;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        // Lines align within the widest line, not the wrap width; Text::populate() places the
        // whole block in its box. In an image 100 wide, a line of 60 starts at 20 when centred and
        // at 40 when right-aligned.
        int x = style.align == TextAlign::LEFT ? 0 : style.align == TextAlign::CENTER ? (width - line.width) / 2 : width - line.width;
        int top = static_cast<int>(li) * lineHeight;
        for (std::size_t i = line.begin; i < line.end;) {
            std::size_t j = i;
            run.clear();
            while (j < line.end && chars[j].face == chars[i].face && chars[j].bold == chars[i].bold)
                appendUtf8(run, chars[j++].cp);
            TTF_Font* font = m.font(chars[i]);
            if (font) {
                if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.c_str(), white)) {
                    // The ascent difference puts each face on the primary baseline: ascents 20 and
                    // 16 move the smaller face down by 4.
                    stamp(surface, glyphs, x, top + ascent - TTF_FontAscent(font));
                    SDL_FreeSurface(glyphs);
                }
                // Advances by the measured width rather than the glyph image's, matching
                // Measurer::width(); a run that fails to render still keeps its space.
                int w = 0, h = 0;
                TTF_SizeUTF8(font, run.c_str(), &w, &h);
                x += w;
            }
            i = j;
        }
    }
    result.texture = UITexture::fromSurface(surface);
    result.width = width;
    result.height = height;
    result.lines = static_cast<int>(lines.size());
    return result;
}

} // namespace engine
