#pragma once
#include <cstdint>
#include <vector>

#include "engine/object/Object.h"
#include "ui/popups/Popup.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

// The game's own views of its game services, opened by SHOW_ACHIEVEMENTS and SHOW_LEADERBOARDS:
// "AchievementsPopup" lists the ten achievements with their state (and the steps of the
// incremental one); "LeaderboardsPopup" shows one of the four boards with its best rows and the
// player's rank. Both read the game-services provider when they open.
class UIAchievementsPopup : public Popup {
public:
    static engine::GameObject* build();
    void onEnable() override;

    struct Row {
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> name, description, state;
    };
    std::vector<Row> _rows;
    engine::Ref<engine::Text> _txtSummary;

    // Name and description text ids of the catalog's entries, in its order.
    static int nameText(std::size_t index);
    static int descriptionText(std::size_t index);

private:
    std::uint64_t _request = 0;
};

class UILeaderboardsPopup : public Popup {
public:
    static constexpr int TOP_ROWS = 8;
    static engine::GameObject* build();
    void onEnable() override;
    // The board by its index (0 stars, 1 challenge, 2 gold, 3 online wins).
    void setExtraValue(int extraValue) override;
    void showBoard(int index);
    int board() const { return _board; }

    struct Row {
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::Image> back;
        engine::Ref<engine::Text> rank, name, score;
    };
    std::vector<Row> _rows;
    std::vector<engine::Ref<engine::Image>> _tabs;
    engine::Ref<engine::Text> _txtBoard, _txtRank;

private:
    int _board = 0;
    std::uint64_t _request = 0;
};
