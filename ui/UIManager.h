#pragma once
#include <string>
#include <vector>

#include "engine/object/Component.h"

// Stand-in for the screen and popup manager until the real one lands: it records which popups
// were asked for and which are open, and counts back-key presses.
class UIManager : public engine::Component {
public:
    static UIManager& Instance();

    void showPopup(const std::string& name, int extraValue = 0, bool isSwap = false);
    void closeAllPopup();
    void OnBackKey();

    std::vector<std::string> _openPopups;
    int _backKeyCount = 0;
};
