#pragma once
#include <string>
#include <vector>

// The desktop's store for in-app purchases: a sheet drawn in the game asks to pay, and the store
// answers as a real one would, a frame later, through the bridge's entry points: a paid order as
// "receiveString" "49|<product>|<order id>", a cancel or a failure as a status toast ("63|USER_CANCEL",
// "63|CONNECT_FAIL"). Paid orders are kept in "sandbox-store.json" in the data folder until the game
// acknowledges them (INAPP_PURCHASE with the order id); INAPP_RESTORE delivers the ones it has not,
// so a game closed between the payment and the credit gets its diamonds at the next start.
class SandboxStore {
public:
    static constexpr int PRODUCT_COUNT = 6;

    static SandboxStore& instance();

    // INAPP_INIT: the six prices in the currency of `country`, "|" between them.
    void init(const std::string& country);
    // INAPP_PURCHASE with a product index: opens the sheet. A second request while one is open is
    // refused, as a phone's store shows one sheet at a time.
    void purchase(int product);
    // INAPP_PURCHASE with an order id: the game has credited it.
    void acknowledge(const std::string& orderId);
    // INAPP_RESTORE: delivers every paid order the game has not acknowledged.
    void restore();

    // The sheet's three answers.
    void pay();
    void cancel();
    void decline();
    int pendingProduct() const { return _pending; }

    // The price labels of a country, in product order.
    static std::vector<std::string> prices(const std::string& country);
    static int diamondsOf(int product);

    // How many times each answer is delivered (a store that answers twice tests the game's
    // bookkeeping); 1 normally.
    int repeat = 1;

    struct Order {
        std::string id;
        int product = 0;
        bool acknowledged = false;
    };
    std::vector<Order> orders();
    std::string ledgerPath() const;
    // Forgets an open sheet (the world it was drawn in went away).
    void reset() { _pending = -1; }

private:
    void answer(const std::string& method, const std::string& text, bool closeWait);
    void save(const std::vector<Order>& orders, int next);
    std::vector<Order> load(int& next);
    int _pending = -1;
};
