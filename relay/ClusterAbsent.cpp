// A relay built without the NATS client: `--nats` is refused at start, so no room ever has a seat
// on another node and none of the calls below is reached with a cluster running.
#include "relay/Cluster.h"

#if !LOBTOSS_RELAY_CLUSTER

namespace relay {

Digest digestOf(const Secret& secret)
{
    // Only a cluster's buckets keep digests; without one a seat is checked by its secret itself.
    Digest d{};
    for (std::size_t i = 0; i < secret.size(); ++i)
        d[i] = secret[i];
    return d;
}

Cluster::~Cluster() = default;

bool Cluster::start(std::string* error)
{
    if (error)
        *error = "this build of the relay has no NATS client: nodes cannot join a region";
    return false;
}

void Cluster::stop() {}
std::vector<engine::net::RegionEntry> Cluster::otherNodes() const { return {}; }
bool Cluster::alive(const std::string&) const { return false; }
std::optional<Claim> Cluster::claimListed(const std::string&, const RemoteSeat&, Listing*) { return std::nullopt; }
bool Cluster::list(const std::string&, std::uint32_t, const Listing*) { return true; }
void Cluster::unlist(const std::string&, std::uint32_t) {}
std::optional<Rejoined> Cluster::rejoin(const std::string&, std::uint32_t, std::uint8_t, const Secret&, std::uint32_t,
                                        std::uint64_t, const std::string&)
{
    return std::nullopt;
}
void Cluster::record(std::uint32_t, const std::vector<SeatRecord>&) {}
void Cluster::unrecord(const std::string&, std::uint32_t) {}
std::optional<RoomRecord> Cluster::recover(const std::string&, std::uint32_t, std::uint8_t, const Secret&, bool&)
{
    return std::nullopt;
}
void Cluster::send(const std::string&, std::uint64_t, std::uint64_t, engine::net::FrameType, std::span<const std::uint8_t>) {}

} // namespace relay

#endif // !LOBTOSS_RELAY_CLUSTER
