#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Tokens and passwords of the services server. Everything here leans on OpenSSL's libcrypto:
// the randomness of a token and the cost of a password hash are not ours to invent.
namespace server::Secrets {

// `bytes` bytes from the system's secure generator, as lower-case hex.
std::string randomHex(std::size_t bytes);
// SHA-256 of `text`, lower-case hex: what the database keeps of a token.
std::string sha256Hex(std::string_view text);
// PBKDF2-HMAC-SHA256 of a password with its salt, lower-case hex.
std::string passwordHash(std::string_view password, std::string_view salt);
// Compares without stopping at the first difference.
bool sameText(std::string_view a, std::string_view b);

} // namespace server::Secrets
