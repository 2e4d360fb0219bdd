// A window for the panes and the order dialog that records what it is asked
// and answers the dialog with a scripted button.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "operations/order_dialog.h"
#include "operations/panes.h"
#include "tests/operations/ops_fixture.h"

namespace korvanne::testing {

struct RecordingPaneWindow : PaneWindow {
    std::optional<MapTarget> targetMode;   // nothing until one is set
    int pointer = -1;
    int marchRouteOnce = 0, deployPlacing = 0;
    bool hotspotsOn = true;
    int dialogsRun = 0;
    // What the player does in the dialog; nothing closes it by default.
    std::function<void(OrderDialog&)> answer;
    // A copy of the last dialog as it was shown.
    std::string text[9];
    std::vector<OrderDialog::Entry> entries;
    bool listShown = false;
    bool hotspotsOnDuringDialog = true;

    void SetMapTarget(MapTarget mode, MapPointer p) override {
        targetMode = mode;
        pointer = p;
    }
    void ShowMarchRouteOnce() override { ++marchRouteOnce; }
    void StartDeployPlacing() override { ++deployPlacing; }
    void DisableScrollHotspots() override { hotspotsOn = false; }
    void EnableScrollHotspots() override { hotspotsOn = true; }
    void RunOrderDialog(OrderDialog& d) override {
        ++dialogsRun;
        const std::string* t[] = {&d.Text1, &d.Text2, &d.Text3, &d.Text4,
                                  &d.Text5, &d.Text6, &d.Text7, &d.Text8};
        for (int i = 0; i < 8; ++i) text[i + 1] = *t[i];
        entries = d.divisions;
        listShown = d.listShown;
        hotspotsOnDuringDialog = hotspotsOn;
        if (answer) answer(d);
    }
};

inline auto Replace() {
    return [](OrderDialog& d) { d.SendOrdersToCorpsBtn1Click(); };
}
inline auto Additional() {
    return [](OrderDialog& d) { d.SendOrdersToCorpsBtn2Click(); };
}
inline auto Abort() {
    return [](OrderDialog& d) { d.SendOrdersToCorpsBtn4Click(); };
}

}  // namespace korvanne::testing
