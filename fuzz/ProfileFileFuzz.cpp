// Any bytes as a save file: decoding and reading the text never crash, a rejection always has a
// reason, the file layout around an accepted text decodes to the same text, and the profile read
// from an accepted text is written as a text that reads back to the same text again.
#include <cstdlib>

#include "engine/platform/Log.h"
#include "profile/PlayerInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (engine::Log::setEnabled(false), true);
    (void)quiet;
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::string reason;
    auto text = PlayerInfo::decodeSaveFile(bytes, &reason);
    if (!text) {
        if (reason.empty())
            std::abort();
        return 0;
    }
    PlayerInfo::Saved saved;
    if (!PlayerInfo::readSaved(*text, saved, &reason))
        return 0;
    // The file layout around an accepted text decodes to the same text.
    auto again = PlayerInfo::decodeSaveFile(PlayerInfo::encodeSaveFile(*text), &reason);
    if (!again || *again != *text)
        std::abort();
    const std::string written = PlayerInfo::writeSaved(saved);
    PlayerInfo::Saved reread;
    if (!PlayerInfo::readSaved(written, reread, &reason) || PlayerInfo::writeSaved(reread) != written)
        std::abort();
    return 0;
}
