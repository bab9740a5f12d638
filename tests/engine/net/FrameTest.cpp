// The relay link's frames against bytes written out by hand, both ways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/Frame.h"
#include "engine/net/RelayProtocol.h"

using namespace engine::net;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Starts from an empty buffer, so what appendFrame adds is one whole frame, header and payload.
// EXPECT doesn't stop the test: a refused append is reported, and whatever the buffer then holds
// still goes back to the caller.
Bytes frame(FrameType type, std::uint16_t seq, Bytes payload)
{
    Bytes out;
    EXPECT_TRUE(appendFrame(out, type, seq, payload));
    return out;
}

} // namespace

// One table serves both directions. Each row is encoded while the table is built and compared with
// the literal; then the literal, not the encoder's output, is decoded, so a mistake shared by
// encoder and decoder can't cancel itself out. Joined and regions are decoded once more down to
// their fields, because payloadValid only answers yes or no.
TEST(FrameTest, EveryMessageEncodesToItsHandWrittenBytesAndBack)
{
    // Six header bytes lead each row: version, type, then payload length and sequence, both with
    // the low byte first. A string is one length byte and its characters, so hello's payload is
    // (1+2) + (1+1) + (1+4) + (1+2) = 13, the 13, 0 in its row. A row whose payload changes needs
    // its length redone the same way.
    const struct {
        const char* name;
        Bytes encoded;  // what our encoder writes, as a whole frame
        Bytes expected; // the same frame written out by hand
        FrameSide from;
    } cases[] = {
        {"hello", frame(FrameType::HELLO, 0, encode(Hello{"ab", "1", "usr7", "eu"})),
         {1, 0x01, 13, 0, 0, 0, 2, 'a', 'b', 1, '1', 4, 'u', 's', 'r', '7', 2, 'e', 'u'}, FrameSide::FROM_CLIENT},
        {"get regions", frame(FrameType::GET_REGIONS, 1, {}), {1, 0x02, 0, 0, 1, 0}, FrameSide::FROM_CLIENT},
        {"ping", frame(FrameType::PING, 0x0102, encode(Ping{0x04030201})), {1, 0x03, 4, 0, 2, 1, 1, 2, 3, 4},
         FrameSide::FROM_CLIENT},
        {"join random", frame(FrameType::JOIN_RANDOM, 2, {}), {1, 0x04, 0, 0, 2, 0}, FrameSide::FROM_CLIENT},
        {"create room", frame(FrameType::CREATE_ROOM, 3, encode(CreateRoom{2})), {1, 0x05, 1, 0, 3, 0, 2},
         FrameSide::FROM_CLIENT},
        {"leave room", frame(FrameType::LEAVE_ROOM, 4, {}), {1, 0x06, 0, 0, 4, 0}, FrameSide::FROM_CLIENT},
        {"raise event", frame(FrameType::RAISE_EVENT, 0xFFFF, encode(RaiseEvent{2, {9, 8, 7}})),
         {1, 0x07, 4, 0, 0xFF, 0xFF, 2, 9, 8, 7}, FrameSide::FROM_CLIENT},
        {"welcome", frame(FrameType::WELCOME, 0, encode(Welcome{""})), {1, 0x81, 1, 0, 0, 0, 0}, FrameSide::FROM_RELAY},
        {"regions", frame(FrameType::REGIONS, 1, encode(Regions{{{"eu", ""}, {"us", "h:1"}}})),
         {1, 0x82, 12, 0, 1, 0, 2, 2, 'e', 'u', 0, 2, 'u', 's', 3, 'h', ':', '1'}, FrameSide::FROM_RELAY},
        {"pong", frame(FrameType::PONG, 2, encode(Ping{7})), {1, 0x83, 4, 0, 2, 0, 7, 0, 0, 0}, FrameSide::FROM_RELAY},
        {"joined", frame(FrameType::JOINED, 3, encode(Joined{0x01020304, 2, false, {{1, "a"}, {2, "bc"}}})),
         {1, 0x84, 14, 0, 3, 0, 4, 3, 2, 1, 2, 0, 2, 1, 1, 'a', 2, 2, 'b', 'c'}, FrameSide::FROM_RELAY},
        {"join failed", frame(FrameType::JOIN_FAILED, 4, encode(JoinFailed{FrameType::JOIN_RANDOM, JoinFailure::NO_MATCH_FOUND})),
         {1, 0x85, 2, 0, 4, 0, 0x04, 1}, FrameSide::FROM_RELAY},
        {"peer joined", frame(FrameType::PEER_JOINED, 5, encode(RoomPlayer{3, "x"})), {1, 0x86, 3, 0, 5, 0, 3, 1, 'x'},
         FrameSide::FROM_RELAY},
        {"peer left", frame(FrameType::PEER_LEFT, 6, encode(PeerLeft{3})), {1, 0x87, 1, 0, 6, 0, 3}, FrameSide::FROM_RELAY},
        {"left", frame(FrameType::LEFT, 7, {}), {1, 0x88, 0, 0, 7, 0}, FrameSide::FROM_RELAY},
        {"event", frame(FrameType::EVENT, 8, encode(Event{1, 0, {5}})), {1, 0x89, 3, 0, 8, 0, 1, 0, 5},
         FrameSide::FROM_RELAY},
        {"bye", frame(FrameType::BYE, 9, encode(Bye{ByeReason::IDLE})), {1, 0x8A, 1, 0, 9, 0, 2}, FrameSide::FROM_RELAY},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.encoded, c.expected) << c.name;
        Frame f;
        // decodeFrame has to be told which sequence to expect, so it is taken from the literal.
        // The ping row's 2, 1 gives 2 | (1 << 8) = 0x0102.
        const std::uint16_t seq = static_cast<std::uint16_t>(c.expected[4] | (c.expected[5] << 8));
        // The checks below read f, so a failed decode must end the test here.
        ASSERT_EQ(decodeFrame(c.from, c.expected, seq, f), FrameError::NONE) << c.name;
        EXPECT_EQ(static_cast<std::uint8_t>(f.type), c.expected[1]) << c.name;
        EXPECT_EQ(f.payload, Bytes(c.expected.begin() + FRAME_HEADER_SIZE, c.expected.end())) << c.name;
        EXPECT_TRUE(payloadValid(f)) << c.name;
        // A frame of one side is no frame to the reader of the other.
        const FrameSide other = c.from == FrameSide::FROM_CLIENT ? FrameSide::FROM_RELAY : FrameSide::FROM_CLIENT;
        // The sequence is still the right one, so the side is all that differs from the decode
        // that succeeded above.
        EXPECT_EQ(decodeFrame(other, c.expected, seq, f), FrameError::BAD_TYPE) << c.name;
    }
    // Four bytes of room id, low byte first, then 2, the created flag 0 and a count of two
    // players, each a number followed by a length-prefixed name.
    const auto joined = decodeJoined(Bytes{4, 3, 2, 1, 2, 0, 2, 1, 1, 'a', 2, 2, 'b', 'c'});
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->roomId, 0x01020304u);
    EXPECT_EQ(joined->players, (std::vector<RoomPlayer>{{1, "a"}, {2, "bc"}}));
    // The 0 after "eu" is the length of an empty string, so the second entry begins at the very
    // next byte.
    const auto regions = decodeRegions(Bytes{2, 2, 'e', 'u', 0, 2, 'u', 's', 3, 'h', ':', '1'});
    ASSERT_TRUE(regions);
    EXPECT_EQ(regions->regions, (std::vector<RegionEntry>{{"eu", ""}, {"us", "h:1"}}));
}

