#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/platform/Files.h"

namespace Vk {

// Where the promotion document and its images come from. Addresses are those of the document
// (the host's "NativeMoreSet" names the document's). Answers come on the main thread, possibly
// before the call returns; a failure answers none / no bytes.
class PromotionProvider {
public:
    virtual ~PromotionProvider() = default;
    virtual void fetchText(const std::string& address, std::function<void(std::optional<std::string>)> done) = 0;
    virtual void fetchBytes(const std::string& address, std::function<void(engine::Bytes)> done) = 0;
};

} // namespace Vk
