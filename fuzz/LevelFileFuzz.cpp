// Any bytes as a level file: parsing never reads out of bounds, and whatever parses writes back to
// the same bytes as far as its kind's section goes.
#include <cstdlib>
#include <cstring>

#include "core/LevelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    auto file = LevelFile::parse(bytes);
    if (!file)
        return 0;
    const auto written = file->write();
    if (written.size() != LevelFile::fileSize(file->_type) || written.size() > size ||
        std::memcmp(written.data(), data, written.size()) != 0)
        std::abort();
    file->toJson().dump();
    return 0;
}
