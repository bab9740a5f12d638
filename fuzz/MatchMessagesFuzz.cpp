// Any bytes as a match event from the opponent: the first byte is the event code, the rest its
// payload. Reading never goes past what arrived, what reads writes back to the same reading, and
// the draw comparison names exactly one first player.
#include <cstdlib>

#include "online/MatchMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<std::uint8_t> payload(data + 1, data + size);
    (void)Vk::dataKind(payload);
    if (const auto info = Vk::MatchInfo::decode(payload)) {
        const auto again = Vk::MatchInfo::decode(info->encode());
        if (!again || !(*again == *info) || info->ballType > 13)
            std::abort();
    }
    if (const auto s = Vk::Synchro::decode(payload)) {
        if (s->encode() != payload)
            std::abort();
        const Vk::UserLevel other{data[0], static_cast<std::uint8_t>(data[0] ^ 0x55), 0, 0};
        if (Vk::compareUserLevel(s->userLevel, other) != -Vk::compareUserLevel(other, s->userLevel))
            std::abort();
    }
    return 0;
}
