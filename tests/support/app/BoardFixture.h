#pragma once
#include <algorithm>
#include <map>
#include <vector>

#include "core/Computer.h"
#include "core/MultiBoard.h"
#include "core/UIScreens.h"
#include "engine/physics/Physics.h"
#include "support/app/GameSceneFixture.h"
#include "targets/MultiPanel.h"

// The game scene set up for a two-sided game on the board of 25 plates.
class BoardFixture : public GameSceneFixture {
protected:
    MultiPanel* board() const { return dynamic_cast<MultiPanel*>(game->multiPanel()); }

    void twoPlayer()
    {
        game->setUpTwoPlayer();
        game->isIngame = true;
    }

    // A MULTI match on a fixed board, against a person unless `computerLevel` is given.
    void match(int firstPlayer, int computerLevel = -1)
    {
        GameManager& gm = GameManager::Instance();
        gm.drawBoard();
        if (computerLevel >= 0) {
            game->setUpComputerMatch(computerLevel);
            game->session().setCurrentPlayer(firstPlayer);
            gm.startPlayer = firstPlayer;
            balls->setPlayer(firstPlayer == Def::PLAYER_1 ? 0 : 1);
        } else {
            game->setUpMatch(firstPlayer);
        }
        game->isIngame = true;
    }

    // The first plate (in board order) carrying `num`.
    int plateWith(int num) const
    {
        for (int i = 0; i < MultiBoard::PLATE_COUNT; ++i) {
            if (board()->plate(i)->num() == num)
                return i;
        }
        return -1;
    }

    // Throws a waiting ball of the rack in play straight at plate `index`, as a flick would.
    Ball* throwAt(int index, int power)
    {
        const int rack = game->session().currentPlayer() == Def::PLAYER_1 ? 0 : 1;
        const auto& list = balls->balls();
        for (std::size_t i = 0; i < list.size(); ++i) {
            Ball* b = list[i].get();
            if (b && balls->rackOf(*b) == rack && b->gameObject().activeSelf() && !b->isShoot()) {
                balls->shootBall(board()->getTargetPos(index), static_cast<int>(i), power);
                return b;
            }
        }
        return nullptr;
    }

    struct PlateState {
        bool active;
        bool fallen;
        int hp;
        bool operator==(const PlateState&) const = default;
    };
    std::vector<PlateState> boardState() const
    {
        std::vector<PlateState> out;
        for (int i = 0; i < MultiBoard::PLATE_COUNT; ++i) {
            MultiPanelPlate* p = board()->plate(i);
            out.push_back({p->gameObject().activeSelf(), p->fallen(), p->hp()});
        }
        return out;
    }

    // Every shot record this device sent, oldest first.
    static std::vector<std::vector<std::uint8_t>> sentShots()
    {
        std::vector<std::vector<std::uint8_t>> out;
        for (const SentMessage& m : Adapter::Instance().history()) {
            if (m.type == static_cast<int>(MESSAGE::DATA) && !m.bytes.empty() && m.bytes[0] == Def::MULTI_DATA)
                out.push_back(m.bytes);
        }
        return out;
    }
};
