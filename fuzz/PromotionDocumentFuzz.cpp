// Any bytes as a promotion document, and as an image address: reading the document never
// crashes, every app it keeps has an identifier and an icon, nothing is downloaded into place
// without bytes (the page is never ready), and a cache file name never leaves the cache folder.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "services/MoreManager.h"
#include "services/Providers.h"

namespace {

// A server that has nothing: every download answers no bytes.
class NoServer : public Vk::PromotionProvider {
public:
    void fetchText(const std::string&, std::function<void(std::optional<std::string>)> done) override
    {
        done(std::nullopt);
    }
    void fetchBytes(const std::string&, std::function<void(engine::Bytes)> done) override { done({}); }
};

void checkName(const std::string& address)
{
    const std::string name = MoreManager::cacheName(address);
    if (name.empty() || name.size() > 100 || name[0] == '.' || name.find_first_of("/\\") != std::string::npos)
        std::abort();
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        if (!plain)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool setUp = [] {
        engine::Log::setEnabled(false);
        // A data folder of its own: nothing cached from a real game stands in for a download.
        const auto dir = std::filesystem::temp_directory_path() / "lobtoss-fuzz-promotion";
        std::filesystem::remove_all(dir);
        engine::Application::setPersistentDataPath(dir.string());
        Vk::Providers::setPromotion(std::make_unique<NoServer>());
        return true;
    }();
    (void)setUp;
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkName(text);

    MoreManager& more = MoreManager::Instance();
    more.connect_cdn(MoreManager::_aos, MoreManager::_png, MoreManager::_col, "com.tarvolk.lobtoss", "kr", "none",
                     false);
    more.setMoreJson(text);
    for (const auto& icon : more.m_IconinfoVector) {
        if (icon.strPackage.empty() || icon.strImgfile.empty() || icon.strPackage == "com.tarvolk.lobtoss")
            std::abort();
        checkName(icon.strImgfile);
    }
    if (more.m_bDownloadDone || more.m_nDownloadEtcCnt > MoreManager::PAGE_IMAGES)
        std::abort();
    return 0;
}
