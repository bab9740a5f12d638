/*
 * Opens views by name and keeps them for reuse: _screenList holds the views by name, while the two
 * stacks hold the order in which screens and popups were opened. A show call reuses a live view
 * from the list or has loadFromResources build one from its registered template, then pushes it.
 * Closing pops and hides a view but leaves it in the list, and shows the one beneath. The
 * references do not keep views alive, so entries are tested before use. Templates must be
 * registered before the first show of their name.
 */
#include "ui/UIManager.h"

#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/Singleton.h"
#include "engine/object/Templates.h"
#include "engine/platform/Log.h"
#include "engine/ui/RectTransform.h"
#include "ui/kit/UIToast.h"
#include "ui/startup/IntroSequence.h"
#include "ui/UIScreen.h"

using engine::GameObject;
using engine::Ref;

UIManager& UIManager::Instance() { return engine::singleton<UIManager>(); }

void UIManager::awake() { gameObject().setDontDestroyOnLoad(); }

// Only dead entries at the end are trimmed; one further down stays until it surfaces. With A, a
// dead entry and B on the stack, pop() gives B, and the next top() drops the dead one and gives A.
UIScreen* UIManager::top(std::vector<Ref<UIScreen>>& stack)
{
    // Views destroyed behind the manager's back (their scene went) are dropped on sight.
    while (!stack.empty() && !stack.back())
        stack.pop_back();
    return stack.empty() ? nullptr : stack.back().get();
}

UIScreen* UIManager::pop(std::vector<Ref<UIScreen>>& stack)
{
    UIScreen* s = top(stack);
    if (s)
        stack.pop_back();
    return s;
}

void UIManager::changeScene(const std::string& sceneName)
{
    IntroSequence::enteringScene(sceneName);
    // Forget the old views before loading, so that views registered from the load onwards are
    // kept.
    clear();
    engine::SceneManager::loadScene(sceneName);
}

void UIManager::switchScreen(const std::string& name, int extraValue)
{
    // The popped screen leaves the stack, so a later closeScene() does not return to it, unlike
    // one covered by showScreen().
    if (UIScreen* s = pop(_screenStack))
        s->gameObject().setActive(false);
    showScreen(name, extraValue);
}

void UIManager::showScreen(const std::string& name, int extraValue)
{
    if (UIScreen* s = top(_screenStack))
        s->gameObject().setActive(false);
    auto it = _screenList.find(name);
    // A name can outlive its view; a dead entry counts as not loaded, and the rebuilt view
    // overwrites it.
    if (it == _screenList.end() || !it->second) {
        loadFromResources(name, extraValue, false);
        return;
    }
    UIScreen* s = it->second.get();
    s->gameObject().setActive(true);
    _screenStack.emplace_back(s);
}

void UIManager::showPopup(const std::string& name, int extraValue, bool isSwap)
{
    UIScreen* current = top(_popupStack);
    // A popup already in front only receives the new value: it is not pushed twice, and the toast
    // stays.
    if (current && current->gameObject().name() == name) {
        current->setExtraValue(extraValue);
        return;
    }
    UIToast::hide();
    // The swapped-out popup is hidden but keeps its place in the stack, so closePopup() brings it
    // back. Without isSwap it stays visible under the new one.
    if (current && isSwap)
        current->gameObject().setActive(false);
    auto it = _screenList.find(name);
    if (it == _screenList.end() || !it->second) {
        loadFromResources(name, extraValue, true);
        return;
    }
    UIScreen* s = it->second.get();
    // Activation first: the view's enable handler sees the previous extra value.
    s->gameObject().setActive(true);
    s->setExtraValue(extraValue);
    _popupStack.emplace_back(s);
    s->transform().setAsLastSibling();
}

// For views that were not loaded through a template. The first live view under a name wins; a
// later one is ignored and not pushed. The screen beneath is not hidden, unlike in showScreen().
void UIManager::registScreen(const std::string& screenName, UIScreen* screen)
{
    if (!screen)
        return;
    if (auto it = _screenList.find(screenName); it != _screenList.end() && it->second)
        return;
    _screenList[screenName] = screen;
    _screenStack.emplace_back(screen);
}

void UIManager::closeScene()
{
    UIScreen* s = pop(_screenStack);
    if (!s)
        return;
    s->gameObject().setActive(false);
    if (UIScreen* next = top(_screenStack))
        next->gameObject().setActive(true);
}

void UIManager::closePopup()
{
    UIScreen* s = pop(_popupStack);
    if (!s)
        return;
    s->gameObject().setActive(false);
    // Matters after a swap, when the popup beneath was hidden; otherwise it is already active.
    if (UIScreen* next = top(_popupStack))
        next->gameObject().setActive(true);
}

// Closes the popup only when it is in front; one deeper in the stack is left alone.
void UIManager::closePopup(const std::string& popupName)
{
    UIScreen* s = top(_popupStack);
    if (s && s->gameObject().name() == popupName)
        closePopup();
}

