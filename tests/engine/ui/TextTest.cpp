#include <gtest/gtest.h>

#include "engine/ui/UI.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class TextTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        Screen::setSize(720, 1280);
        // The language is shared by all labels and one test switches it to Japanese, so it is set
        // again before each test.
        FontLibrary::setLanguage("en");
        canvas = ui::createCanvas("Canvas");
        label = ui::createText("Label", &canvas->transform(), "", 32);
        ui::place(label->gameObject(), {0, 1}, {0, 0}, {300, 200});
    }

    const ShapedText& shape()
    {
        canvas->layout();
        return label->shaped();
    }

    Canvas* canvas = nullptr;
    Text* label = nullptr;
};

TEST_F(TextTest, UnchangedLabelsAreNotShapedAgain)
{
    label->setText("Stage 12");
    UIDrawList list;
    Canvas::buildAll(list);
    // The first build has already shaped the label, so this is the baseline. The counter keeps
    // running, which is why the checks compare with it instead of with fixed numbers.
    const auto before = TextShaper::shapeCount();
    const auto texture = label->shaped().texture;
    for (int i = 0; i < 5; ++i)
        Canvas::buildAll(list);
    EXPECT_EQ(TextShaper::shapeCount(), before);
    EXPECT_EQ(label->shaped().texture, texture);

    // Colour is applied when drawing, so it needs no new shape either.
    label->setColor({1, 0, 0, 1});
    Canvas::buildAll(list);
    EXPECT_EQ(TextShaper::shapeCount(), before);

    // A new text costs exactly one shape, and so does a change of language with the text left as
    // it is: before + 1, then before + 2.
    label->setText("Stage 13");
    Canvas::buildAll(list);
    EXPECT_EQ(TextShaper::shapeCount(), before + 1);
    FontLibrary::setLanguage("ja");
    Canvas::buildAll(list);
    EXPECT_EQ(TextShaper::shapeCount(), before + 2);
}

TEST_F(TextTest, WrapsToTheBoxInEveryScript)
{
    struct Case {
        const char* language;
        const char* text;
    } cases[] = {
        {"en", "Knock every can off the shelf before your balls run out"},
        {"ja", "ボールがなくなる前に、棚の缶をすべて倒しましょう。ボールがなくなる前に。"},
        {"zhs", "在球用完之前把架子上的罐子全部打下来。在球用完之前把罐子全部打下来。"},
        {"th", "ล้มกระป๋องทั้งหมด ก่อนที่ลูกบอลจะหมด ล้มกระป๋องทั้งหมด"},
        {"hi", "गेंदें खत्म होने से पहले सारे डिब्बे गिरा दें"},
    };
    // More than one line shows that the text wrapped, and a width of at most 300 that no line
    // sticks out of the box. The Japanese and Chinese texts have no spaces, so breaking at spaces
    // alone would fail here.
    for (const auto& c : cases) {
        label->setLanguage(c.language);
        label->setText(c.text);
        const ShapedText& s = shape();
        EXPECT_GT(s.lines, 1) << c.language;
        EXPECT_LE(s.width, 300) << c.language;
    }
}

TEST_F(TextTest, LinesNeverBreakWhereTheScriptForbids)
{
    struct Case {
        const char* language;
        const char* text;
        int width;
        std::u32string noStart; // characters no line may begin with
        std::u32string noEnd;   // characters no line may end with
    } cases[] = {
        // Thai runs words together: a cut falls between syllables, never before a vowel sign or
        // after a leading vowel.
        {"th", "เพชรไม่พอต้องการซื้อเพิ่มไหมเพชรไม่พอ", 60, U"ะาำิีึืฺุู่้๊๋็์ๅ", U"เแโใไ"},
        // Japanese breaks between characters, but not before closing punctuation or small kana.
        {"ja", "ダイヤが足りません。ダイヤを購入しますか？「はい」", 90, U"。、？」ッャュョ", U"「"},
        {"hi", "पर्याप्त हीरे नहीं हैं। क्या आप और लेना चाहेंगे?", 90, U"्ािीुूेैोौंः", U""},
    };
    for (const auto& c : cases) {
        TextStyle style;
        style.pixelSize = 24;
        style.language = c.language;
        style.wrap = true;
        style.wrapWidth = c.width;
        auto lines = TextShaper::lines(c.text, style);
        // Three lines or more give at least two breaks to check.
        EXPECT_GT(lines.size(), 2u) << c.language;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // These characters take several bytes in UTF-8, so the line is decoded to compare
            // whole code points. The assert also protects front() and back(), which are undefined
            // on an empty string.
            std::u32string line = decodeUtf8(lines[i]);
            ASSERT_FALSE(line.empty()) << c.language;
            // The first line starts with the text and the last one ends with it. Neither edge is a
            // break, so both are left out.
            if (i > 0) {
                EXPECT_EQ(c.noStart.find(line.front()), std::u32string::npos) << c.language << " line " << i << ": " << lines[i];
            }
            if (i + 1 < lines.size()) {
                EXPECT_EQ(c.noEnd.find(line.back()), std::u32string::npos) << c.language << " line " << i << ": " << lines[i];
            }
        }
    }
}

