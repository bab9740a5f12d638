#pragma once
#include <functional>
#include <string>

#include "engine/object/Component.h"

namespace Vk {

// The profile's cloud copy: signs in to the cloud store with the game services' code, fetches
// the player's file once per install and hands it to the profile's merge, and uploads the
// profile text at most once per run. The store is CloudStores::current(): a folder on disk, or
// the services server when an address is configured; this class is the same over both.
//
// A download or upload that fails for the network, a time-out or a server error leaves the
// profile as it was. A failed download is tried again at the next sign-in (the install stays
// unsynchronised); a failed upload leaves a note in the data folder, and the next run's sign-in
// uploads the profile then.
class CloudCopyManager : public engine::Component {
public:
    static CloudCopyManager& Instance();

    void awake() override;

    // After every successful game-services sign-in, with its server authorisation code (the
    // manager subscribes to GameServicesManager::signedIn when it is created, so create it at start-up
    // before the game services sign in).
    void signInCloudAuth(const std::string& authCode);
    // SAVE_SAVEDGAME: upload a profile text.
    void saveStorage(const std::string& data);

    bool isWriteAble() const { return _isWriteAble; }
    bool isBusy() const { return _busy > 0; }

    // Whether the game services are signed in now; GameServicesManager::isConnect unless replaced (tests).
    static void setSignedInCheck(std::function<bool()> check);

    // The note a failed upload leaves for the next run.
    static std::string pendingUploadPath();
    static constexpr std::size_t DOWNLOAD_LIMIT = 1048576;

private:
    void loadStorage();
    bool signedIn() const;

    bool _isWriteAble = true;
    int _busy = 0;
};

} // namespace Vk
