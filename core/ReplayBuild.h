#pragma once
#include <cstdint>

// The hash of the code a replay's outcome depends on, made at build time
// (cmake/ReplayBuildHash.cmake): a replay of another hash is of another build.
namespace ReplayBuild {
std::uint64_t codeHash();
}
