/*
 * Packs text into a byte buffer and unpacks it again, checking it against the length and byte sum
 * stored around it. encode takes any bytes as they are, and decode tests each size before it reads
 * the part that depends on it, so a cut-off buffer gives a reason rather than a read past the end.
 * Neither looks at what the text says.
 */
#include "profile/ProfileFile.h"

#include <cstring>

namespace ProfileFile {

std::vector<std::uint8_t> encode(const std::string& text)
{
    // "AB" takes 4 + 2 + 8 = 14 bytes: length 2, the two letters, then the sum 65 + 66 = 131.
    std::vector<std::uint8_t> out(4 + text.size() + 8);
    const auto n = static_cast<std::int32_t>(text.size());
    std::int64_t sum = 0;
    for (unsigned char c : text)
        sum += c;
    for (int i = 0; i < 4; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(n) >> (8 * i)) & 0xFF);
    std::memcpy(out.data() + 4, text.data(), text.size());
    for (int i = 0; i < 8; ++i)
        out[4 + text.size() + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>((static_cast<std::uint64_t>(sum) >> (8 * i)) & 0xFF);
    return out;
}

std::optional<std::string> decode(const std::vector<std::uint8_t>& bytes, std::string* reason)
{
    // Callers that don't need the reason may pass null.
    auto fail = [&](const char* why) -> std::optional<std::string> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (bytes.size() < 4)
        return fail("the file is shorter than its length field");
    std::uint32_t raw = 0;
    for (int i = 0; i < 4; ++i)
        raw |= static_cast<std::uint32_t>(bytes[static_cast<std::size_t>(i)]) << (8 * i);
    const auto n = static_cast<std::int32_t>(raw);
    if (n < 0)
        return fail("the text length is negative");
    // Widening to 64 bits keeps 12 + n from wrapping for a length near the 32-bit limit. Bytes
    // after the sum are accepted and ignored.
    if (bytes.size() < 12 + static_cast<std::uint64_t>(n))
        return fail("the file is shorter than its text and byte sum");
    std::int64_t sum = 0;
    for (std::size_t i = 4; i < 4 + static_cast<std::size_t>(n); ++i)
        sum += bytes[i];
    std::uint64_t stored = 0;
    for (int i = 0; i < 8; ++i)
        stored |= static_cast<std::uint64_t>(bytes[4 + static_cast<std::size_t>(n) + static_cast<std::size_t>(i)])
                  << (8 * i);
    if (static_cast<std::int64_t>(stored) != sum)
        return fail("the byte sum does not match the text");
    return std::string(bytes.begin() + 4, bytes.begin() + 4 + n);
}

} // namespace ProfileFile
