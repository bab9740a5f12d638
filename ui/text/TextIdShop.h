#pragma once

// Rows of content/Text/Shop.xml: the shop and the desktop's test store.
namespace TextId {
constexpr int SHOP_STORE_TITLE = 1200;   // the test store's sheet
constexpr int SHOP_STORE_ASK = 1201;     // "{0} diamonds for {1}"
constexpr int SHOP_STORE_PAY = 1202;
constexpr int SHOP_STORE_DECLINE = 1203; // answers as a refused card would
constexpr int SHOP_PURCHASE_DONE = 1204;
constexpr int SHOP_OWNED = 1205;
constexpr int SHOP_STORE_NOTE = 1206;    // no real money is charged
constexpr int SHOP_GO_TO_SHOP = 1207;    // the yes of the "not enough" panels
} // namespace TextId
