// libFuzzer target for the localisation table reader (both the table the game loads and the
// general table reader): any bytes must parse or be refused without crashing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/Log.h"
#include "ui/text/XmlLocalization.h"
#include "ui/text/XmlReader.h"

namespace {
class TableReader : public XmlReader {};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        engine::Log::setEnabled(false);
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    XmlLocalization loc;
    loc.setTextAsset(text);
    loc.ParseTextAsset();
    TableReader reader;
    XmlReader::Table table;
    reader.ParseData(text, table);
    return 0;
}
