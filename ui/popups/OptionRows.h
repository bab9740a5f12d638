#pragma once
#include <functional>
#include <string>
#include <vector>

class OptionsPopup;

// One row of the options page: its caption, the value it holds under it, and what a press does
// (step to the next value, or open a picker on the page). A row registers itself from its own
// source file with an order number, so a new setting is its own file and one registration:
//   const OptionRows::Registration row{{.order = 500, .name = "BtnUiScale", ...}};
struct OptionRow {
    int order = 0;     // place on the page, lowest at the top
    std::string name;  // the button's object name, for presses by name ("BtnColorVision")
    int caption = 0;   // table row of the caption
    std::string icon;  // generated picture at the left
    // The value as the row shows it, in the player's language.
    std::function<std::string()> value;
    // A switch answers whether it is on (its row green when on, grey when off); null for a choice.
    std::function<bool()> on;
    std::function<void(OptionsPopup&)> press;
};

struct OptionRows {
    static void add(OptionRow row);
    // Every registered row, by order (rows of one order in the order they registered).
    static std::vector<OptionRow> all();

    struct Registration {
        explicit Registration(OptionRow row) { add(std::move(row)); }
    };
};
