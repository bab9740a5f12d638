/*
 * Plays the part of a phone's store inside the game. purchase marks a product as pending and opens
 * a sheet, whose buttons lead to pay, decline or cancel; pay writes an order to a JSON book before
 * it tells the game. Answers go out as "code|..." texts, posted to the main thread queue and
 * handed to the Adapter. An order stays open until acknowledge marks it, and restore sends the
 * open ones again. _pending, at or above 0 while a purchase is undecided, is what all these steps
 * check and clear.
 */
#include "app/SandboxStore.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/UIScreens.h"
#include "engine/object/GameObject.h"
#include "engine/object/Templates.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "services/Adapter.h"
#include "ui/text/TextId.h"
#include "ui/text/TextIdShop.h"
#include "ui/kit/UIKit.h"
#include "ui/UIManager.h"
#include "ui/popups/Popup.h"
#include "ui/text/XmlLocalization.h"

using namespace engine;

namespace {

// The one name under which the sheet is registered, shown, looked up and closed.
constexpr const char* STORE_POPUP = "StorePopup";

// What the phone's store would charge for the six products, by currency.
const std::map<std::string, std::vector<std::string>>& priceTable()
{
    // The place in a row is the product number, so each row needs a price for every product;
    // setExtraValue indexes it after checking the product alone.
    static const std::map<std::string, std::vector<std::string>> table{
        {"USD", {"$0.99", "$1.99", "$3.99", "$9.99", "$19.99", "$39.99"}},
        {"EUR", {"0,99 €", "1,99 €", "3,99 €", "9,99 €", "19,99 €", "39,99 €"}},
        {"GBP", {"£0.89", "£1.79", "£3.49", "£8.99", "£17.99", "£34.99"}},
        {"JPY", {"¥160", "¥320", "¥650", "¥1,600", "¥3,200", "¥6,500"}},
        {"KRW", {"₩1,200", "₩2,500", "₩5,000", "₩12,000", "₩25,000", "₩49,000"}},
        {"CNY", {"¥6", "¥12", "¥25", "¥68", "¥128", "¥258"}},
        {"TWD", {"NT$30", "NT$60", "NT$120", "NT$300", "NT$590", "NT$1,190"}},
        {"INR", {"₹89", "₹179", "₹349", "₹899", "₹1,799", "₹3,499"}},
        {"BRL", {"R$ 4,90", "R$ 9,90", "R$ 19,90", "R$ 49,90", "R$ 99,90", "R$ 199,90"}},
        {"RUB", {"89 ₽", "179 ₽", "349 ₽", "899 ₽", "1 790 ₽", "3 490 ₽"}},
        {"TRY", {"₺34,99", "₺69,99", "₺139,99", "₺349,99", "₺699,99", "₺1.399,99"}},
        {"IDR", {"Rp 15.000", "Rp 29.000", "Rp 59.000", "Rp 149.000", "Rp 299.000", "Rp 599.000"}},
        {"THB", {"฿35", "฿69", "฿139", "฿349", "฿699", "฿1,390"}},
        {"VND", {"25.000 ₫", "49.000 ₫", "99.000 ₫", "249.000 ₫", "499.000 ₫", "999.000 ₫"}},
    };
    return table;
}

// Keys are lower-case country codes, and whatever is not listed, "KR" in capitals included, pays
// in USD. A currency named here must also have a row in priceTable, because prices looks it up
// with at(), which throws when there is none.
std::string currencyOf(const std::string& country)
{
    static const std::map<std::string, std::string> byCountry{
        {"kr", "KRW"}, {"jp", "JPY"}, {"gb", "GBP"}, {"cn", "CNY"}, {"tw", "TWD"}, {"in", "INR"}, {"br", "BRL"},
        {"ru", "RUB"}, {"tr", "TRY"}, {"id", "IDR"}, {"th", "THB"}, {"vn", "VND"}, {"de", "EUR"}, {"fr", "EUR"},
        {"it", "EUR"}, {"es", "EUR"}, {"pt", "EUR"}, {"nl", "EUR"}, {"at", "EUR"}, {"be", "EUR"}, {"fi", "EUR"},
        {"ie", "EUR"}, {"gr", "EUR"}};
    auto it = byCountry.find(country);
    return it == byCountry.end() ? "USD" : it->second;
}

// The sheet the store draws over the game: the product, its price, pay, decline and cancel.
class StorePopup : public Popup {
public:
    static GameObject* build();
    void setExtraValue(int product) override;
    bool backkey() override
    {
        SandboxStore::instance().cancel();
        return true;
    }
    void onDisable() override
    {
        // Closed by anything but its own buttons (the world going away, say): the purchase is off.
        if (SandboxStore::instance().pendingProduct() >= 0 && !_answered)
            SandboxStore::instance().reset();
    }
    Ref<Text> _txtAsk;
    // Set by the sheet's own buttons before they call the store, so that onDisable can tell an
    // answered sheet from one that was swept away. Cleared each time a product is set.
    bool _answered = false;
};

// Builds the sheet once with all that does not depend on the product; the question line is left
// for setExtraValue, which runs with the product number.
GameObject* StorePopup::build()
{
    auto* view = open<StorePopup>(STORE_POPUP, {.dim = 0.7f});
    GameObject* root = &view->gameObject();
    Image* sheet = UIKit::frame("StoreSheet", &root->transform(), "panel");
    UIKit::place(*sheet, {0.5f, 0.0f}, {0.0f, 300.0f}, {640.0f, 560.0f});
    Transform* body = &sheet->transform();
    Text* title = UIKit::label("TxtStoreTitle", body, TextId::SHOP_STORE_TITLE, 40, UIKit::ACCENT);
    UIKit::place(*title, {0.5f, 1.0f}, {0.0f, -50.0f}, {560.0f, 60.0f});
    Image* dia = UIKit::picture("IconDia", body, "icon_diamond");
    UIKit::place(*dia, {0.5f, 1.0f}, {0.0f, -140.0f}, {90.0f, 90.0f});
    // Text id 0, because the words hold an amount and a price that are not known yet.
    Text* ask = UIKit::label("TxtStoreAsk", body, 0, 36, UIKit::INK);
    UIKit::place(*ask, {0.5f, 1.0f}, {0.0f, -220.0f}, {580.0f, 60.0f});
    view->_txtAsk = ask;
    Text* note = UIKit::label("TxtStoreNote", body, TextId::SHOP_STORE_NOTE, 24, UIKit::GREY);
    UIKit::place(*note, {0.5f, 1.0f}, {0.0f, -270.0f}, {580.0f, 40.0f});

    Button* pay = UIKit::button("BtnStorePay", body, TextId::SHOP_STORE_PAY, UIKit::GREEN);
    UIKit::place(*pay, {0.5f, 0.0f}, {0.0f, 150.0f}, {520.0f, 96.0f});
    // The flag goes up first: pay closes the sheet, and onDisable must not take that for a
    // purchase called off. The two buttons below keep the same order.
    pay->onClick().subscribe(*view, [view] {
        view->_answered = true;
        SandboxStore::instance().pay();
    });
    Button* decline = UIKit::button("BtnStoreDecline", body, TextId::SHOP_STORE_DECLINE, UIKit::RED);
    // Two buttons 250 wide, centred 135 to each side, leave a gap of 20 and together span the 520
    // of the pay button above.
    UIKit::place(*decline, {0.5f, 0.0f}, {-135.0f, 40.0f}, {250.0f, 84.0f});
    decline->onClick().subscribe(*view, [view] {
        view->_answered = true;
        SandboxStore::instance().decline();
    });
    Button* cancel = UIKit::button("BtnStoreCancel", body, TextId::CANCEL, UIKit::GREY);
    UIKit::place(*cancel, {0.5f, 0.0f}, {135.0f, 40.0f}, {250.0f, 84.0f});
    cancel->onClick().subscribe(*view, [view] {
        view->_answered = true;
        SandboxStore::instance().cancel();
    });
    return root;
}

// Takes the product number that purchase passes to showPopup. A number out of range gets an empty
// price instead of an index past the row.
void StorePopup::setExtraValue(int product)
{
    _answered = false;
    const auto prices = SandboxStore::prices(GameManager::Instance().myNational());
    const std::string price = product >= 0 && product < SandboxStore::PRODUCT_COUNT ? prices[static_cast<std::size_t>(product)] : "";
    if (_txtAsk)
        _txtAsk->setText(UIKit::format(XmlLocalization::GetValue(TextId::SHOP_STORE_ASK),
                                       UIKit::number(SandboxStore::diamondsOf(product)), price));
}

// Ties the name to the builder, so that showPopup can make the sheet from STORE_POPUP alone.
const PopupTemplate registered{STORE_POPUP, StorePopup::build};

// Looks before closing, so callers may use it whether or not a sheet is up.
void closeSheet()
{
    UIManager& ui = UIManager::Instance();
    if (ui.find(STORE_POPUP))
        ui.closePopup(STORE_POPUP);
}

} // namespace

