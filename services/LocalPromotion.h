#pragma once
#include "services/PromotionProvider.h"

namespace Vk {

// The promotion document and its images from the content folder. Addresses read
// "content:<path>" ("content:More/promotion.json"); any other address fails, since reaching a web
// server is the remote provider's work.
class LocalPromotion : public PromotionProvider {
public:
    static constexpr const char* SCHEME = "content:";
    // The document the desktop host names when no services address is configured.
    static constexpr const char* DOCUMENT = "content:More/promotion.json";

    void fetchText(const std::string& address, std::function<void(std::optional<std::string>)> done) override;
    void fetchBytes(const std::string& address, std::function<void(engine::Bytes)> done) override;
};

} // namespace Vk
