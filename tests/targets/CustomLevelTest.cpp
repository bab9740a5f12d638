#include "core/CustomLevel.h"

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "core/LevelFile.h"
#include "core/LittleEndian.h"
#include "core/ObjectList.h"
#include "engine/platform/Files.h"
#include "support/targets/LevelFields.h"

namespace {

CustomLevel::Files sample()
{
    CustomLevel::Files f;
    f.name = "tower_2";
    f.level = everyField(0).write();
    f.hard = std::vector<std::uint8_t>{1};
    ObjectRecord r;
    r.position = r.extPos = {0.5f, 1.0f, 10.0f};
    f.objects = ObjectList::write({r, r});
    CustomLevel::Rules rules;
    rules.themeOf = 2;
    rules.proof = CustomLevel::Proof{3, 1, 9, 4.5f, 55, 33, f.fingerprint()};
    f.rules = rules.write();
    return f;
}

// A pack whose checksum is made right again after a change, so the parts' own checks are reached.
std::vector<std::uint8_t> resealed(std::vector<std::uint8_t> bytes)
{
    bytes.resize(bytes.size() - 4);
    LittleEndian::writeU32(bytes, CustomLevel::checksum(bytes.data(), bytes.size()));
    return bytes;
}

} // namespace

TEST(CustomLevelTest, PackReadsBackWholeAndTheSame)
{
    const CustomLevel::Files f = sample();
    const auto bytes = CustomLevel::pack(f);
    std::string why;
    auto back = CustomLevel::unpack(bytes, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->name, f.name);
    EXPECT_EQ(back->level, f.level);
    EXPECT_EQ(back->hard, f.hard);
    EXPECT_EQ(back->objects, f.objects);
    EXPECT_EQ(back->rules, f.rules);
    ASSERT_TRUE(back->proof());
    EXPECT_EQ(back->proof()->balls, 3);
    EXPECT_EQ(CustomLevel::pack(*back), bytes);

    // A level without a hard flag, objects or rules is a level too; absent is not empty.
    CustomLevel::Files bare;
    bare.name = "bare";
    bare.level = everyField(7).write();
    back = CustomLevel::unpack(CustomLevel::pack(bare), &why);
    ASSERT_TRUE(back) << why;
    EXPECT_FALSE(back->hard || back->objects || back->rules);
    EXPECT_FALSE(back->proof());
    EXPECT_NE(CustomLevel::fingerprint(bare.level, std::nullopt, std::nullopt),
              CustomLevel::fingerprint(bare.level, std::vector<std::uint8_t>{}, std::nullopt));
}

TEST(CustomLevelTest, DamagedPacksAreRefusedInOneLine)
{
    const auto good = CustomLevel::pack(sample());
    std::vector<std::vector<std::uint8_t>> bad;
    // Every cut short, and every byte changed (the checksum sees it).
    for (std::size_t n = 0; n < good.size(); n += 7)
        bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t i = 0; i < good.size(); i += 5) {
        auto b = good;
        b[i] ^= 0x40;
        bad.push_back(b);
    }
    auto trailing = good;
    trailing.insert(trailing.end() - 4, 0);
    bad.push_back(resealed(trailing));
    // Sealed again, so the part checks see them: a newer version, a name that leaves the folder,
    // a level file that does not read, a part longer than the pack.
    auto version = good;
    version[8] = 2;
    bad.push_back(resealed(version));
    for (const char* name : {"../x", "a/b", "x_h"}) {
        CustomLevel::Files f = sample();
        f.name = name;
        bad.push_back(CustomLevel::pack(f));
    }
    CustomLevel::Files shortLevel = sample();
    shortLevel.level.resize(10);
    bad.push_back(CustomLevel::pack(shortLevel));
    CustomLevel::Files twoByteHard = sample();
    twoByteHard.hard = std::vector<std::uint8_t>{1, 1};
    bad.push_back(CustomLevel::pack(twoByteHard));
    auto longPart = good;
    longPart[16 + 7 + 3] = 0x7f; // the top byte of the level file's length, after the name "tower_2"
    bad.push_back(resealed(longPart));

    for (const auto& b : bad) {
        std::string why;
        EXPECT_FALSE(CustomLevel::unpack(b, &why)) << b.size();
        EXPECT_NE(why, "");
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
    std::string why;
    ASSERT_FALSE(CustomLevel::unpack(resealed(version), &why));
    EXPECT_EQ(why, "format version 2, this game reads version 1");
}

TEST(CustomLevelTest, NamesThatWouldLeaveTheFolder)
{
    for (const char* bad : {"", ".", "..", "../up", "a/b", "a\\b", "-x", "x_h", "x_ob", "a b", "a.b", "é"})
        EXPECT_FALSE(CustomLevel::validName(bad)) << bad;
    for (const char* good : {"a", "Tower-2", "x_hh", "_ob_x", "0"})
        EXPECT_TRUE(CustomLevel::validName(good)) << good;
    EXPECT_FALSE(CustomLevel::validName(std::string(CustomLevel::MAX_NAME + 1, 'a')));
}

// The fuzz target's seeds are whole levels of each kind: each reads and packs back to itself.
TEST(CustomLevelTest, FuzzSeedsAreWholeLevels)
{
    const std::filesystem::path seeds = std::filesystem::path(LOBTOSS_SOURCE_DIR) / "fuzz/corpus/LevelPackFuzz";
    std::set<int> kinds;
    for (const auto& e : std::filesystem::directory_iterator(seeds)) {
        const auto bytes = engine::Files::read(e.path().string());
        ASSERT_TRUE(bytes) << e.path();
        std::string why;
        const auto files = CustomLevel::unpack(*bytes, &why);
        ASSERT_TRUE(files) << e.path() << ": " << why;
        EXPECT_EQ(files->name, e.path().filename().string());
        EXPECT_EQ(CustomLevel::pack(*files), *bytes);
        kinds.insert(LevelFile::parse(files->level)->_type);
    }
    EXPECT_EQ(kinds.size(), 8u);
}
