/*
 * Counts sign-in attempts per account and per address and turns the counts into waiting times,
 * behind one mutex. admit() counts an attempt as failed when it lets it through; succeeded() or
 * withdrawn() takes it back, so a wrong password needs no further call. New accounts are tracked
 * apart: creationWait() asks, created() records. Stale entries go on lookup or in prune().
 */
#include "server/SignInThrottle.h"

#include <algorithm>

namespace server {

namespace {
constexpr auto HOUR = std::chrono::hours(1);
constexpr auto MINUTE = std::chrono::minutes(1);
} // namespace

SignInThrottle::Ms SignInThrottle::waitOf(FailureMap& map, const std::string& key, int free, Clock::time_point now)
{
    auto it = map.find(key);
    if (it == map.end())
        return Ms{0};
    const Failures& f = it->second;
    if (now - f.last > _rules.forgetAfter) {
        map.erase(it);
        return Ms{0};
    }
    if (f.count < free)
        return Ms{0};
    // With 5 free failures and a first delay of 1000 ms, count 5 waits 1000 ms, 6 waits 2000, and
    // 15 would wait 1024000 but is cut to 900000. The limit of 30 keeps the shift in range however
    // high the count.
    const int doublings = std::min(f.count - free, 30);
    const Ms delay = std::min<Ms>(_rules.maxDelay, _rules.firstDelay * (std::int64_t{1} << doublings));
    const auto until = f.last + delay;
    // Rounded up, since a remainder under a millisecond must not read as zero, which means go
    // ahead.
    return until > now ? std::chrono::ceil<Ms>(until - now) : Ms{0};
}

SignInThrottle::Ms SignInThrottle::admit(const std::string& address, const std::string& account)
{
    std::lock_guard lock(_mutex);
    const auto now = Clock::now();
    // Both waits are known before anything is counted, so a refused attempt adds no failure and
    // does not lengthen the wait.
    const Ms wait = std::max(waitOf(_accounts, account, _rules.freeFailures, now),
                             waitOf(_addresses, address, _rules.freeAddressFailures, now));
    if (wait.count() > 0)
        return wait;
    for (Failures* f : {&_accounts[account], &_addresses[address]}) {
        ++f->count;
        f->last = now;
    }
    prune(now);
    return Ms{0};
}

void SignInThrottle::succeeded(const std::string& address, const std::string& account)
{
    std::lock_guard lock(_mutex);
    _accounts.erase(account);
    // Only this attempt comes off, so the address's failures against other accounts still count.
    if (auto it = _addresses.find(address); it != _addresses.end() && it->second.count > 0)
        --it->second.count;
}

void SignInThrottle::withdrawn(const std::string& address, const std::string& account)
{
    std::lock_guard lock(_mutex);
    for (FailureMap* map : {&_accounts, &_addresses}) {
        auto it = map->find(map == &_accounts ? account : address);
        // The account's entry may be gone already if a parallel attempt succeeded.
        if (it != map->end() && it->second.count > 0)
            --it->second.count;
    }
}

SignInThrottle::Ms SignInThrottle::creationWait(const std::string& address)
{
    std::lock_guard lock(_mutex);
    const auto now = Clock::now();
    auto it = _creations.find(address);
    if (it == _creations.end())
        return Ms{0};
    auto& times = it->second;
    while (!times.empty() && now - times.front() >= HOUR)
        times.pop_front();
    if (static_cast<int>(times.size()) < _rules.accountsPerHour)
        return Ms{0};
    // The front is the oldest: made 50 minutes ago, it leaves 10 minutes to wait.
    return std::max(Ms{1}, std::chrono::ceil<Ms>(times.front() + HOUR - now));
}

void SignInThrottle::created(const std::string& address)
{
    std::lock_guard lock(_mutex);
    const auto now = Clock::now();
    _creations[address].push_back(now);
    prune(now);
}

bool SignInThrottle::worthLogging(const std::string& address)
{
    std::lock_guard lock(_mutex);
    const auto now = Clock::now();
    auto [it, added] = _logged.try_emplace(address, now);
    if (!added && now - it->second < MINUTE)
        return false;
    it->second = now;
    return true;
}

// Many names or addresses tried once each must not grow the tables for ever: past a size, what
// no longer counts goes, and the next clean-up waits until the tables have doubled.
void SignInThrottle::prune(Clock::time_point now)
{
    const std::size_t size = _accounts.size() + _addresses.size() + _creations.size() + _logged.size();
    if (size < _pruneAt)
        return;
    std::erase_if(_accounts, [&](const auto& e) { return now - e.second.last > _rules.forgetAfter; });
    std::erase_if(_addresses, [&](const auto& e) { return now - e.second.last > _rules.forgetAfter; });
    std::erase_if(_creations, [&](const auto& e) { return e.second.empty() || now - e.second.back() >= HOUR; });
    std::erase_if(_logged, [&](const auto& e) { return now - e.second >= MINUTE; });
    // 3000 entries left set the next clean-up at 6000; 1000 left, at 4096.
    _pruneAt = std::max<std::size_t>(4096, 2 * (_accounts.size() + _addresses.size() + _creations.size() + _logged.size()));
}

} // namespace server
