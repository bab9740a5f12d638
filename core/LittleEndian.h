/*
 * Reads and writes four-byte values by shifting single bytes, so no pointer needs alignment; the
 * readers check no bounds, and the caller must supply four readable bytes.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

// The level files' 32-bit little-endian ints and IEEE floats, whatever the host's byte order.
namespace LittleEndian {

inline std::uint32_t readU32(const std::uint8_t* p)
{
    // Widening before the shift matters: a byte of 0x80 or more moved up by 24 would not fit a
    // signed int.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void writeU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

inline std::int32_t readInt(const std::uint8_t* p) { return static_cast<std::int32_t>(readU32(p)); }

inline float readFloat(const std::uint8_t* p)
{
    const std::uint32_t bits = readU32(p);
    float f;
    // Copies the bit pattern without converting the number: bits 0x3F800000 become 1.0f.
    std::memcpy(&f, &bits, 4);
    return f;
}

inline void writeInt(std::vector<std::uint8_t>& out, std::int32_t v) { writeU32(out, static_cast<std::uint32_t>(v)); }

inline void writeFloat(std::vector<std::uint8_t>& out, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    writeU32(out, bits);
}

} // namespace LittleEndian
