/*
 * Drives the manager's two stacks, screens and popups, through showing, swapping, closing, the
 * back key and a change of scene. The views come from registered templates and record how often
 * they were enabled, which extra value they held at that moment and how many back keys reached
 * them, so the tests see the order of the manager's calls as well as the result. A back key goes
 * to the top popup first and to the screen only if the popup refuses it. Closed views are kept and
 * used again until their scene goes.
 */
#include <gtest/gtest.h>

#include "engine/object/Objects.h"
#include "engine/platform/Log.h"
#include "engine/ui/UI.h"
#include "support/WorldFixture.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

using namespace engine;

namespace {

// A view that records what the manager did to it.
class ProbeView : public UIScreen {
public:
    int enables = 0;
    int extraValue = -1;
    // A copy taken at activation, which tells whether the extra value came before or after it.
    int extraSeenOnEnable = -1;
    // When set, backkey() answers false, and the manager then offers the key to the screen.
    bool passBackKey = false;
    int backKeys = 0;

    void onEnable() override
    {
        ++enables;
        extraSeenOnEnable = extraValue;
    }
    void setExtraValue(int v) override { extraValue = v; }
    bool backkey() override
    {
        // Counted before the decision, so a key that is passed on counts too.
        ++backKeys;
        if (passBackKey)
            return false;
        return UIScreen::backkey();
    }
};

// The in-game screen's back key: pause, unless a popup is open.
class IngameProbe : public ProbeView {
public:
    bool pauseRefused = false;
    bool backkey() override
    {
        ++backKeys;
        if (UIManager::Instance().isAlreadyPopup()) {
            pauseRefused = true;
            // The key counts as used although no pause came up.
            return true;
        }
        UIManager::Instance().showPopup("TestPause");
        return true;
    }
};

template <class View>
GameObject* buildView(bool popup)
{
    // Built without a parent; the manager hangs a popup it shows under the UIPopup layer.
    GameObject* root = ui::createObject("View", nullptr);
    ui::stretch(*root);
    root->addComponent<View>()->setIsPopup(popup);
    ui::createImage("Background", &root->transform(), {0, 0, 0, 0.5f});
    return root;
}

// The templates carry a folder for their kind, while the tests ask by the short name: "TestShop"
// as a popup is found under "UI/Popup/TestShop".
const bool registered = [] {
    for (const char* name : {"TestShop", "TestWait", "TestAlert", "TestPause", "TestTutorial"})
        Templates::registerTemplate(std::string("UI/Popup/") + name, [] { return buildView<ProbeView>(true); });
    Templates::registerTemplate("UI/Scene/TestIngame", [] { return buildView<IngameProbe>(false); });
    Templates::registerTemplate("UI/Scene/TestMain", [] { return buildView<ProbeView>(false); });
    SceneManager::registerScene("UiTestScene", [] {
        Canvas* canvas = ui::createCanvas("Canvas");
        ui::stretch(*ui::createObject("UIScreen", &canvas->transform()));
        ui::stretch(*ui::createObject("UIPopup", &canvas->transform()));
    });
    return true;
}();

class UIManagerTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        ASSERT_TRUE(registered);
        ASSERT_TRUE(SceneManager::loadSceneNow("UiTestScene"));
    }

    UIManager& mgr() { return UIManager::Instance(); }
    ProbeView* view(const std::string& name) { return dynamic_cast<ProbeView*>(mgr().find(name)); }
    // False for a view that was never built as well as for one that is hidden, so a false result
    // alone does not prove that the view exists.
    bool active(const std::string& name) { return view(name) && view(name)->gameObject().activeSelf(); }
};

TEST_F(UIManagerTest, OpeningTheTopPopupAgainOnlyRedeliversTheExtraValue)
{
    mgr().showPopup("TestShop", 1);
    mgr().showPopup("TestShop", 2);
    ASSERT_EQ(mgr().popupStack().size(), 1u);
    EXPECT_EQ(view("TestShop")->extraValue, 2);
    EXPECT_EQ(view("TestShop")->enables, 1);
    EXPECT_EQ(view("TestShop")->gameObject().transform().parent()->gameObject().name(), "UIPopup");
}