void UIManager::closeAllPopup()
{
    // pop() answers null only once the stack is empty, as it skips destroyed views. Popups beneath
    // are not shown again in between, as repeated closePopup() calls would do.
    while (UIScreen* s = pop(_popupStack))
        s->gameObject().setActive(false);
}

namespace {
std::function<bool()>& backKeyGuard()
{
    static std::function<bool()> guard;
    return guard;
}
} // namespace

// An empty function removes the guard.
void UIManager::setBackKeyGuard(std::function<bool()> guard) { backKeyGuard() = std::move(guard); }

void UIManager::OnBackKey()
{
    if (backKeyGuard() && backKeyGuard()())
        return;
    if (UIScreen* p = top(_popupStack)) {
        // A popup that answers false lets the key through to the top screen.
        if (p->backkey())
            return;
    }
    if (UIScreen* s = top(_screenStack))
        s->backkey();
}

bool UIManager::isAlreadyPopup() const
{
    // Looks through the whole stack, since a dead entry on top may hide a live popup below.
    for (const auto& p : _popupStack) {
        if (p)
            return true;
    }
    return false;
}

void UIManager::clear()
{
    _screenList.clear();
    _screenStack.clear();
    _popupStack.clear();
}

// The cast lets top() trim dead entries from a const method; live views and their order are
// unaffected.
UIScreen* UIManager::topPopup() const { return top(const_cast<std::vector<Ref<UIScreen>>&>(_popupStack)); }
UIScreen* UIManager::topScreen() const { return top(const_cast<std::vector<Ref<UIScreen>>&>(_screenStack)); }

void UIManager::refreshTexts()
{
    // Goes through the list rather than the stacks, so a view is visited once per name. Hidden
    // views are skipped.
    for (auto& [name, view] : _screenList) {
        if (view && view->gameObject().activeInHierarchy())
            view->textsChanged();
    }
}

std::vector<UIScreen*> UIManager::popupStack() const
{
    std::vector<UIScreen*> out;
    for (const auto& p : _popupStack) {
        if (p)
            out.push_back(p.get());
    }
    return out;
}

std::vector<UIScreen*> UIManager::screenStack() const
{
    std::vector<UIScreen*> out;
    for (const auto& p : _screenStack) {
        if (p)
            out.push_back(p.get());
    }
    return out;
}

// Finds hidden views too, as closing does not remove them from the list.
UIScreen* UIManager::find(const std::string& name) const
{
    auto it = _screenList.find(name);
    return it == _screenList.end() ? nullptr : it->second.get();
}

void UIManager::loadFromResources(const std::string& name, int extraValue, bool isPopup)
{
    const std::string path = std::string(isPopup ? POPUP_FOLDER : SCENE_FOLDER) + "/" + name;
    if (!engine::Templates::has(path)) {
        engine::Log::error("can not load UI '", name, "'");
        return;
    }
    // Without the container object in the scene the view is created with no parent.
    GameObject* container = GameObject::find(isPopup ? "UIPopup" : "UIScreen");
    GameObject* view = engine::Templates::instantiate(path, container ? &container->transform() : nullptr);
    UIScreen* screen = view ? view->getComponent<UIScreen>() : nullptr;
    if (!screen) {
        engine::Log::error("can not load UI '", name, "'");
        // The template built an object without a UIScreen; it is destroyed so that it does not
        // stay in the scene unmanaged.
        if (view)
            engine::destroy(view);
        return;
    }
    // showPopup() and closePopup(name) compare object names, so the object must carry the name it
    // was asked for by.
    view->setName(name);
    view->transform().setLocalScale(glm::vec3(1.0f));
    // Zero offsets put the view's edges on its anchors.
    if (auto* rt = view->getComponent<engine::RectTransform>()) {
        rt->setOffsetMin(glm::vec2(0.0f));
        rt->setOffsetMax(glm::vec2(0.0f));
    }
    screen->setExtraValue(extraValue);
    view->transform().setAsLastSibling();
    // Listed and pushed last, after the view was built: code running while it is created does not
    // yet find it on top.
    _screenList[name] = screen;
    (isPopup ? _popupStack : _screenStack).emplace_back(screen);
}

// Registers under the same folder and name that loadFromResources() puts together, so
// POPUP_ALERT's text becomes "UI/Popup/" plus that text.
PopupTemplate::PopupTemplate(const char* name, engine::Templates::Builder build)
{
    engine::Templates::registerTemplate(std::string(UIManager::POPUP_FOLDER) + "/" + name, std::move(build));
}

ScreenTemplate::ScreenTemplate(const char* name, engine::Templates::Builder build)
{
    engine::Templates::registerTemplate(std::string(UIManager::SCENE_FOLDER) + "/" + name, std::move(build));
}