TEST_F(TextTest, NoWrapKeepsOneLineAndNewlinesAlwaysBreak)
{
    label->setWrap(false);
    label->setText("a long line that would not fit into three hundred pixels at all");
    EXPECT_EQ(shape().lines, 1);
    EXPECT_GT(shape().width, 300);
    // Wrapping is still off, so the three lines come from the two newlines alone.
    label->setText("one\ntwo\nthree");
    EXPECT_EQ(shape().lines, 3);
}

// A word wider than its box shrinks the label rather than being cut in two, as long as a size
// not below seven tenths of the asked one fits it; past that floor the word is cut.
TEST_F(TextTest, AWordTooWideForItsBoxShrinksTheLabelBeforeItIsCut)
{
    ui::place(label->gameObject(), {0, 1}, {0, 0}, {120, 200});
    label->setText("Startseite");
    TextStyle asked;
    asked.pixelSize = 32;
    asked.language = "en";
    const int full = TextShaper::shape("Startseite", asked).width;
    ASSERT_GT(full, 120);
    ASSERT_LT(full * 7 / 10, 120) << "the word fits at the floor";
    const ShapedText& fitted = shape();
    EXPECT_EQ(fitted.lines, 1);
    EXPECT_FALSE(fitted.cutWord);
    EXPECT_LE(fitted.width, 120);

    label->setText("Startseite Startseite"); // two words, each on its line
    EXPECT_EQ(shape().lines, 2);
    EXPECT_FALSE(shape().cutWord);

    label->setText("Donaudampfschifffahrtsgesellschaft"); // too long even at the floor
    EXPECT_GT(shape().lines, 1);
    EXPECT_TRUE(shape().cutWord);
}

// A button's caption set to shrink fits its box: one line that does not wrap narrows to the box's
// width, a wrapping one to its height; a caption that fits keeps its size.
TEST_F(TextTest, ACaptionThatShrinksToFitStaysInsideItsBox)
{
    label->setShrinkToFit(true);
    label->setText("Fit");
    ui::place(label->gameObject(), {0, 1}, {0, 0}, {300, 60});
    const int fitting = shape().height;

    label->setWrap(false);
    label->setText("Herausforderung");
    ui::place(label->gameObject(), {0, 1}, {0, 0}, {220, 60});
    EXPECT_LE(shape().width, 220);
    EXPECT_LT(shape().height, fitting) << "a smaller size";

    label->setWrap(true);
    label->setText("Belohnungscode eingeben jetzt");
    ui::place(label->gameObject(), {0, 1}, {0, 0}, {400, 80});
    EXPECT_LE(shape().height, 80);
    EXPECT_LE(shape().width, 400);

    label->setText("Fit");
    ui::place(label->gameObject(), {0, 1}, {0, 0}, {300, 60});
    EXPECT_EQ(shape().height, fitting);
}

TEST_F(TextTest, BoldMarkupIsDrawnBoldAndNotPrinted)
{
    label->setWrap(false);
    label->setText("<b>WIN</b>");
    // Bold being wider than regular would also hold if the tags were printed. The last check
    // settles it: with rich text off the printed tags make the label wider still.
    int bold = shape().width;
    label->setText("WIN");
    int regular = shape().width;
    EXPECT_GT(bold, regular);
    label->setRichText(false);
    label->setText("<b>WIN</b>");
    EXPECT_GT(shape().width, bold) << "tags printed as they stand without rich text";
}

TEST_F(TextTest, ShapesAtTheCanvasPixelSize)
{
    label->setWrap(false);
    label->setText("Gold");
    int small = shape().height;
    glm::vec2 units = label->preferredSize();
    // Twice the screen size on both axes doubles the canvas scale. The shaped height in pixels
    // doubles, with 2 pixels of slack for rounding, while the preferred size in canvas units
    // stays.
    Screen::setSize(1440, 2560);
    EXPECT_NEAR(shape().height, small * 2, 2);
    EXPECT_NEAR(label->preferredSize().y, units.y, 1.0f) << "the same size in canvas units";
}