// Each row has one fault and is otherwise well formed, so the error can be pinned exactly. The two
// oversized rows hold a bare header: the length alone must condemn the frame, without waiting for
// a payload that never comes.
TEST(FrameTest, TheReaderRefusesWhatIsNotTheNextGoodFrame)
{
    const struct {
        const char* name;
        Bytes bytes;
        FrameError error;
    } cases[] = {
        {"unknown version", {2, 0x03, 4, 0, 0, 0, 1, 2, 3, 4}, FrameError::BAD_VERSION},
        {"version 0", {0, 0x03, 4, 0, 0, 0, 1, 2, 3, 4}, FrameError::BAD_VERSION},
        {"unknown type", {1, 0x0B, 0, 0, 0, 0}, FrameError::BAD_TYPE},
        {"type 0", {1, 0x00, 0, 0, 0, 0}, FrameError::BAD_TYPE},
        {"a relay's type from a client", {1, 0x89, 3, 0, 0, 0, 1, 0, 5}, FrameError::BAD_TYPE},
        {"one past the cap", {1, 0x07, 0xFB, 0x0F, 0, 0}, FrameError::TOO_LARGE}, // 4091
        {"length 0xFFFF", {1, 0x07, 0xFF, 0xFF, 0, 0}, FrameError::TOO_LARGE},
        {"second frame first", {1, 0x02, 0, 0, 1, 0}, FrameError::OUT_OF_ORDER},
        {"repeated sequence", {1, 0x02, 0, 0, 0, 0, 1, 0x02, 0, 0, 0, 0}, FrameError::OUT_OF_ORDER},
        {"skipped sequence", {1, 0x02, 0, 0, 0, 0, 1, 0x02, 0, 0, 2, 0}, FrameError::OUT_OF_ORDER},
    };
    for (const auto& c : cases) {
        // A new reader for each row, because an error is final and the expected sequence starts at
        // 0.
        FrameReader reader(FrameSide::FROM_CLIENT);
        // Taking the bytes succeeds even for a bad frame; the error is looked for only after next
        // has run.
        ASSERT_TRUE(reader.feed(c.bytes)) << c.name;
        Frame f;
        // Drains the good frames ahead of the bad one. In the repeated and skipped rows the first
        // frame comes out, and the second call returns false and leaves the error.
        while (reader.next(f)) {
        }
        EXPECT_EQ(reader.error(), c.error) << c.name;
        // A failed reader takes nothing more.
        EXPECT_FALSE(reader.feed(Bytes{1, 0x02, 0, 0, 0, 0})) << c.name;
        EXPECT_FALSE(reader.next(f)) << c.name;
    }
}

