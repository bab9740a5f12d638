#pragma once
#include <cstdint>
#include <string>

#include "engine/net/ReplayFile.h"

// Plays a replay back into the game scene: the game's beginning is put back as the replay's
// (the random generator, the dealt board), and each recorded input is given to the game on its
// tick, through the same calls the touch and the item buttons make. Works headless (verify) and
// in the window (watch); it never records.
class ReplayPlayer {
public:
    static ReplayPlayer& Instance();

    // Arms `file` for the next game that begins; the frames that follow play it.
    void start(const ReplayFile& file);
    void stop();
    bool playing() const { return _playing; }
    // A replayed game is under way: the game's inputs are the file's.
    bool inGame() const { return _playing && _begun; }
    // Whether the file has a finger on the screen now.
    bool fingerDown() const { return _fingerDown; }
    const ReplayFile& file() const { return _file; }

    // The game begins (GameRecorder::begin): true when the beginning was the replay's to set.
    bool beginGame(ReplayFile::Mode mode, int level);
    // Once a frame, in the input phase: gives the game the inputs due by now.
    void frame();

    // Inputs given so far, and the first place the game went another way than the file says:
    // "throw 3 (tick 240): score 120 before it, the file has 150", or the reason the game
    // refused an input. Empty while it follows the file.
    std::size_t given() const { return _next; }
    bool done() const { return _playing && _next >= _file.events.size(); }
    const std::string& divergence() const { return _divergence; }
    // The number of the throw an event is (1-based), for messages.
    int throwNumber(std::size_t event) const;

private:
    void give(const ReplayFile::Event& e);
    ReplayFile _file;
    std::size_t _next = 0;
    bool _playing = false;
    bool _begun = false;
    bool _fingerDown = false;
    double _began = 0.0;
    std::string _divergence;
};
