/*
 * Loads the localisation sheets into one map from row ID to cells by column name, and answers
 * lookups in the current language. On waking, the component claims the single instance, parses the
 * main table and then adds the further sheets; the first row to take an ID keeps it. GetValue
 * reads that map through the instance, so it gives empty strings until one has loaded.
 */
#include "ui/text/XmlLocalization.h"

#include <cerrno>
#include <cstdlib>

#include "core/Languages.h"
#include "engine/object/GameObject.h"
#include "engine/ui/FontLibrary.h"

namespace {
constexpr const auto& NAMES = Languages::CODES;
// Language values index NAMES directly, so the enum must follow the order of the codes. This
// checks the count and the place of English; a reordering of other languages has to be matched by
// hand.
static_assert(Languages::COUNT == XmlLocalization::LANGUAGE_COUNT && Languages::ENGLISH == XmlLocalization::en,
              "the languages in the order of their codes");

// Takes the whole cell as one decimal int, with white space allowed around it: " 42 " gives 42,
// while "42a", blank text and values outside the 32-bit range give nullopt.
std::optional<int> parseId(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    while (end && (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n'))
        ++end;
    if (errno != 0 || end == text.c_str() || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}
} // namespace

XmlLocalization& XmlLocalization::ensure()
{
    if (XmlLocalization* live = Instance())
        return *live;
    auto* go = engine::GameObject::create("XmlLocalization");
    return *go->addComponent<XmlLocalization>();
}

// An absent instance, an unknown ID and a row without the language's column all give an empty
// string.
std::string XmlLocalization::GetValue(int nID)
{
    XmlLocalization* self = Instance();
    if (!self)
        return {};
    auto row = self->_dicTable.find(nID);
    if (row == self->_dicTable.end())
        return {};
    auto cell = row->second.find(NAMES[self->m_GameLanguage]);
    return cell == row->second.end() ? std::string() : cell->second;
}

const char* XmlLocalization::languageName(Language lang)
{
    return (lang >= 0 && lang < LANGUAGE_COUNT) ? NAMES[lang] : NAMES[en];
}

XmlLocalization::Language XmlLocalization::languageForCode(std::string_view code)
{
    return static_cast<Language>(Languages::indexOf(code));
}

// A value out of range falls back to English before it is stored, so GetValue can index NAMES
// unchecked.
void XmlLocalization::setGameLanguage(Language lang)
{
    m_GameLanguage = (lang >= 0 && lang < LANGUAGE_COUNT) ? lang : en;
    engine::FontLibrary::setLanguage(NAMES[m_GameLanguage]);
}

void XmlLocalization::awake()
{
    // A second instance removes itself before it claims anything, so the live table and its
    // language stay in use.
    if (XmlLocalization* live = Instance(); live && live != this) {
        engine::destroy(this);
        return;
    }
    _Instance = this;
    gameObject().setDontDestroyOnLoad();
    // The shipped table comes with its sheets; a table authored by a test stands alone.
    const bool shipped = m_TextAsset.empty();
    // The flag was taken before this block fills m_TextAsset; testing the text again further down
    // would leave out the sheets.
    if (shipped) {
        if (auto text = engine::Resources::loadText(TABLE_RESOURCE, engine::ReadLimit::TABLE))
            m_TextAsset = std::move(*text);
        else
            engine::Log::error("localisation table '", TABLE_RESOURCE, "' is missing");
    }
    ParseTextAsset();
    if (shipped) {
        for (const std::string& sheet : engine::Resources::list(SHEET_FOLDER, ".xml")) {
            if (auto text = engine::Resources::loadText(sheet, engine::ReadLimit::TABLE))
                parseSheet(*text, sheet);
        }
    }
}

void XmlLocalization::onDestroy()
{
    // A rejected duplicate also ends here and must not clear the pointer to the live instance.
    if (_Instance.get() == this)
        _Instance = nullptr;
}

void XmlLocalization::ParseTextAsset()
{
    parseSheet(m_TextAsset, TABLE_RESOURCE);
}

void XmlLocalization::parseSheet(const std::string& text, const std::string& source)
{
    Rows rows;
    if (!readRows(text, true, rows) || rows.size() < 2)
        return;
    const std::vector<std::string> columns = headerNames(rows[0]);
    const std::size_t n = columns.size();
    for (std::size_t r = 2; r < rows.size(); ++r) {
        const auto& cells = rows[r];
        Row row;
        std::size_t j = 0;
        // k walks the columns and j the cells, which drift apart when a cell's index skips
        // columns. With columns ID, ko, en and the cells "5" and "Hi" at index 3, the second cell
        // meets k = 1, ko gets "0", k moves to 2 and en gets "Hi".
        for (std::size_t k = 0; k < n; ++k) {
            // A short row leaves its last columns without an entry.
            if (j >= cells.size())
                continue;
            const Cell& cell = cells[j];
            if (cell.index) {
                auto idx = indexValue(*cell.index);
                // An index that is no number or points back to a filled column is ignored, and the
                // cell goes into column k.
                if (!idx || *idx - 1 < static_cast<long>(k)) {
                    engine::Log::warn("localisation: ignoring cell index '", *cell.index, "' in row ", r);
                } else if (static_cast<std::size_t>(*idx - 1) >= n) {
                    for (; k < n; ++k)
                        row[columns[k]] = "0";
                    break;
                } else {
                    for (; k < static_cast<std::size_t>(*idx - 1); ++k)
                        row[columns[k]] = "0";
                }
            }
            row[columns[k]] = (cell.data && !cell.data->empty()) ? *cell.data : "0";
            ++j;
        }
        auto idCell = row.find("ID");
        std::optional<int> id = idCell == row.end() ? std::nullopt : parseId(idCell->second);
        if (!id) {
            engine::Log::warn("localisation: ", source, " row ", r, " has no numeric ID; skipped");
            continue;
        }
        // emplace leaves an existing row as it is, so sheets can add IDs but not override them.
        if (!_dicTable.emplace(*id, std::move(row)).second && source != TABLE_RESOURCE)
            engine::Log::warn("localisation: ", source, " row ", r, " reuses ID ", *id, "; skipped");
    }
}

void XmlLocalization::PrintValue() const
{
    for (const auto& [id, row] : _dicTable) {
        for (const auto& [column, text] : row)
            engine::Log::info("localisation ", id, " ", column, " = ", text);
    }
}
