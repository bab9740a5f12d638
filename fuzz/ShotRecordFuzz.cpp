// Any bytes as a shot record from the opponent: reading never goes past what arrived, and what is
// read writes back to a record that reads the same again.
#include <cstdlib>

#include "core/ReplaySystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ReplaySystem* record = new ReplaySystem();
    static ReplaySystem* again = new ReplaySystem();
    const std::vector<std::uint8_t> bytes(data, data + size);
    if (!record->readShotRecord(bytes))
        return 0;
    const std::vector<std::uint8_t> written = record->shotRecord();
    if (written.size() > size || written.size() != ReplaySystem::SHOT_HEADER_SIZE + record->_targetIndex.size())
        std::abort();
    if (!again->readShotRecord(written) || again->shotRecord() != written)
        std::abort();
    return 0;
}