TEST(FrameTest, FramesSplitAnywhereReadTheSameAndAShortEndIsTruncated)
{
    // The frames take 14, 4096 and 6 bytes, 4116 in all. Splits of 5, 6 and 7 cut just before, at
    // and just after the end of the first header; 4096 leaves a last chunk of 20 bytes, holding
    // the end of the big frame and all of the third.
    Bytes stream;
    appendFrame(stream, FrameType::HELLO, 0, encode(Hello{"app", "", "n", ""}));
    appendFrame(stream, FrameType::RAISE_EVENT, 1, Bytes(FRAME_MAX_PAYLOAD, 0x55)); // the largest frame there is
    appendFrame(stream, FrameType::LEAVE_ROOM, 2, {});
    for (std::size_t split : {std::size_t{1}, std::size_t{5}, std::size_t{6}, std::size_t{7}, std::size_t{4095},
                              std::size_t{4096}, stream.size()}) {
        FrameReader reader(FrameSide::FROM_CLIENT);
        std::vector<Frame> got;
        Frame f;
        for (std::size_t at = 0; at < stream.size(); at += split) {
            // The last chunk is usually shorter: with a split of 5, one byte remains after 823
            // full chunks.
            const std::size_t n = std::min(split, stream.size() - at);
            ASSERT_TRUE(reader.feed(std::span(stream).subspan(at, n))) << split;
            // One chunk can complete several frames or none, so next is called until it has no
            // more to give.
            while (reader.next(f))
                got.push_back(f);
        }
        // The indexing below needs three frames, hence ASSERT.
        ASSERT_EQ(got.size(), 3u) << split;
        EXPECT_EQ(got[1].payload.size(), FRAME_MAX_PAYLOAD);
        EXPECT_EQ(got[2].type, FrameType::LEAVE_ROOM);
        EXPECT_EQ(reader.pending(), 0u);
    }
    // A whole-buffer decode of less than the frame says truncated, wherever it stops.
    Frame f;
    // The first frame is 6 + 8 = 14 bytes long. The cuts leave nothing, half a header, a header
    // without payload, and half a payload.
    for (std::size_t n : {0, 3, 6, 10})
        EXPECT_EQ(decodeFrame(FrameSide::FROM_CLIENT, std::span(stream).first(n), 0, f), FrameError::TRUNCATED) << n;
    // Dropping the last 6 bytes removes the whole third frame and leaves two complete ones.
    // decodeFrame wants the buffer to be exactly one frame, so surplus bytes are an error here,
    // while FrameReader would go on to the next frame.
    EXPECT_EQ(decodeFrame(FrameSide::FROM_CLIENT, std::span(stream).first(stream.size() - 6), 0, f), FrameError::BAD_PAYLOAD)
        << "two frames are not one";
    EXPECT_FALSE(appendFrame(stream, FrameType::EVENT, 0, Bytes(FRAME_MAX_PAYLOAD + 1)));
}

