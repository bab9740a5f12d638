#pragma once
#include <array>
#include <string>

#include "engine/object/Object.h"
#include "services/MoreManager.h"
#include "ui/UIScreen.h"

namespace engine {
class Button;
class GameObject;
class Image;
} // namespace engine

// One button of the promotion page: an app's icon leads to its store page, the more-games button
// to the publisher's, the start button (and the close button) into the game.
class MoreButton : public engine::Component {
public:
    enum MOREBUTTON_TYPE { GAME = 0, MORE = 1, START = 2 };

    void awake() override;
    void onClick();

    MOREBUTTON_TYPE _type = GAME;
    std::string packageInfo;
    engine::Ref<engine::Image> _imgShadow, _imgIcon, _imgGotIt;
};

// The promotion page "MoreScene": twelve of the publisher's apps drawn in a random order over the
// page's background, each on its backing with the installed badge when it is on this device.
// Everything comes from the pictures the promotion manager has cached.
class UIMoregames : public UIScreen {
public:
    static engine::GameObject* build();
    // The engine scene: the game's canvas with this page as its only screen.
    static void buildScene();

    void onEnable() override;
    bool backkey() override;

    static constexpr float INSTALLED_ALPHA = 0.2941f;

    engine::Ref<engine::Image> _imgBackground, _imgMore, _imgStart, _imgX;
    std::array<engine::Ref<MoreButton>, MoreManager::PAGE_ICONS> _moreBtns{};
};
