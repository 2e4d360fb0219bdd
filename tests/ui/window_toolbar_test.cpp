// The toolbar's buttons: each part's place from the top and its hint; a part
// that is no toolbar button has no place on it.
#include <gtest/gtest.h>

#include <iterator>
#include <set>

#include "ui/main_window.h"

namespace korvanne {
namespace {

// The toolbar as the player sees it, written out by hand from the top: the
// button's name, its place and its hint.
TEST(Toolbar, TheButtonsFromTheTopWithTheirHints) {
    const struct {
        MainPart part;
        const char* name;
        const char* hint;
    } fromTheTop[] = {
        {MainPart::EndOrdersBtn, "EndOrdersBtn", "End Orders"},
        {MainPart::FindArmyBtn, "FindArmyBtn", "Find Army"},
        {MainPart::FindCorpsBtn, "FindCorpsBtn", "Find Corps"},
        {MainPart::FindDvnBtn, "FindDvnBtn", "Find Division"},
        {MainPart::FindCityBtn, "FindCityBtn", "Find City"},
        {MainPart::ListDepotsBtn, "ListDepotsBtn", "List Depots"},
        {MainPart::SetSpeedBtn, "SetSpeedBtn", "Set speed of movement"},
        {MainPart::LoadGameBtn, "LoadGameBtn", "Load Game"},
        {MainPart::SaveGameBtn, "SaveGameBtn", "Save Game"},
        {MainPart::VictoryReportBtn, "VictoryReportBtn", "Victory Point Report"},
        {MainPart::ShowMapNamesBtn, "ShowMapNamesBtn", "City Names"},
        {MainPart::OpenChatBtn, "OpenChatBtn", "Open Chat"},
        {MainPart::ShowForcesBtn, "ShowForcesBtn", "Show Forces"},
        {MainPart::ShowHexGridBtn, "ShowHexGridBtn", "Show grid"},
        {MainPart::RequestOrdersBtn, "RequestOrdersBtn", "Request Orders"},
    };
    ASSERT_EQ(kToolbarButtonCount, static_cast<int>(std::size(fromTheTop)));
    std::set<MainPart> onTheToolbar;
    for (int i = 0; i < kToolbarButtonCount; ++i) {
        const auto& want = fromTheTop[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(ToolbarPosition(want.part), i);
        EXPECT_STREQ(MainPartName(want.part), want.name);
        EXPECT_EQ(kToolbarButtons[i].part, want.part);
        ASSERT_NE(kToolbarButtons[i].hint, nullptr);
        EXPECT_STREQ(kToolbarButtons[i].hint, want.hint);
        onTheToolbar.insert(want.part);
    }
    // Every other part of the window has no place on the toolbar.
    for (int p = 0; p < kMainPartCount; ++p) {
        const auto part = static_cast<MainPart>(p);
        if (!onTheToolbar.count(part)) {
            EXPECT_EQ(ToolbarPosition(part), -1) << MainPartName(part);
        }
    }
}

}  // namespace
}  // namespace korvanne