TEST(FrameTest, PayloadsThatDoNotReadExactlyAreRefused)
{
    // Payloads go straight to payloadValid with no header, so only the rules of each message type
    // are at work. A payload must be used up exactly: neither a missing byte nor a spare one
    // passes.
    const struct {
        const char* name;
        FrameType type;
        Bytes payload;
    } cases[] = {
        {"hello cut inside a string", FrameType::HELLO, {2, 'a'}},
        {"hello with a byte left over", FrameType::HELLO, {0, 0, 0, 0, 9}},
        {"hello with an over-long app id", FrameType::HELLO, [] {
             // The length byte matches the 65 characters and three empty strings complete the
             // message, so only the size of the app id can cause the refusal.
             Bytes b{65};
             b.insert(b.end(), 65, 'a');
             b.insert(b.end(), {0, 0, 0});
             return b;
         }()},
        {"get regions with a payload", FrameType::GET_REGIONS, {0}},
        {"ping of three bytes", FrameType::PING, {1, 2, 3}},
        {"create room without its size", FrameType::CREATE_ROOM, {}},
        {"event without a code", FrameType::RAISE_EVENT, {}},
        {"event one byte over", FrameType::RAISE_EVENT, Bytes(2 + MAX_EVENT_DATA, 0)},
        {"joined naming three players", FrameType::JOINED, {1, 0, 0, 0, 1, 0, 3}},
        {"joined with created 2", FrameType::JOINED, {1, 0, 0, 0, 1, 2, 0}},
        {"join failed for a ping", FrameType::JOIN_FAILED, {0x03, 1}},
        {"join failed code 9", FrameType::JOIN_FAILED, {0x04, 9}},
        {"regions promising two, holding one", FrameType::REGIONS, {2, 2, 'e', 'u', 0}},
        {"bye reason 0", FrameType::BYE, {0}},
        {"peer left empty", FrameType::PEER_LEFT, {}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(payloadValid(Frame{c.type, 0, c.payload})) << c.name;
    // The other side of the limit: one code byte plus MAX_EVENT_DATA passes, while the row with 2
    // + MAX_EVENT_DATA fails.
    EXPECT_TRUE(payloadValid(Frame{FrameType::RAISE_EVENT, 0, Bytes(1 + MAX_EVENT_DATA, 0)})) << "the largest event";
}
