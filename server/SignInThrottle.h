#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

// Holds back password guessing and account farming, in memory. A few wrong passwords cost
// nothing; each one past them makes the next attempt wait twice as long as the last, for the
// account and (with a larger allowance, as players share addresses) for the address they came
// from. A waiting attempt is refused before its password is looked at, right or wrong.
// An address makes a limited number of new accounts an hour.
class SignInThrottle {
public:
    using Clock = std::chrono::steady_clock;
    using Ms = std::chrono::milliseconds;

    struct Rules {
        int freeFailures = 5; // per account
        int freeAddressFailures = 20;
        Ms firstDelay{1000}; // after the last free failure; doubles with each further one
        Ms maxDelay{15 * 60 * 1000};
        Ms forgetAfter{60 * 60 * 1000}; // failures this long ago no longer count
        int accountsPerHour = 10;        // new accounts per address
    };

    explicit SignInThrottle(Rules rules) : _rules(rules) {}

    // How long an attempt at `account` from `address` must still wait; zero: go ahead, and the
    // attempt counts as a failure until succeeded() or withdrawn() says otherwise, so that many
    // attempts at once are held to the same count as one after another.
    Ms admit(const std::string& address, const std::string& account);
    // A right password clears the account's failures and takes the attempt off the address's.
    void succeeded(const std::string& address, const std::string& account);
    // An admitted attempt that never reached a password.
    void withdrawn(const std::string& address, const std::string& account);

    // How long `address` must wait before it may make another account; zero: it may.
    Ms creationWait(const std::string& address);
    void created(const std::string& address);

    // True at most once a minute per address: whether its throttling is worth a log line.
    bool worthLogging(const std::string& address);

private:
    struct Failures {
        int count = 0;
        Clock::time_point last;
    };
    using FailureMap = std::unordered_map<std::string, Failures>;

    Ms waitOf(FailureMap& map, const std::string& key, int free, Clock::time_point now);
    void prune(Clock::time_point now);

    Rules _rules;
    std::mutex _mutex;
    FailureMap _accounts, _addresses;
    std::unordered_map<std::string, std::deque<Clock::time_point>> _creations;
    std::unordered_map<std::string, Clock::time_point> _logged;
    std::size_t _pruneAt = 4096;
};

} // namespace server
