/*
 * Turns the window's labels and controls into fixed words, with "?" for a value outside them.
 */
#include "engine/frontend.h"

#include <cstdlib>

namespace korvanne {

const char* LabelName(Label l) {
    switch (l) {
        case Label::PhaseText: return "PhaseText";
        case Label::TimeCap: return "TimeCap";
        case Label::DateCap: return "DateCap";
        case Label::MessageText: return "MessageText";
    }
    return "?";
}

const char* ControlName(Control c) {
    // Indexed by Control's value, so the order must be the enum's: EndOrdersBtn is 4. A new
    // control needs its name here and a higher bound below.
    static const char* const names[] = {
        "AHQPanel", "CHQPanel", "BrigadePanel", "DisplayPanel", "EndOrdersBtn",
        "RequestOrdersBtn", "ShowMapNamesBtn", "VictoryReportBtn", "SaveGameBtn",
        "LoadGameBtn", "SetSpeedBtn", "ListDepotsBtn", "FindCityBtn", "FindDvnBtn",
        "FindCorpsBtn", "FindArmyBtn"};
    int i = static_cast<int>(c);
    return i >= 0 && i < 16 ? names[i] : "?";
}

}  // namespace korvanne