TEST_F(UIManagerTest, SwapHidesTheLowerPopupUntilTheUpperCloses)
{
    for (bool swap : {true, false}) {
        mgr().showPopup("TestShop");
        // The second argument is the extra value and the third asks for the swap. A swapped-out
        // popup is only deactivated and keeps its place in the stack, which is how closing the
        // upper one can bring it back.
        mgr().showPopup("TestAlert", 0, swap);
        EXPECT_EQ(active("TestShop"), !swap) << "swap " << swap;
        EXPECT_TRUE(active("TestAlert"));
        EXPECT_GT(view("TestAlert")->transform().siblingIndex(), view("TestShop")->transform().siblingIndex())
            << "the newer popup is drawn in front";
        mgr().closePopup();
        EXPECT_TRUE(active("TestShop"));
        EXPECT_FALSE(active("TestAlert"));
        // Empties the stack for the next round, which then works with the same two view objects.
        mgr().closeAllPopup();
    }
}

TEST_F(UIManagerTest, CloseAllLeavesNoPopupActiveSwappedOnesIncluded)
{
    mgr().showPopup("TestShop");
    mgr().showPopup("TestAlert", 0, true);
    mgr().showPopup("TestWait");
    // The shop is already hidden by the swap. Closing the alert alone would wake it, so closing
    // everything must not leave it awake.
    mgr().closeAllPopup();
    EXPECT_FALSE(mgr().isAlreadyPopup());
    for (const char* name : {"TestShop", "TestAlert", "TestWait"})
        EXPECT_FALSE(active(name)) << name;
    mgr().closeAllPopup(); // an empty stack is fine
    mgr().closePopup();
}

TEST_F(UIManagerTest, ClosingByNameOnlyClosesTheTopPopup)
{
    mgr().showPopup("TestWait");
    mgr().showPopup("TestAlert");
    // The named popup is one below the top, so nothing happens: it is not pulled out of the
    // middle, and the top one is not closed in its place.
    mgr().closePopup("TestWait");
    EXPECT_TRUE(active("TestWait"));
    EXPECT_TRUE(active("TestAlert"));
    mgr().closePopup("TestAlert");
    EXPECT_FALSE(active("TestAlert"));
    EXPECT_EQ(mgr().topPopup(), view("TestWait"));
}

TEST_F(UIManagerTest, BackKeyGoesToTheTopPopupAndPassesOnWhenRefused)
{
    mgr().showScreen("TestIngame");
    auto* ingame = dynamic_cast<IngameProbe*>(mgr().find("TestIngame"));

    // A tutorial on level 1 lets the key through; the pause then refuses, a popup being open.
    mgr().showPopup("TestTutorial");
    view("TestTutorial")->passBackKey = true;
    mgr().OnBackKey();
    EXPECT_EQ(ingame->backKeys, 1);
    EXPECT_TRUE(ingame->pauseRefused);
    // Null, not merely inactive: the refused pause was never even built.
    EXPECT_EQ(mgr().find("TestPause"), nullptr);

    // A popup that consumes the key closes and the screen never hears of it.
    view("TestTutorial")->passBackKey = false;
    mgr().OnBackKey();
    EXPECT_FALSE(mgr().isAlreadyPopup());
    EXPECT_EQ(ingame->backKeys, 1);

    // No popup: the screen pauses.
    mgr().OnBackKey();
    EXPECT_TRUE(active("TestPause"));
}

TEST_F(UIManagerTest, ReopenedViewsAreTheSameObjectAndSeeTheOldExtraValueOnEnable)
{
    mgr().showPopup("TestShop", 1);
    ProbeView* first = view("TestShop");
    mgr().closePopup();
    mgr().showPopup("TestShop", 2);
    EXPECT_EQ(view("TestShop"), first);
    EXPECT_EQ(first->enables, 2);
    // The closed view still held the 1 from its first showing. onEnable() ran with that, and only
    // then did the 2 arrive, so a view cannot rely on its new extra value in onEnable().
    EXPECT_EQ(first->extraSeenOnEnable, 1) << "activation comes before the new extra value";
    EXPECT_EQ(first->extraValue, 2);
}

