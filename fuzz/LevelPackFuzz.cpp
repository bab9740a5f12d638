// Any bytes as a shared level (.loblevel): either refused with a reason, or a level under a valid
// name whose every part reads whole and packs back to the very same bytes.
#include <cstdlib>

#include "core/CustomLevel.h"
#include "engine/platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (engine::Log::setEnabled(false), true);
    (void)quiet;
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::string why;
    const auto files = CustomLevel::unpack(bytes, &why);
    if (!files) {
        if (why.empty() || why.find('\n') != std::string::npos)
            std::abort();
        return 0;
    }
    if (!CustomLevel::validName(files->name) || !files->problem().empty() || CustomLevel::pack(*files) != bytes)
        std::abort();
    files->proof();
    return 0;
}
