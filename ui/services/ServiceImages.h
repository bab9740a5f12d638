#pragma once
#include <memory>
#include <string>

#include "engine/platform/Files.h"

namespace engine {
struct Sprite;
}

// Pictures that do not come from the content folder: an advert's creative handed over as bytes,
// a promotion image cached in the data folder. Null when the bytes do not decode.
namespace ServiceImages {
std::shared_ptr<engine::Sprite> fromBytes(const engine::Bytes& bytes, const std::string& name);
std::shared_ptr<engine::Sprite> fromFile(const std::string& path);
} // namespace ServiceImages
