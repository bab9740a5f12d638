#pragma once
#include <functional>
#include <string>

#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

// Base of every screen and popup: the component on a view's root object that the screen manager
// opens, closes and hands the back key to.
class UIScreen : public engine::Component {
public:
    using SoundPlayer = std::function<void(const std::string& clip, float volume)>;

    // The start of a screen's build: a root over the whole screen, named after the screen and
    // carrying the view, with the button sound unless told. Popups open with Popup::open.
    template <class View>
    static View* open(const char* name, bool sound = true)
    {
        auto* view = createRoot(name)->addComponent<View>();
        if (sound)
            view->setSoundButton(BUTTON_SOUND);
        return view;
    }
    static constexpr const char* BUTTON_SOUND = "Sound/Button";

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
    // The language changed while the view stands: the base fills its table labels again; a view
    // that writes texts of its own writes them again too.
    virtual void textsChanged();

    void changeScene(const std::string& sceneName);

    // Where click() sends its sound; the game's sound player installs itself here so that
    // the UI needs no audio device of its own. Returns the player it replaces, so a test that
    // listens in can put the game's back.
    static SoundPlayer setSoundPlayer(SoundPlayer player);

private:
    static engine::GameObject* createRoot(const char* name);

protected:
    bool _isPopup = false;
    std::string _soundButton; // clip resource name
};