TEST_F(UIManagerTest, APopupLowerInTheStackIsPushedAgain)
{
    mgr().showPopup("TestShop");
    mgr().showPopup("TestAlert");
    mgr().showPopup("TestShop");
    auto stack = mgr().popupStack();
    // Only the top popup is recognised as already open. The stack is now shop, alert, shop, with
    // the same view in it twice, so code that walks the stack must expect duplicates.
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack[0], stack[2]);
    mgr().closePopup();
    EXPECT_EQ(mgr().topPopup(), view("TestAlert"));
}

TEST_F(UIManagerTest, ScreensShowSwitchAndClose)
{
    mgr().showScreen("TestMain");
    mgr().showScreen("TestIngame");
    EXPECT_FALSE(active("TestMain"));
    mgr().closeScene();
    EXPECT_TRUE(active("TestMain"));
    // TestMain is alone on the stack here. Switching replaces it, so the size stays 1 where
    // showScreen() would have made it 2.
    mgr().switchScreen("TestIngame");
    EXPECT_EQ(mgr().screenStack().size(), 1u);
    EXPECT_FALSE(active("TestMain"));
    EXPECT_TRUE(active("TestIngame"));

    // A view already in the scene is registered once and not re-activated.
    GameObject* existing = buildView<ProbeView>(false);
    existing->setActive(false);
    auto* screen = existing->getComponent<UIScreen>();
    mgr().registScreen("Present", screen);
    mgr().registScreen("Present", screen);
    // TestIngame and one entry for "Present"; the second call added nothing.
    EXPECT_EQ(mgr().screenStack().size(), 2u);
    EXPECT_FALSE(existing->activeSelf());
}

TEST_F(UIManagerTest, AMissingTemplateIsLoggedAndTheSwapStays)
{
    mgr().showPopup("TestShop");
    LogCapture log;
    mgr().showPopup("NoSuchPopup", 0, true);
    EXPECT_TRUE(log.contains("can not load UI 'NoSuchPopup'"));
    // The popup that could not be built was not pushed, so the hidden shop is still the only
    // entry.
    EXPECT_EQ(mgr().popupStack().size(), 1u);
    EXPECT_FALSE(active("TestShop")) << "the swap had already happened";
}

TEST_F(UIManagerTest, SceneChangeForgetsEveryViewAndLoadsThemAnew)
{
    mgr().showPopup("TestShop");
    // A Ref turns false when its object is gone, which a raw pointer could not tell.
    Ref<ProbeView> before = view("TestShop");
    UIManager* manager = &mgr();
    mgr().changeScene("UiTestScene");
    // The stack must be empty as soon as changeScene() returns; the fate of the old view is
    // checked only after a step.
    EXPECT_FALSE(mgr().isAlreadyPopup());
    step();
    EXPECT_FALSE(before) << "the old view went with its scene";
    EXPECT_EQ(&mgr(), manager) << "the manager survives the scene";
    mgr().showPopup("TestShop");
    ASSERT_NE(view("TestShop"), nullptr);
    EXPECT_TRUE(active("TestShop"));
    EXPECT_EQ(mgr().popupStack().size(), 1u);
}

TEST_F(UIManagerTest, CloseSoundsTheClickThenCloses)
{
    std::vector<std::pair<std::string, float>> played;
    auto game = UIScreen::setSoundPlayer([&](const std::string& clip, float volume) { played.emplace_back(clip, volume); });
    mgr().showPopup("TestAlert");
    view("TestAlert")->setSoundButton("Sound/click");
    view("TestAlert")->close();
    // Put back by the test itself, since this fixture does not do it, and before the ASSERT, so
    // that a failure cannot leave behind a recorder that refers to a dead vector.
    UIScreen::setSoundPlayer(std::move(game));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], std::make_pair(std::string("Sound/click"), 1.0f));
    EXPECT_FALSE(mgr().isAlreadyPopup());
}

} // namespace
