/*
 * Makes random tokens, digests and salted password hashes with OpenSSL and gives them as
 * lower-case hex, two characters for each byte. The functions share no state, and failures of the
 * random generator or the password hash throw rather than return a weaker value.
 */
#include "server/Secrets.h"

#include <stdexcept>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace server::Secrets {
namespace {
// The high four bits come first: the byte 0x3f becomes "3f".
std::string hex(const unsigned char* data, std::size_t size)
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        out[2 * i] = DIGITS[data[i] >> 4];
        out[2 * i + 1] = DIGITS[data[i] & 15];
    }
    return out;
}
// Enough to make a stolen database slow to try passwords against, cheap enough for a sign-in.
constexpr int PBKDF2_ROUNDS = 20000;
} // namespace

std::string randomHex(std::size_t bytes)
{
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1)
        throw std::runtime_error("no secure random bytes");
    return hex(raw.data(), raw.size());
}

std::string sha256Hex(std::string_view text)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return hex(digest, sizeof digest);
}

std::string passwordHash(std::string_view password, std::string_view salt)
{
    // 32 bytes give 64 characters. The round count is not part of the result, so changing it makes
    // every stored hash stop matching.
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          PBKDF2_ROUNDS, EVP_sha256(), sizeof out, out) != 1)
        throw std::runtime_error("password hash failed");
    return hex(out, sizeof out);
}

bool sameText(std::string_view a, std::string_view b)
{
    // The sizes are tested first because CRYPTO_memcmp reads the same length from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace server::Secrets
