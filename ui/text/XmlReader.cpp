/*
 * Turns spreadsheet XML into rows of cells with libxml2, and rows into records keyed by column
 * name. readRows and headerNames do the shared first part, which XmlLocalization also uses for its
 * own table. ParseData then lines cells up with columns, merges repeated columns through
 * ParseRepeatKey and hands each record to ProcessData, which files it under its ID. Empty cells
 * and skipped columns are stored as "0", and the ParseTableValue helpers read values with that in
 * mind.
 */
#include "ui/text/XmlReader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace {

// libxml2 allocates the content, so it is copied into a string and then released with xmlFree.
std::string nodeText(xmlNode* node)
{
    xmlChar* raw = xmlNodeGetContent(node);
    std::string s = raw ? reinterpret_cast<const char*>(raw) : "";
    xmlFree(raw);
    return s;
}

// Compares the namespace address rather than the prefix, so elements match whichever prefix the
// document binds to it.
bool inSpreadsheetNs(const xmlNode* n, const char* local)
{
    return n->type == XML_ELEMENT_NODE && n->ns && xmlStrEqual(n->ns->href, BAD_CAST XmlReader::NS_SS) &&
           xmlStrEqual(n->name, BAD_CAST local);
}

std::string trim(const std::string& s)
{
    const char* ws = " \t\r\n\v\f";
    auto a = s.find_first_not_of(ws);
    if (a == std::string::npos)
        return {};
    auto b = s.find_last_not_of(ws);
    return s.substr(a, b - a + 1);
}

} // namespace

// Appends to `rows`. A document without matching rows still counts as success, so callers check
// the row count themselves.
bool XmlReader::readRows(std::string_view text, bool withHtmlNamespace, Rows& rows)
{
    // No network access and no entity expansion: the table is data, nothing more.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), "table.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!doc) {
        engine::Log::error("localisation table is not a readable XML document");
        return false;
    }
    // Declared after doc, as is the XPath result below, so both are freed before the document
    // whose nodes they refer to.
    std::unique_ptr<xmlXPathContext, void (*)(xmlXPathContext*)> ctx(xmlXPathNewContext(doc.get()), xmlXPathFreeContext);
    if (!ctx)
        return false;
    // ROW_XPATH uses the ss prefix, which must be bound in this context before the expression is
    // evaluated.
    xmlXPathRegisterNs(ctx.get(), BAD_CAST "ss", BAD_CAST NS_SS);
    xmlXPathRegisterNs(ctx.get(), BAD_CAST "o", BAD_CAST NS_O);
    xmlXPathRegisterNs(ctx.get(), BAD_CAST "x", BAD_CAST NS_X);
    if (withHtmlNamespace)
        xmlXPathRegisterNs(ctx.get(), BAD_CAST "html", BAD_CAST NS_HTML);
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root)
        return false;
    std::unique_ptr<xmlXPathObject, void (*)(xmlXPathObject*)> found(
        xmlXPathNodeEval(root, BAD_CAST ROW_XPATH, ctx.get()), xmlXPathFreeObject);
    if (!found || !found->nodesetval)
        return true;
    for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
        std::vector<Cell> cells;
        for (xmlNode* c = found->nodesetval->nodeTab[i]->children; c; c = c->next) {
            if (!inSpreadsheetNs(c, "Cell"))
                continue;
            Cell cell;
            for (xmlAttr* a = c->properties; a; a = a->next) {
                // The attribute as the spreadsheet writes it, prefix included.
                if (a->ns && a->ns->prefix && xmlStrEqual(a->ns->prefix, BAD_CAST "ss") && xmlStrEqual(a->name, BAD_CAST "Index"))
                    cell.index = nodeText(reinterpret_cast<xmlNode*>(a));
            }
            // The first Data child supplies the text; a cell without one keeps data as nullopt,
            // which differs from an empty string until the parsers turn both into "0".
            for (xmlNode* d = c->children; d; d = d->next) {
                if (inSpreadsheetNs(d, "Data")) {
                    cell.data = nodeText(d);
                    break;
                }
            }
            cells.push_back(std::move(cell));
        }
        rows.push_back(std::move(cells));
    }
    return true;
}

