// Any bytes as a shared level (.loblevel): either refused with a reason in one line, or a level
// under a valid name whose every part reads whole and packs back to the very same bytes. Each input
// is tried as it is and sealed with its checksum, so the parts behind the checksum are reached.
#include <cstdlib>

#include "core/CustomLevel.h"
#include "core/LittleEndian.h"
#include "engine/platform/Log.h"

namespace {

void check(const std::vector<std::uint8_t>& bytes)
{
    std::string why;
    const auto files = CustomLevel::unpack(bytes, &why);
    if (!files) {
        if (why.empty() || why.find('\n') != std::string::npos)
            std::abort();
        return;
    }
    if (!CustomLevel::validName(files->name) || !files->problem().empty() || CustomLevel::pack(*files) != bytes)
        std::abort();
    files->proof();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (engine::Log::setEnabled(false), true);
    (void)quiet;
    std::vector<std::uint8_t> bytes(data, data + size);
    check(bytes);
    LittleEndian::writeU32(bytes, CustomLevel::checksum(data, size));
    check(bytes);
    return 0;
}
