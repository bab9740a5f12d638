#pragma once
#include <memory>

#include "services/PromotionProvider.h"

namespace Vk {

// The promotion document and its images over HTTP: any http:// or https:// address (the services
// server's "/v1/promotion" and its pictures, or the publisher's own server); other addresses fail.
class RemotePromotion : public PromotionProvider {
public:
    RemotePromotion();
    ~RemotePromotion() override;
    void fetchText(const std::string& address, std::function<void(std::optional<std::string>)> done) override;
    void fetchBytes(const std::string& address, std::function<void(engine::Bytes)> done) override;

private:
    std::shared_ptr<bool> _alive;
};

} // namespace Vk