SandboxStore& SandboxStore::instance()
{
    static SandboxStore store;
    return store;
}

int SandboxStore::diamondsOf(int product) { return GameManager::diamondsOfProduct(product); }

// Gives the prices in product order, as text ready to show.
std::vector<std::string> SandboxStore::prices(const std::string& country)
{
    return priceTable().at(currencyOf(country));
}

// Sends the price list as one text, the message code first: for a country priced in USD it reads
// "code|$0.99|$1.99|$3.99" and so on. The order must stay that of the product numbers.
void SandboxStore::init(const std::string& country)
{
    std::string list;
    for (const std::string& p : prices(country))
        list += (list.empty() ? "" : "|") + p;
    answer("receiveString", std::to_string(static_cast<int>(MESSAGE::INAPP_INIT)) + "|" + list, false);
}

// One purchase at a time: while _pending is set, a further request is logged and gets no answer. A
// bad product number or a sheet that does not appear is answered with the CONNECT_FAIL toast.
void SandboxStore::purchase(int product)
{
    if (_pending >= 0) {
        Log::info("store: a purchase sheet is open already; the second request is refused");
        return;
    }
    const std::string toast = std::to_string(static_cast<int>(MESSAGE::TOAST)) + "|";
    if (product < 0 || product >= PRODUCT_COUNT) {
        answer("receiveString", toast + "CONNECT_FAIL", false);
        return;
    }
    UIManager& ui = UIManager::Instance();
    // Set before the sheet is shown, since the sheet's buttons and its onDisable go by it. It is
    // taken back below if no sheet came up, or later purchases would all be refused.
    _pending = product;
    ui.showPopup(STORE_POPUP, product, false);
    if (!ui.find(STORE_POPUP)) { // no screens to draw the sheet on
        _pending = -1;
        answer("receiveString", toast + "CONNECT_FAIL", false);
    }
}

