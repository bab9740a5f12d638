// Any bytes as a replay file (a download, a shared file, a leaderboard submission): reading never
// goes past the end, and what is read writes back to bytes that read the same again. The input
// is read as it is and once more sealed with a good checksum, so the field checks behind the
// checksum are reached too.
#include <cstdlib>

#include "engine/net/ReplayFile.h"

namespace {

void check(const std::vector<std::uint8_t>& bytes)
{
    ReplayFile f;
    if (!ReplayFile::read(bytes, f).empty())
        return;
    const std::vector<std::uint8_t> written = f.write();
    ReplayFile again;
    if (!ReplayFile::read(written, again).empty() || !(again == f) || again.write() != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    check(bytes);
    if (size >= 4) {
        const std::uint32_t c = ReplayFile::checksum(data, size - 4);
        for (int i = 0; i < 4; ++i)
            bytes[size - 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c >> (8 * i));
        check(bytes);
    }
    return 0;
}
