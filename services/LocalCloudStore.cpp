/*
 * Keeps each user's cloud profile as one file under a root folder. The file work happens inside
 * the call and only the answer is posted to the main thread, so callers get it later, as from a
 * network store.
 */
#include "services/LocalCloudStore.h"

#include <algorithm>
#include <filesystem>

#include "engine/platform/Files.h"
#include "engine/platform/MainThreadQueue.h"

namespace Vk {

namespace {
// The id becomes a folder name, so separators and dots are refused: "a/b" or ".." would lead
// elsewhere.
bool safeId(const std::string& id)
{
    return !id.empty() && id.size() <= 128 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_';
    });
}
// As an SDK would: the answer comes later, on the main thread.
template <class F>
void later(F f)
{
    engine::MainThreadQueue::post(std::move(f));
}
} // namespace

LocalCloudStore::LocalCloudStore(std::string root) : _root(std::move(root)) {}

// Meaningful only with a user set, so callers test isSignedIn first.
std::string LocalCloudStore::filePath() const { return _root + "/user/" + _user + "/userInfo.json"; }

void LocalCloudStore::signIn(const std::string& authCode, std::function<void(std::optional<std::string>)> done)
{
    _user = safeId(authCode) ? authCode : std::string();
    // The user is captured by value, so another sign-in before delivery cannot change this answer.
    later([done = std::move(done), user = _user] { done(user.empty() ? std::nullopt : std::optional(user)); });
}

void LocalCloudStore::download(std::size_t limit, std::function<void(CloudAnswer)> done)
{
    CloudAnswer a;
    if (!isSignedIn()) {
        a.reason = "not signed in";
    } else if (!engine::Files::exists(filePath())) {
        // Told apart from a failed read, which leaves a reason instead: no copy yet is not an
        // error.
        a.status = CloudAnswer::NOT_FOUND;
    } else if (auto bytes = engine::Files::read(filePath(), limit, &a.reason)) {
        a.status = CloudAnswer::OK;
        a.data.assign(bytes->begin(), bytes->end());
    }
    later([done = std::move(done), a = std::move(a)] { done(a); });
}

void LocalCloudStore::upload(std::string data, std::function<void(CloudAnswer)> done)
{
    CloudAnswer a;
    if (!isSignedIn()) {
        a.reason = "not signed in";
    } else {
        // The user's folder does not exist before the first upload.
        engine::Files::makeDirectories(std::filesystem::path(filePath()).parent_path().string());
        // Renamed into place: a reader in another data folder sees the old file or the new one.
        if (engine::Files::writeAtomic(filePath(), data))
            a.status = CloudAnswer::OK;
        else
            a.reason = "cannot write the cloud folder";
    }
    later([done = std::move(done), a = std::move(a)] { done(a); });
}

} // namespace Vk
