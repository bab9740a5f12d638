// Any bytes as a relay link, read by both sides: the reader never reads past what arrived, stops
// for good at the first bad frame, and every frame it hands over writes back to the same bytes;
// a payload that reads as its layout writes back the same too.
#include <cstdlib>
#include <vector>

#include "engine/net/Frame.h"
#include "engine/net/RelayProtocol.h"

using namespace engine::net;

namespace {

template <class T>
void sameAgain(const std::optional<T>& value, const std::vector<std::uint8_t>& payload)
{
    if (value && encode(*value) != payload)
        std::abort();
}

void readAs(FrameSide side, const std::uint8_t* data, std::size_t size)
{
    FrameReader reader(side);
    std::vector<std::uint8_t> written;
    std::size_t consumed = 0;
    // The first byte picks how the stream is cut into reads, as a socket would.
    const std::size_t chunk = size ? 1 + data[0] % 64 : 1;
    Frame f;
    std::uint16_t expected = 0;
    for (std::size_t at = 0; at < size; at += chunk) {
        const std::size_t n = std::min(chunk, size - at);
        if (!reader.feed(std::span(data + at, n)))
            break;
        while (reader.next(f)) {
            if (f.sequence != expected++ || !isFrameType(side, static_cast<std::uint8_t>(f.type)) ||
                f.payload.size() > FRAME_MAX_PAYLOAD)
                std::abort();
            appendFrame(written, f.type, f.sequence, f.payload);
            consumed += FRAME_HEADER_SIZE + f.payload.size();
            if (!payloadValid(f))
                continue;
            switch (f.type) {
            case FrameType::HELLO: sameAgain(decodeHello(f.payload), f.payload); break;
            case FrameType::REGIONS: sameAgain(decodeRegions(f.payload), f.payload); break;
            case FrameType::JOINED: sameAgain(decodeJoined(f.payload), f.payload); break;
            case FrameType::EVENT: sameAgain(decodeEvent(f.payload), f.payload); break;
            case FrameType::RAISE_EVENT: sameAgain(decodeRaiseEvent(f.payload), f.payload); break;
            case FrameType::JOIN_FAILED: sameAgain(decodeJoinFailed(f.payload), f.payload); break;
            case FrameType::PEER_JOINED: sameAgain(decodePeerJoined(f.payload), f.payload); break;
            default: break;
            }
        }
        if (reader.error() != FrameError::NONE)
            break;
    }
    if (consumed > size || written.size() != consumed || !std::equal(written.begin(), written.end(), data))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    readAs(FrameSide::FROM_CLIENT, data, size);
    readAs(FrameSide::FROM_RELAY, data, size);
    return 0;
}
