/*
 * Chooses the cloud store on first use, from the settings, and keeps that one instance until the
 * data folder changes or set() replaces it.
 */
#include "services/CloudStore.h"

#include "engine/platform/Application.h"
#include "services/Config.h"
#include "services/LocalCloudStore.h"
#include "services/RemoteCloudStore.h"

namespace Vk {

namespace {
struct Chosen {
    std::unique_ptr<CloudStore> store;
    std::string dataFolder; // a new data folder (tests) chooses again
};
Chosen& chosen()
{
    static Chosen c;
    return c;
}
} // namespace

CloudStore& CloudStores::current()
{
    Chosen& c = chosen();
    const std::string& data = engine::Application::persistentDataPath();
    // This destroys the old store, even one given through set(), so a reference kept from an
    // earlier call would dangle.
    if (c.store && c.dataFolder != data)
        c.store.reset();
    if (!c.store) {
        c.dataFolder = data;
        const std::string address = Config::servicesAddress();
        if (!address.empty()) {
            c.store = std::make_unique<RemoteCloudStore>(address);
        } else {
            std::string folder = Config::getString(Config::CLOUD_FOLDER, "");
            c.store = std::make_unique<LocalCloudStore>(folder.empty() ? data + "/cloud" : folder);
        }
    }
    return *c.store;
}

void CloudStores::set(std::unique_ptr<CloudStore> store)
{
    chosen().store = std::move(store);
    // Recorded with the store, or current() would take it for one of another folder and discard
    // it.
    chosen().dataFolder = engine::Application::persistentDataPath();
}

} // namespace Vk
