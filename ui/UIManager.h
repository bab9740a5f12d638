#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/object/Templates.h"

class UIScreen;

// Loads screens and popups by name, keeps one stack of each, routes the back key to the top one
// and forgets everything when the engine scene changes. Lives for the whole process.
class UIManager : public engine::Component {
public:
    static UIManager& Instance();

    void awake() override;

    void changeScene(const std::string& sceneName);
    void switchScreen(const std::string& name, int extraValue = 0);
    void showScreen(const std::string& name, int extraValue = 0);
    void showPopup(const std::string& name, int extraValue = 0, bool isSwap = false);
    void registScreen(const std::string& screenName, UIScreen* screen);
    void closeScene();
    void closePopup();
    void closePopup(const std::string& popupName);
    void closeAllPopup();
    void OnBackKey();
    // What is drawn above every view (a full-screen advert) takes the back key first; the guard
    // answers true when it did. Process-wide.
    static void setBackKeyGuard(std::function<bool()> guard);
    bool isAlreadyPopup() const;
    // After a language change: every view that stands writes its texts again.
    void refreshTexts();
    void clear();

    // Read access for views and tests.
    UIScreen* topPopup() const;
    UIScreen* topScreen() const;
    std::vector<UIScreen*> popupStack() const; // bottom first
    std::vector<UIScreen*> screenStack() const;
    UIScreen* find(const std::string& name) const;

    static constexpr const char* POPUP_FOLDER = "UI/Popup";
    static constexpr const char* SCENE_FOLDER = "UI/Scene";

private:
    void loadFromResources(const std::string& name, int extraValue, bool isPopup);
    static UIScreen* top(std::vector<engine::Ref<UIScreen>>& stack);
    static UIScreen* pop(std::vector<engine::Ref<UIScreen>>& stack);

    std::map<std::string, engine::Ref<UIScreen>> _screenList;
    std::vector<engine::Ref<UIScreen>> _screenStack;
    std::vector<engine::Ref<UIScreen>> _popupStack;
};

// Every view registers its own template, from its own source file, at namespace scope:
//   const PopupTemplate registered{UIScreens::POPUP_ALERT, UIAlertPopup::build};
// so a new view touches only its own files and its name in UIScreens.
struct PopupTemplate {
    PopupTemplate(const char* name, engine::Templates::Builder build);
};
struct ScreenTemplate {
    ScreenTemplate(const char* name, engine::Templates::Builder build);
};
