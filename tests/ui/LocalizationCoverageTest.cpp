/*
 * Walks the shipped text table and checks, language by language, that its texts exist and that the
 * chosen fonts can draw them.
 */
#include <gtest/gtest.h>

#include "engine/object/Objects.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextShaper.h"
#include "support/WorldFixture.h"
#include "ui/text/TEXT_TYPE.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

namespace {

class LocalizationCoverageTest : public WorldFixture {};

// Every text of the shipped table, in every language, draws without a missing glyph in the fonts
// chosen for that language.
TEST_F(LocalizationCoverageTest, EveryCharacterOfEveryTextHasAGlyph)
{
    XmlLocalization& loc = XmlLocalization::ensure();
    // With an empty table the loops below would pass without checking anything.
    ASSERT_FALSE(loc.table().empty()) << "the shipped table did not load";
    for (int l = 0; l < XmlLocalization::LANGUAGE_COUNT; ++l) {
        const char* lang = XmlLocalization::languageName(static_cast<XmlLocalization::Language>(l));
        ASSERT_FALSE(FontLibrary::chainFor(lang).regular.empty()) << lang;
        for (const auto& [id, row] : loc.table()) {
            auto text = row.find(lang);
            // An assert, since the text is dereferenced right after.
            ASSERT_NE(text, row.end()) << "row " << id << " has no " << lang << " column";
            EXPECT_NE(text->second, "0") << "row " << id << " is empty in " << lang;
            // Glyphs are looked up by code point, so the UTF-8 bytes are decoded first. A line
            // feed is skipped, as it isn't drawn.
            for (char32_t cp : decodeUtf8(text->second)) {
                if (cp == U'\n')
                    continue;
                EXPECT_TRUE(FontLibrary::provides(lang, cp))
                    << "U+" << std::hex << static_cast<unsigned>(cp) << " in row " << std::dec << id << " (" << lang << ")";
            }
        }
    }
}

TEST_F(LocalizationCoverageTest, EveryTextTypeHasARow)
{
    XmlLocalization& loc = XmlLocalization::ensure();
    // Takes every number between the two ends, so a gap in the ids would fail too.
    for (int id = MULTI_LEFT; id <= REWARD_FAIL; ++id)
        EXPECT_TRUE(loc.table().count(id)) << id;
}

} // namespace