TEST_F(TextTest, AlignmentPlacesTheQuadInTheBox)
{
    label->setWrap(false);
    label->setText("OK");
    struct Case {
        Text::Anchor anchor;
        float fx, fy; // where the quad sits in the free space of the box
    } cases[] = {{Text::Anchor::UPPER_LEFT, 0, 0}, {Text::Anchor::MIDDLE_CENTER, 0.5f, 0.5f}, {Text::Anchor::LOWER_RIGHT, 1, 1}};
    for (const auto& c : cases) {
        label->setAlignment(c.anchor);
        UIDrawList list;
        Canvas::buildAll(list);
        ASSERT_EQ(list.commands.size(), 1u);
        const auto& q = list.commands[0].rect;
        // The factors are the share of the free space in front of the quad. A quad 60 wide would
        // start at (300 - 60) * 0.5 = 120 when centred and at 240 when right-aligned.
        EXPECT_NEAR(q.x, (300 - q.w) * c.fx, 1.0f);
        EXPECT_NEAR(q.y, (200 - q.h) * c.fy, 1.0f);
    }
}

} // namespace

namespace {

// A Devanagari conjunct is drawn joined, narrower than its letters with a visible virama: the
// faces of a script are shaped by that script's rules, which the shaper does not guess.
TEST_F(TextTest, DevanagariIsShapedByItsOwnRules)
{
    TextStyle style;
    style.pixelSize = 48;
    style.language = "hi";
    const int shaped = TextShaper::shape("स्तर", style).width;

    FontChain unscripted = FontLibrary::chainFor("hi");
    for (auto* faces : {&unscripted.regular, &unscripted.bold}) {
        for (FontFace& face : *faces)
            face.script.clear();
    }
    FontLibrary::setChain("hi-unscripted", unscripted);
    style.language = "hi-unscripted";
    const int unshaped = TextShaper::shape("स्तर", style).width;
    EXPECT_LT(shaped, unshaped);
}

} // namespace

namespace {

// A fallback face opens at a size only once a text of that size needs it: the CJK collection
// costs megabytes per face and size, and a Latin-language screen uses a dozen sizes. What is
// drawn is the same as with every face open.
TEST_F(TextTest, FallbackFacesOpenOnlyForTheCharactersTheyDraw)
{
    const FontChain& chain = FontLibrary::chainFor("de");
    if (chain.regular.size() < 2)
        GTEST_SKIP() << "no fallback face installed";
    TextStyle style;
    style.language = "de";
    style.pixelSize = 37; // a size nothing else here uses
    const std::size_t before = FontLibrary::openedCount();
    const ShapedText latin = TextShaper::shape("Weiter", style);
    EXPECT_GT(latin.width, 10);
    EXPECT_EQ(FontLibrary::openedCount(), before + 2) << "a Latin text opens the regular and bold primary faces only";

    const ShapedText mixed = TextShaper::shape("Weiter 中", style);
    EXPECT_GT(FontLibrary::openedCount(), before + 2) << "the CJK character needs its face";
    EXPECT_GT(mixed.width, latin.width + style.pixelSize / 2) << "the fallback glyph is drawn, not left out";
    EXPECT_EQ(FontLibrary::faceFor(FontLibrary::fonts("de", false, style.pixelSize), U'中'),
              FontLibrary::faceFor(FontLibrary::fonts("de", false, 16), U'中'));
}

} // namespace

namespace {

class TextSizeTest : public TextTest {
protected:
    void TearDown() override
    {
        Text::setSizeScale(1.0f);
        TextTest::TearDown();
    }
    // The label's height in pixels, one line of "Stage" in a box of `w` x `h`.
    int lineHeight(float scale, glm::vec2 box, const char* text = "Stage")
    {
        Text::setSizeScale(scale);
        label->setText(text);
        label->setWrap(false);
        ui::place(label->gameObject(), {0, 1}, {0, 0}, box);
        return shape().height;
    }
};

// A larger text size grows a label as far as its box holds it and never below its own size; a
// smaller one shrinks every label.
TEST_F(TextSizeTest, ALargerTextGrowsOnlyAsFarAsItsBoxHoldsIt)
{
    const int own = lineHeight(1.0f, {300, 200});
    const int roomy = lineHeight(1.5f, {300, 200});
    EXPECT_NEAR(roomy, own * 1.5, own * 0.1) << "room enough: the whole step";
    const int snug = lineHeight(1.5f, {300, own + 4.0f});
    EXPECT_GE(snug, own);
    EXPECT_LE(snug, own + 4) << "held by the box's height";
    const ShapedText& s = label->shaped();
    EXPECT_FALSE(s.cutWord);
    const int tight = lineHeight(1.5f, {300, own - 6.0f});
    EXPECT_EQ(tight, own) << "a box already too small for the label keeps its own size";
    const int narrow = lineHeight(1.5f, {60, 200}, "Einstellungen");
    EXPECT_EQ(narrow, lineHeight(1.0f, {60, 200}, "Einstellungen")) << "too wide at its own size: no larger";
    const int smaller = lineHeight(0.8f, {300, 200});
    EXPECT_LT(smaller, own);
}

} // namespace
