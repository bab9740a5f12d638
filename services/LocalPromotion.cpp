#include "services/LocalPromotion.h"

#include <string_view>

#include "engine/platform/Resources.h"

namespace Vk {
namespace {
// The content path of an address, or empty when it is not one of ours. Resources refuses paths
// that climb out of the content root.
std::string contentPath(const std::string& address)
{
    const std::string_view scheme = LocalPromotion::SCHEME;
    if (address.size() <= scheme.size() || address.compare(0, scheme.size(), scheme) != 0)
        return {};
    return address.substr(scheme.size());
}
} // namespace

void LocalPromotion::fetchText(const std::string& address, std::function<void(std::optional<std::string>)> done)
{
    const std::string path = contentPath(address);
    done(path.empty() ? std::nullopt : engine::Resources::loadText(path, engine::ReadLimit::TABLE));
}

void LocalPromotion::fetchBytes(const std::string& address, std::function<void(engine::Bytes)> done)
{
    const std::string path = contentPath(address);
    std::optional<engine::Bytes> bytes;
    if (!path.empty())
        bytes = engine::Resources::loadBytes(path, engine::ReadLimit::ASSET);
    done(bytes ? std::move(*bytes) : engine::Bytes{});
}

} // namespace Vk