// Names are trimmed because later lookups, such as "ID", need an exact match. A header cell
// without text still gives an empty name, which keeps the following columns in position.
std::vector<std::string> XmlReader::headerNames(const std::vector<Cell>& header)
{
    std::vector<std::string> names;
    names.reserve(header.size());
    for (const Cell& c : header)
        names.push_back(trim(c.data.value_or("")));
    return names;
}

// Unlike the ID parser of the localisation, this refuses trailing spaces. Zero and negative
// numbers pass and are left to the callers' range check.
std::optional<long> XmlReader::indexValue(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return std::nullopt;
    return v;
}

XmlReader::Table& XmlReader::ParseData(std::string_view text, Table& table)
{
    Rows rows;
    if (!readRows(text, false, rows) || rows.size() < 2)
        return table;
    const std::vector<std::string> columns = headerNames(rows[0]);
    const std::size_t n = columns.size();
    // Row 0 gave the names and row 1 is passed over, so records begin at 2.
    for (std::size_t r = 2; r < rows.size(); ++r) {
        const auto& cells = rows[r];
        Row row;
        std::size_t j = 0;
        for (std::size_t k = 0; k < n; ++k) {
            // A short row is padded: with columns ID, a, b and the single cell "7", both a and b
            // become "0".
            if (j >= cells.size()) {
                ParseRepeatKey(row, columns[k], "0");
                continue;
            }
            const Cell& cell = cells[j];
            if (cell.index) {
                auto idx = indexValue(*cell.index);
                // The index counts from 1 and k from 0. At k = 2 an index of 2 gives 1 < 2, so it
                // points backwards and is ignored, while 3 names the current column.
                if (!idx || *idx - 1 < static_cast<long>(k)) {
                    engine::Log::warn("XmlReader->ParseData : ignoring cell index '", *cell.index, "'");
                } else if (static_cast<std::size_t>(*idx - 1) >= n) {
                    engine::Log::warn("--Todo-- XmlReader->ParseData : Cell index overstep.");
                    for (; k < n; ++k)
                        ParseRepeatKey(row, columns[k], "0");
                    break;
                } else {
                    // Fills the skipped columns and leaves k on the column the index names, where
                    // the cell is stored next.
                    for (; k < static_cast<std::size_t>(*idx - 1); ++k)
                        ParseRepeatKey(row, columns[k], "0");
                }
            }
            const std::string value = (cell.data && !cell.data->empty()) ? *cell.data : "0";
            ParseRepeatKey(row, columns[k], value);
            ++j;
        }
        ProcessData(table, row);
    }
    return table;
}

// Columns sharing a name are joined in order, so "a" followed by "b" is kept as "a&&b".
void XmlReader::ParseRepeatKey(Row& table, const std::string& strAttributeName, const std::string& strAttributeValue)
{
    auto it = table.find(strAttributeName);
    if (it != table.end())
        it->second = it->second + "&&" + strAttributeValue;
    else
        table.emplace(strAttributeName, strAttributeValue);
}

// A missing, empty or "0" ID drops the record with a warning. A record that is stored is moved out
// of subTable, so the caller must not read it afterwards.
void XmlReader::ProcessData(Table& bigTable, Row& subTable)
{
    const std::string id = subTable.count("ID") ? subTable["ID"] : "0";
    if (id == "0") {
        engine::Log::warn("--Todo-- XmlReader->ProcessData: subTable id is 0.");
        return;
    }
    // A repeated ID keeps its first row, as the localisation does.
    bigTable.emplace(id, std::move(subTable));
}

// Turns the placeholder for an empty cell back into an empty string; a cell that really holds "0"
// reads as empty too.
std::string XmlReader::ParseTableValueToString(const std::string& val) { return val == "0" ? std::string() : val; }

// Reads the leading number and ignores the rest: "12px" gives 12, and text without a number gives
// 0.
int XmlReader::ParseTableValueToInt(const std::string& val) { return static_cast<int>(std::strtol(val.c_str(), nullptr, 10)); }

// strtof follows the C locale's decimal point and gives 0 for text without a number.
float XmlReader::ParseTableValueToFloat(const std::string& val) { return std::strtof(val.c_str(), nullptr); }

// The test is numeric: "2" and "-1" are true, while "0" and plain words are false.
bool XmlReader::ParsetTableValueToBoolean(const std::string& val) { return ParseTableValueToInt(val) != 0; }
