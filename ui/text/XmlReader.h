#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/object/Component.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Resources.h"

// Reader of tables in the XML Spreadsheet 2003 form: first row the column names, second row
// ignored, then one row per record. Base of the localisation.
class XmlReader : public engine::Component {
public:
    using Row = std::map<std::string, std::string>;
    using Table = std::map<std::string, Row>;

    static constexpr const char* NS_SS = "urn:schemas-microsoft-com:office:spreadsheet";
    static constexpr const char* NS_O = "urn:schemas-microsoft-com:office:office";
    static constexpr const char* NS_X = "urn:schemas-microsoft-com:office:excel";
    static constexpr const char* NS_HTML = "http://www.w3.org/TR/REC-html40";
    static constexpr const char* ROW_XPATH = "//ss:Worksheet/ss:Table/ss:Row";

    // Reads every record of `text` into `table`, keyed by its "ID" text.
    virtual Table& ParseData(std::string_view text, Table& table);
    static void ParseRepeatKey(Row& table, const std::string& strAttributeName, const std::string& strAttributeValue);
    virtual void ProcessData(Table& bigTable, Row& subTable);

    static std::string ParseTableValueToString(const std::string& val);
    static int ParseTableValueToInt(const std::string& val);
    static float ParseTableValueToFloat(const std::string& val);
    static bool ParsetTableValueToBoolean(const std::string& val);

    // Serialised tables live at <data path>/Data/Bin/<name>.bytes.
    template <class T>
    static void SerializeTable(const T& obj, const std::string& strBinaryAssetFileName);
    template <class T>
    static std::optional<T> DeserializeTable(std::string_view binaryAssetTable);

protected:
    XmlReader() = default;

    // One parsed row of cells: for each cell its text (with "0" for an empty one) and its
    // "ss:Index" attribute if any.
    struct Cell {
        std::optional<std::string> data; // inner text of the Data child, when there is one
        std::optional<std::string> index;
    };
    using Rows = std::vector<std::vector<Cell>>;
    // Rows of every worksheet in document order; false when the text is not a readable document.
    static bool readRows(std::string_view text, bool withHtmlNamespace, Rows& rows);
    static std::vector<std::string> headerNames(const std::vector<Cell>& header);
    // The 1-based column number of an "ss:Index" attribute, or nullopt when it is not a number.
    static std::optional<long> indexValue(const std::string& text);
};

template <class T>
void XmlReader::SerializeTable(const T& obj, const std::string& strBinaryAssetFileName)
{
    const std::string dir = engine::Application::persistentDataPath() + "/Data/Bin/";
    try {
        std::vector<std::uint8_t> bytes = nlohmann::json::to_cbor(nlohmann::json(obj));
        if (!engine::Files::makeDirectories(dir) || !engine::Files::writeAtomic(dir + strBinaryAssetFileName + ".bytes", bytes))
            throw std::runtime_error("can not write " + dir + strBinaryAssetFileName + ".bytes");
    } catch (const std::exception& e) {
        engine::Log::error("serialize exception : message = ", e.what(), ", tostring = ", typeid(e).name(), ": ", e.what());
    }
}

template <class T>
std::optional<T> XmlReader::DeserializeTable(std::string_view binaryAssetTable)
{
    auto bytes = engine::Resources::loadBytes(binaryAssetTable);
    if (!bytes || bytes->empty())
        return std::nullopt;
    try {
        return nlohmann::json::from_cbor(*bytes).get<T>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
