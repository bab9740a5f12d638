#pragma once
#include <memory>

#include "services/CloudStore.h"

namespace Vk {

// The cloud store of the services server (`lobtoss serve`): the auth code is the player's
// session token there, and the file is "/v1/user/<player>/userInfo.json", which the server
// answers to that token only. Network failures, time-outs and server errors answer FAILED.
class RemoteCloudStore : public CloudStore {
public:
    explicit RemoteCloudStore(std::string address);
    ~RemoteCloudStore() override;
    void signIn(const std::string& authCode, std::function<void(std::optional<std::string>)> done) override;
    bool isSignedIn() const override { return !_user.empty(); }
    void download(std::size_t limit, std::function<void(CloudAnswer)> done) override;
    void upload(std::string data, std::function<void(CloudAnswer)> done) override;

private:
    std::string fileUrl() const;
    std::string _address;
    std::string _token;
    std::string _user;
    // Completions that arrive after the store is gone find this false and do nothing.
    std::shared_ptr<bool> _alive;
};

} // namespace Vk