void SandboxStore::pay()
{
    if (_pending < 0) { // a sheet left over from a purchase that was called off
        closeSheet();
        return;
    }
    const int product = _pending;
    // Cleared before the sheet closes, so onDisable finds nothing pending and a second press ends
    // in the branch above instead of making a second order.
    _pending = -1;
    // The money is taken first: the order is on disk before the game hears of it.
    int next = 1;
    // load also fills next, the number for the new order: an empty book gives "sbx-1", and saving
    // next + 1 makes the following one "sbx-2".
    std::vector<Order> list = load(next);
    const std::string id = "sbx-" + std::to_string(next);
    list.push_back({id, product, false});
    save(list, next + 1);
    closeSheet();
    // Stays up until the first answer below closes it.
    UIManager::Instance().showPopup(UIScreens::POPUP_WAIT, 0, false);
    const std::string text = std::to_string(static_cast<int>(MESSAGE::INAPP_PURCHASE)) + "|" +
                             std::to_string(product) + "|" + id;
    // With repeat above 1 the same order id is sent several times, so the receiver has to cope
    // with duplicates; 0 or less still sends one. The wait popup is closed by the first alone.
    for (int i = 0; i < std::max(1, repeat); ++i)
        answer("receiveString", text, i == 0);
}

// No order is written here or in decline; the two differ in the toast they send.
void SandboxStore::cancel()
{
    if (_pending < 0) { // a sheet left over from a purchase that was called off
        closeSheet();
        return;
    }
    // Before closeSheet for the same reason as in pay; this also covers the back key, which does
    // not set _answered.
    _pending = -1;
    closeSheet();
    answer("receiveString", std::to_string(static_cast<int>(MESSAGE::TOAST)) + "|USER_CANCEL", false);
}

void SandboxStore::decline()
{
    if (_pending < 0) { // a sheet left over from a purchase that was called off
        closeSheet();
        return;
    }
    _pending = -1;
    closeSheet();
    answer("receiveString", std::to_string(static_cast<int>(MESSAGE::TOAST)) + "|PAYMENT_DECLINED", false);
}

