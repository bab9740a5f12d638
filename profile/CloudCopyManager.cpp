#include "profile/CloudCopyManager.h"

#include "engine/object/Object.h"
#include "engine/object/Singleton.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "profile/PlayerInfo.h"
#include "profile/ProfileFile.h"
#include "services/Adapter.h"
#include "services/CloudStore.h"
#include "services/GameServicesManager.h"

namespace Vk {

namespace {
std::function<bool()>& signedInCheck()
{
    static std::function<bool()> check;
    return check;
}
} // namespace

CloudCopyManager& CloudCopyManager::Instance() { return engine::singleton<CloudCopyManager>(); }

namespace {
// SAVE_SAVEDGAME is the cloud route of the bridge; its service is this manager.
[[maybe_unused]] const bool installed = Adapter::addInstaller([](Adapter& a) {
    a.serve<MESSAGE::SAVE_SAVEDGAME>([](const std::string& text) { CloudCopyManager::Instance().saveStorage(text); });
});
} // namespace

void CloudCopyManager::setSignedInCheck(std::function<bool()> check) { signedInCheck() = std::move(check); }

std::string CloudCopyManager::pendingUploadPath()
{
    return engine::Application::persistentDataPath() + "/cloud-upload-pending";
}

void CloudCopyManager::awake()
{
    gameObject().setDontDestroyOnLoad();
    // Every successful game-services sign-in signs the cloud in with its server code.
    GameServicesManager::Instance().signedIn.subscribe(*this, [this](const std::string& code) { signInCloudAuth(code); });
}

bool CloudCopyManager::signedIn() const
{
    const auto& check = signedInCheck();
    const bool connected = check ? check() : GameServicesManager::Instance().isConnect();
    return connected && CloudStores::current().isSignedIn();
}

void CloudCopyManager::signInCloudAuth(const std::string& authCode)
{
    engine::Ref<CloudCopyManager> self = this;
    ++_busy;
    CloudStores::current().signIn(authCode, [self](std::optional<std::string> user) {
        if (!self)
            return;
        --self->_busy;
        // A failed cloud sign-in waits for the next game-services sign-in.
        if (user)
            self->loadStorage();
    });
}

void CloudCopyManager::loadStorage()
{
    PlayerInfo& player = PlayerInfo::Instance();
    if (player.isCloudCopyLoaded()) {
        // Fetched before; an upload that failed in an earlier run is made now.
        if (engine::Files::exists(pendingUploadPath()))
            player.saveCloudForce();
        return;
    }
    if (!signedIn())
        return;
    engine::Ref<CloudCopyManager> self = this;
    ++_busy;
    CloudStores::current().download(DOWNLOAD_LIMIT, [self](CloudAnswer answer) {
        if (!self)
            return;
        --self->_busy;
        PlayerInfo& p = PlayerInfo::Instance();
        switch (answer.status) {
        case CloudAnswer::NOT_FOUND:
            // No cloud copy yet: the install counts as synchronised and the next save uploads.
            p.setIsCloudCopyLoaded(true);
            break;
        case CloudAnswer::OK:
            // A copy that cannot be read is no answer: the install stays unsynchronised, so
            // nothing is uploaded over a copy that may still hold the player's progress.
            if (std::string why; !ProfileFile::checkText(answer.data, nullptr, &why)) {
                engine::Log::warn("cloud copy unreadable (", why, "); trying again at the next sign-in");
                break;
            }
            // The profile merges it and forces an upload (the LOAD_SAVEDGAME receiver).
            Adapter::Instance().receiveString(static_cast<int>(MESSAGE::LOAD_SAVEDGAME), answer.data);
            p.setIsCloudCopyLoaded(true);
            break;
        case CloudAnswer::FAILED:
            engine::Log::warn("cloud copy not fetched (", answer.reason, "); trying again at the next sign-in");
            break;
        }
    });
}

void CloudCopyManager::saveStorage(const std::string& data)
{
    if (!_isWriteAble || !PlayerInfo::Instance().isCloudCopyLoaded() || !signedIn())
        return;
    // Taken at once, not at completion: a second save while this one is under way must not
    // make a second upload in the run.
    _isWriteAble = false;
    engine::Ref<CloudCopyManager> self = this;
    ++_busy;
    CloudStores::current().upload(data, [self](CloudAnswer answer) {
        if (!self)
            return;
        --self->_busy;
        if (answer.status == CloudAnswer::OK) {
            engine::Files::remove(pendingUploadPath());
            return;
        }
        engine::Log::warn("cloud copy not uploaded (", answer.reason, "); trying again at the next start");
        engine::Files::writeAtomic(pendingUploadPath(), std::string_view("1"));
    });
}

} // namespace Vk
