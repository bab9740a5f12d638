/*
 * Checks how XmlLocalization turns spreadsheet XML into texts looked up by ID and language, and
 * how TextManager puts such a text on a label. Most tests build a workbook string from cells and
 * rows and hand it to load, which activates a component holding it. Lookups then go through the
 * static GetValue, which uses the current instance and the language last set on it. The last test
 * writes real files instead and lets ensure find them through the content root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "engine/ui/UI.h"
#include "support/WorldFixture.h"
#include "ui/text/TextManager.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

namespace {

// A workbook with the given rows; each row is its cells' XML.
std::string workbook(std::initializer_list<std::string> rows, bool secondSheet = false)
{
    std::string xml = R"(<?xml version="1.0"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">
 <Worksheet ss:Name="One"><Table>)";
    for (const auto& r : rows)
        xml += "<Row>" + r + "</Row>\n";
    xml += "</Table></Worksheet>";
    // The second sheet has no header of its own and just one row, so ID 7 is found only if the
    // first sheet's columns still apply and no row is skipped again.
    if (secondSheet)
        xml += R"(<Worksheet ss:Name="Two"><Table><Row><Cell><Data>7</Data></Cell><Cell><Data>seven</Data></Cell></Row></Table></Worksheet>)";
    return xml + "</Workbook>";
}

std::string cell(const std::string& text) { return "<Cell><Data ss:Type=\"String\">" + text + "</Data></Cell>"; }
// The index counts columns from 1, with the ID as column 1: cellAt(5, "z1") lands under "zhs", the
// fifth header cell.
std::string cellAt(int index, const std::string& text)
{
    return "<Cell ss:Index=\"" + std::to_string(index) + "\"><Data ss:Type=\"String\">" + text + "</Data></Cell>";
}

// The spaces around "en" are deliberate input: English lookups below succeed only if header names
// are matched without them. Cell texts keep theirs, as " spaced " in row 5 shows.
const std::string HEADER = cell("ID") + cell("ko") + cell(" en ") + cell("ja") + cell("zhs");
// Fills the second row of the main sheet in each workbook here, so data starts at the third row.
const std::string SKIPPED = cell("ignored row");

class XmlLocalizationTest : public WorldFixture {
protected:
    // The object stays inactive until the XML is set, so the component already has its text when
    // activation starts it. The reference is valid only while the game object lives.
    XmlLocalization& load(const std::string& xml)
    {
        GameObject* go = GameObject::create("XmlLocalization");
        go->setActive(false);
        auto* loc = go->addComponent<XmlLocalization>();
        loc->setTextAsset(xml);
        go->setActive(true);
        return *loc;
    }
    // The language stays set after the call, so a later bare GetValue answers in it. GetValue is
    // static: it asks the current instance, which is loc only if loc holds that place.
    std::string at(XmlLocalization& loc, int id, XmlLocalization::Language lang)
    {
        loc.setGameLanguage(lang);
        return XmlLocalization::GetValue(id);
    }
};

TEST_F(XmlLocalizationTest, CellsFollowTheirColumnsAcrossIndexGaps)
{
    auto& loc = load(workbook({HEADER, SKIPPED,
                               cell("1") + cell("k1") + cell("e1") + cellAt(5, "z1"),          // ja left empty
                               cell("2") + cellAt(3, "e2") + cell("j2") + cell("z2"),          // ko left empty
                               cell("3") + cell("k3") + cellAt(9, "lost") + cell("also lost"), // index past the end
                               cell("4") + cell("k4"),                                          // short row
                               cell("5") + cell("") + "<Cell/>" + cell(" spaced ") + cell("z5")}));
    using L = XmlLocalization;
    // Two kinds of missing text are told apart. A column that is blank or jumped over reads "0":
    // row 1 jumps from column 3 to 5, so ja is "0". A column after the row's last cell has no
    // entry and reads "", as in row 4. In row 3 the jump to column 9 passes en, ja and zhs, so
    // they read "0", and both lost cells belong to no column.
    struct Case {
        int id;
        L::Language lang;
        std::string text;
    } cases[] = {
        {1, L::ko, "k1"}, {1, L::en, "e1"}, {1, L::ja, "0"},  {1, L::zhs, "z1"},
        {2, L::ko, "0"},  {2, L::en, "e2"}, {2, L::ja, "j2"}, {2, L::zhs, "z2"},
        {3, L::ko, "k3"}, {3, L::en, "0"},  {3, L::zhs, "0"},
        {4, L::ko, "k4"}, {4, L::en, ""},   // no entry: empty text
        {5, L::ko, "0"},  {5, L::en, "0"},  {5, L::ja, " spaced "}, {5, L::zhs, "z5"},
        {99, L::en, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(at(loc, c.id, c.lang), c.text) << "row " << c.id << " " << L::languageName(c.lang);
}

TEST_F(XmlLocalizationTest, TheFirstRowOfAnIdWinsAndRowsSpanWorksheets)
{
    // Five data rows come in, counting the second sheet's, but the table keeps two: ID 1 with its
    // first text, and ID 7. The repeated 1 and the "x" row add nothing.
    auto& loc = load(workbook({HEADER, SKIPPED, cell("1") + cell("k") + cell("first"), cell("1") + cell("k") + cell("second"),
                               cell("x") + cell("k") + cell("no id")},
                              true));
    EXPECT_EQ(at(loc, 1, XmlLocalization::en), "first");
    EXPECT_EQ(at(loc, 7, XmlLocalization::ko), "seven");
    EXPECT_EQ(loc.table().size(), 2u) << "a row without a numeric ID is skipped";
}

TEST_F(XmlLocalizationTest, NoInstanceAnswersEmptyAndASecondInstanceRemovesItself)
{
    // Must run before the first load, while no instance exists.
    EXPECT_EQ(XmlLocalization::GetValue(1), "");
    auto& first = load(workbook({HEADER, SKIPPED, cell("1") + cell("k") + cell("e")}));
    // Its text differs from the first one's, so the lookup below shows which table answers. The
    // reference is not used after the step, as its component is expected to be gone by then.
    auto& second = load(workbook({HEADER, SKIPPED, cell("1") + cell("k") + cell("other")}));
    step();
    EXPECT_EQ(XmlLocalization::Instance(), &first);
    EXPECT_EQ(XmlLocalization::GetValue(1), "e");
    (void)second;
    // With the first instance gone nothing takes its place, so lookups are empty again instead of
    // answering "other".
    destroy(&first.gameObject());
    step();
    EXPECT_EQ(XmlLocalization::GetValue(1), "");
}

TEST_F(XmlLocalizationTest, LanguageCodesSelectTheirColumnOrEnglish)
{
    using L = XmlLocalization;
    // Codes match whole and by case: "pt-BR" is not cut down to "pt", and "JA" gives English, not
    // Japanese. "EN" gives English only through the fallback.
    struct Case {
        const char* code;
        L::Language lang;
    } cases[] = {{"pt", L::pt}, {"pt-BR", L::en}, {"zh", L::en}, {"", L::en}, {"ko", L::ko}, {"zhs", L::zhs},
                 {"zht", L::zht}, {"hi", L::hi}, {"nl", L::en}, {"EN", L::en}, {"JA", L::en}};
    for (const auto& c : cases)
        EXPECT_EQ(L::languageForCode(c.code), c.lang) << c.code;
}

TEST_F(XmlLocalizationTest, TextManagerFillsItsLabelWhenItBecomesActive)
{
    // The expectations below hold only if CONNECTED looks up ID 9.
    auto& loc = load(workbook({HEADER, SKIPPED, cell("9") + cell("연결되었습니다.") + cell("Connected.")}));
    loc.setGameLanguage(XmlLocalization::en);
    struct Case {
        int type;
        bool ownLabel; // else the only label is on a child, which is not the manager's to fill
        std::string expected;
    } cases[] = {{CONNECTED, true, "Connected."}, {NONE, true, "authored"}, {CONNECTED, false, "authored"}};
    for (const auto& c : cases) {
        GameObject* go = ui::createObject("Label", nullptr);
        // Label, text and type are all in place before activation, since that is when the manager
        // fills the label.
        go->setActive(false);
        GameObject* holder = c.ownLabel ? go : ui::createObject("Child", &go->transform());
        Text* label = holder->addComponent<Text>();
        // A marker: if it is still there after activation, the manager left the label alone.
        label->setText("authored");
        go->addComponent<TextManager>()->setType(c.type);
        go->setActive(true);
        EXPECT_EQ(label->text(), c.expected) << c.type << c.ownLabel;
        // The manager must not add a Text of its own to an object that lacks one.
        EXPECT_EQ(go->getComponent<Text>() != nullptr, c.ownLabel) << c.type;
    }

    // A language change shows the next time the label becomes active.
    GameObject* go = ui::createObject("Label", nullptr);
    go->setActive(false);
    auto* label = go->addComponent<Text>();
    go->addComponent<TextManager>()->setType(CONNECTED);
    go->setActive(true);
    loc.setGameLanguage(XmlLocalization::ko);
    EXPECT_EQ(label->text(), "Connected.");
    go->setActive(false);
    go->setActive(true);
    EXPECT_EQ(label->text(), "연결되었습니다.");
}

TEST_F(XmlLocalizationTest, UnreadableTablesLeaveItEmpty)
{
    LogCapture log;
    // The input breaks off inside a tag. Unlike the case without an instance, the component exists
    // here, but its table has no rows.
    auto& loc = load("<Workbook><not closed");
    EXPECT_TRUE(loc.table().empty());
    EXPECT_EQ(XmlLocalization::GetValue(1), "");
}

} // namespace

namespace {

// The shipped table is the main workbook plus the sheets of the text folder, read in name order.
TEST_F(XmlLocalizationTest, TheShippedTableTakesTheSheetsOfItsTextFolder)
{
    const std::filesystem::path root = dataDir() / "sheets-content";
    std::filesystem::create_directories(root / "Text");
    auto write = [&](const std::filesystem::path& path, const std::string& xml) {
        // The temporary stream closes at the end of the statement, so each file is complete before
        // the table is loaded.
        std::ofstream(path, std::ios::binary) << xml;
    };
    write(root / "Localization.xml", workbook({HEADER, SKIPPED, cell("1") + cell("k") + cell("main")}));
    write(root / "Text" / "A.xml", workbook({HEADER, SKIPPED, cell("2") + cell("k") + cell("from a")}));
    // ID 1 is also in the main workbook and ID 2 in A.xml, both read earlier, so only ID 3 is new
    // here. That makes three rows in all.
    write(root / "Text" / "B.xml", workbook({HEADER, SKIPPED, cell("1") + cell("k") + cell("taken"),
                                             cell("2") + cell("k") + cell("taken too"), cell("3") + cell("k") + cell("from b")}));
    write(root / "Text" / "notes.txt", "not a sheet");
    // Has to come before ensure, which loads its sheets from under this root.
    Application::setContentRoot(root.string());

    XmlLocalization& loc = XmlLocalization::ensure();
    EXPECT_EQ(at(loc, 1, XmlLocalization::en), "main");
    EXPECT_EQ(at(loc, 2, XmlLocalization::en), "from a") << "a later sheet does not take a row over";
    EXPECT_EQ(at(loc, 3, XmlLocalization::en), "from b");
    EXPECT_EQ(loc.table().size(), 3u);
}

} // namespace
