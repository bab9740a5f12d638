#pragma once
#include "services/CloudStore.h"

namespace Vk {

// The cloud store as a folder: "<root>/user/<id>/userInfo.json". The user id is the local game
// services account, which its auth code names; an id with anything but letters, digits, '-' and
// '_' is refused, so no code can point the store outside its folder.
class LocalCloudStore : public CloudStore {
public:
    explicit LocalCloudStore(std::string root);
    void signIn(const std::string& authCode, std::function<void(std::optional<std::string>)> done) override;
    bool isSignedIn() const override { return !_user.empty(); }
    void download(std::size_t limit, std::function<void(CloudAnswer)> done) override;
    void upload(std::string data, std::function<void(CloudAnswer)> done) override;

    std::string filePath() const;

private:
    std::string _root;
    std::string _user;
};

} // namespace Vk