// Marks the order and thanks the player once. An unknown id, or one acknowledged before, changes
// nothing and shows no toast, so calling it again for a repeated answer does no harm.
void SandboxStore::acknowledge(const std::string& orderId)
{
    int next = 1;
    std::vector<Order> list = load(next);
    for (Order& o : list) {
        if (o.id != orderId || o.acknowledged)
            continue;
        o.acknowledged = true;
        // next goes back unchanged, as no new order was made; the book is saved before the toast
        // is sent.
        save(list, next);
        Adapter::Instance().send(MESSAGE::TOAST, UIKit::format(XmlLocalization::GetValue(TextId::SHOP_PURCHASE_DONE),
                                                                UIKit::number(diamondsOf(o.product))));
        return;
    }
}

// Sends each unacknowledged order again under its old id, in the same form as pay does. This
// covers a game that stopped after the order was saved but before it was acknowledged. There is no
// wait popup to close.
void SandboxStore::restore()
{
    int next = 1;
    for (const Order& o : load(next)) {
        if (!o.acknowledged)
            answer("receiveString",
                   std::to_string(static_cast<int>(MESSAGE::INAPP_PURCHASE)) + "|" + std::to_string(o.product) + "|" + o.id,
                   false);
    }
}

// The strings are captured by value, because the caller's own are gone by the time the queue runs
// this.
void SandboxStore::answer(const std::string& method, const std::string& text, bool closeWait)
{
    // A frame later, as the phone's store answers between frames.
    MainThreadQueue::post([method, text, closeWait] {
        // The wait popup is closed before the game hears the answer, and only if it is still
        // there.
        if (closeWait) {
            UIManager& ui = UIManager::Instance();
            if (ui.find(UIScreens::POPUP_WAIT))
                ui.closePopup(UIScreens::POPUP_WAIT);
        }
        Adapter::Instance().hostCall(method, text);
    });
}

std::string SandboxStore::ledgerPath() const { return Application::persistentDataPath() + "/sandbox-store.json"; }

std::vector<SandboxStore::Order> SandboxStore::orders()
{
    int next = 1;
    return load(next);
}

// Reads the book and sets next in every case: a missing or unreadable file gives no orders and
// next = 1. Entries without a text id are skipped, and so are absent from the book after the next
// save.
std::vector<SandboxStore::Order> SandboxStore::load(int& next)
{
    next = 1;
    std::vector<Order> list;
    auto text = Files::readText(ledgerPath(), ReadLimit::PROFILE);
    if (!text)
        return list;
    // With false as the last argument bad JSON throws nothing but gives a discarded value, which
    // the is_object test then turns away.
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object() || !j.contains("orders") || !j["orders"].is_array()) {
        Log::warn("store: the order book is unreadable; starting a new one");
        return list;
    }
    next = j.value("next", 1);
    for (const auto& o : j["orders"]) {
        if (!o.is_object() || !o.contains("id") || !o["id"].is_string())
            continue;
        // Missing fields fall back to product 0 and not acknowledged.
        list.push_back({o["id"].get<std::string>(), o.value("product", 0), o.value("acknowledged", false)});
    }
    return list;
}

void SandboxStore::save(const std::vector<Order>& list, int next)
{
    nlohmann::json j;
    j["next"] = next;
    j["orders"] = nlohmann::json::array();
    // Acknowledged orders are only history: the newest few are kept, unacknowledged ones all.
    constexpr std::size_t KEPT = 64;
    // Counts down as acknowledged orders go by. With 66 of them the first two see 66 and 65, both
    // above 64, and are dropped; the other 64 stay. Since pay appends at the end, those dropped
    // are the oldest. Unacknowledged orders fail the first half of the test and leave the count
    // alone.
    std::size_t acknowledged = static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [](const Order& o) { return o.acknowledged; }));
    for (const Order& o : list) {
        if (o.acknowledged && acknowledged-- > KEPT)
            continue;
        j["orders"].push_back({{"id", o.id}, {"product", o.product}, {"acknowledged", o.acknowledged}});
    }
    // The data folder may not exist yet at the first purchase.
    Files::makeDirectories(Application::persistentDataPath());
    if (!Files::writeAtomic(ledgerPath(), j.dump(1)))
        Log::error("store: the order book could not be written");
}
