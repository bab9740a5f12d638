#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vk {

struct CloudAnswer {
    enum Status { OK, NOT_FOUND, FAILED };
    Status status = FAILED;
    std::string data;   // a download's text
    std::string reason; // why it failed, for the log; never a credential
};

// The cloud file store behind the profile's cloud copy: one file per player, reached after a
// sign-in with the game services' server authorisation code. Answers come on the main thread,
// never before the call returns. A refused call (not signed in) answers FAILED.
class CloudStore {
public:
    virtual ~CloudStore() = default;
    // Turns the code into a cloud user; answers the user id, or none.
    virtual void signIn(const std::string& authCode, std::function<void(std::optional<std::string>)> done) = 0;
    virtual bool isSignedIn() const = 0;
    // The signed-in user's file. NOT_FOUND: there is no cloud copy yet; a file over `limit`
    // bytes is a failure.
    virtual void download(std::size_t limit, std::function<void(CloudAnswer)> done) = 0;
    // Replaces the signed-in user's file.
    virtual void upload(std::string data, std::function<void(CloudAnswer)> done) = 0;
};

// The store in use: the services server's when an address is configured, otherwise a folder on
// disk (LocalCloudStore).
class CloudStores {
public:
    static CloudStore& current();
    // Replaces the store (tests); null chooses again by the settings on next use.
    static void set(std::unique_ptr<CloudStore> store);
};

} // namespace Vk
