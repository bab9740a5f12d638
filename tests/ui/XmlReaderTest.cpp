/*
 * Checks the table reader through an empty subclass. ParseData turns a workbook string into rows
 * keyed by ID and then by column name, with string values. Static helpers convert those strings to
 * typed values, and SerializeTable stores a table as CBOR, which is read back here and compared.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "support/WorldFixture.h"
#include "ui/text/XmlReader.h"

using namespace engine;

namespace {

class TableReader : public XmlReader {};

std::string cell(const std::string& text) { return "<Cell><Data>" + text + "</Data></Cell>"; }

std::string workbook(std::initializer_list<std::string> rows)
{
    std::string xml = R"(<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet"><Worksheet><Table>)";
    for (const auto& r : rows)
        xml += "<Row>" + r + "</Row>";
    return xml + "</Table></Worksheet></Workbook>";
}

class XmlReaderTest : public WorldFixture {};

TEST_F(XmlReaderTest, ParseDataFillsShortRowsJoinsRepeatedColumnsAndDropsIdZero)
{
    TableReader reader;
    XmlReader::Table table;
    LogCapture log;
    // "tag" heads two columns, so row 10 joins them as "a&&b". Row 11 ends early and each missing
    // cell counts as "0", which gives "0&&0". Row 0 is dropped with a log line. Row 12 jumps to
    // column 7 of 4, which logs the overstep and leaves its name at "0". Rows 10, 11 and 12
    // remain.
    reader.ParseData(workbook({cell("ID") + cell("name") + cell("tag") + cell("tag"), cell("skipped"),
                               cell("10") + cell("can") + cell("a") + cell("b"),
                               cell("11") + cell("plate"),
                               cell("0") + cell("dropped"),
                               cell("12") + "<Cell ss:Index=\"7\"><Data>x</Data></Cell>"}),
                     table);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table["10"]["tag"], "a&&b");
    EXPECT_EQ(table["11"]["name"], "plate");
    EXPECT_EQ(table["11"]["tag"], "0&&0");
    EXPECT_EQ(table["12"]["name"], "0");
    EXPECT_TRUE(log.contains("--Todo-- XmlReader->ProcessData: subTable id is 0."));
    EXPECT_TRUE(log.contains("--Todo-- XmlReader->ParseData : Cell index overstep."));
}

TEST_F(XmlReaderTest, ValueConversions)
{
    // "0" is also what fills a missing cell, so as a string it reads as empty. A cell that really
    // holds "0" cannot be told apart from a missing one.
    EXPECT_EQ(XmlReader::ParseTableValueToString("0"), "");
    EXPECT_EQ(XmlReader::ParseTableValueToString("can"), "can");
    EXPECT_EQ(XmlReader::ParseTableValueToInt("42"), 42);
    EXPECT_FLOAT_EQ(XmlReader::ParseTableValueToFloat("0.25"), 0.25f);
    EXPECT_TRUE(XmlReader::ParsetTableValueToBoolean("2"));
    EXPECT_FALSE(XmlReader::ParsetTableValueToBoolean("0"));
}

TEST_F(XmlReaderTest, SerializedTablesLandUnderTheDataFolder)
{
    XmlReader::Table table{{"10", {{"name", "can"}}}};
    XmlReader::SerializeTable(table, "Obstacles");
    auto bytes = Files::read((dataDir() / "Data/Bin/Obstacles.bytes").string());
    // Stops the test here if the file is missing, as the next line dereferences the value.
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(nlohmann::json::from_cbor(*bytes).get<XmlReader::Table>(), table);
}

} // namespace
