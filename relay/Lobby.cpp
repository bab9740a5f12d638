#include <string>

#include "relay/RelayCore.h"

namespace relay {

void Lobby::seat(Room& room, const std::shared_ptr<Session>& s, JoinResult& r)
{
    std::lock_guard roomLock(room.mutex);
    for (auto& seat : room.seats) {
        if (seat && !r.peer) {
            r.peer = seat;
            r.peerActor = seat->actor;
            r.peerNickname = seat->nickname;
        }
    }
    for (auto& seat : room.seats) {
        if (!seat) {
            seat = s;
            break;
        }
    }
    r.actor = room.nextActor++;
    // Actor numbers are one byte; a room that lived through 255 players starts again at 1.
    if (room.nextActor == 0)
        room.nextActor = 1;
    s->actor = r.actor;
}

bool Lobby::joinOpen(const std::shared_ptr<Session>& s, JoinResult& r)
{
    auto it = _open.find(s->key);
    if (it == _open.end() || it->second.empty())
        return false;
    std::shared_ptr<Room> room = it->second.front();
    it->second.pop_front();
    room->listedOpen = false;
    if (it->second.empty())
        _open.erase(it);
    seat(*room, s, r);
    s->room = room;
    r.room = std::move(room);
    return true;
}

JoinResult Lobby::joinRandom(const std::shared_ptr<Session>& s)
{
    JoinResult r;
    std::lock_guard lock(_mutex);
    joinOpen(s, r);
    return r;
}

JoinResult Lobby::create(const std::shared_ptr<Session>& s)
{
    JoinResult r;
    std::shared_ptr<Room> room;
    {
        std::lock_guard lock(_mutex);
        // Two players who both just found no open room meet here, rather than each waiting alone
        // in a room of their own.
        if (joinOpen(s, r))
            return r;
        if (_rooms >= _core.options.limits.maxRooms)
            return r;
        ++_rooms;
        room = std::make_shared<Room>();
        room->id = _nextId++;
        room->key = s->key;
        room->opened = Clock::now();
        // The region code is the one part of the key a log may show.
        room->region = s->key.substr(s->key.rfind('\n') + 1);
        seat(*room, s, r);
        r.created = true;
        auto& list = _open[s->key];
        room->openAt = list.insert(list.end(), room);
        room->listedOpen = true;
        s->room = room;
    }
    _core.roomsOpened.fetch_add(1, std::memory_order_relaxed);
    _core.log("room " + std::to_string(room->id) + " opened in region " + room->region);
    r.room = std::move(room);
    return r;
}

std::shared_ptr<Session> Lobby::leave(Session& s, std::uint8_t& leaverActor)
{
    std::shared_ptr<Session> peer;
    std::shared_ptr<Room> room;
    bool empty = false;
    {
        std::lock_guard lock(_mutex);
        room = std::move(s.room);
        s.room.reset();
        if (!room)
            return nullptr;
        leaverActor = s.actor;
        {
            std::lock_guard roomLock(room->mutex);
            for (auto& seat : room->seats) {
                if (seat.get() == &s)
                    seat.reset();
                else if (seat)
                    peer = seat;
            }
        }
        s.actor = 0;
        empty = !peer;
        if (empty) {
            if (room->listedOpen) {
                auto it = _open.find(room->key);
                it->second.erase(room->openAt);
                if (it->second.empty())
                    _open.erase(it);
                room->listedOpen = false;
            }
            --_rooms;
        } else if (!room->listedOpen) {
            // The one left behind waits for a new opponent, as a newly created room would.
            auto& list = _open[room->key];
            room->openAt = list.insert(list.end(), room);
            room->listedOpen = true;
        }
    }
    if (empty) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - room->opened).count();
        _core.log("room " + std::to_string(room->id) + " closed in region " + room->region + " after " +
                  std::to_string(seconds) + " s, " + std::to_string(room->events.load()) + " events");
    }
    return peer;
}

std::size_t Lobby::rooms() const
{
    std::lock_guard lock(_mutex);
    return _rooms;
}

} // namespace relay
