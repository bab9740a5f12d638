#pragma once
#include <functional>
#include <string>

#include "engine/object/Component.h"

// Base of every screen and popup: the component on a view's root object that the screen manager
// opens, closes and hands the back key to.
class UIScreen : public engine::Component {
public:
    using SoundPlayer = std::function<void(const std::string& clip, float volume)>;

    bool isPopup() const { return _isPopup; }
    void setIsPopup(bool popup) { _isPopup = popup; }
    const std::string& soundButton() const { return _soundButton; }
    void setSoundButton(std::string clip) { _soundButton = std::move(clip); }

    // Plays the view's button sound: the one place a click of the game's views sounds.
    void click() const;
    // The same for a part of a view that carries its own clip (a nested panel, a ladder button).
    static void click(const std::string& clip);
    // click(), then closeWithoutSound().
    virtual void close();
    virtual void closeWithoutSound();
    // True when the key was consumed; the base closes the view.
    virtual bool backkey();
    // The integer the opener passed; the base ignores it.
    virtual void setExtraValue(int extraValue);

    void changeScene(const std::string& sceneName);

    // Where click() sends its sound; the game's sound player installs itself here so that
    // the UI needs no audio device of its own.
    static void setSoundPlayer(SoundPlayer player);

protected:
    bool _isPopup = false;
    std::string _soundButton; // clip resource name
};
