// The toolbar's table: every toolbar part once, in the order of the parts
// and from the top, each with its hint; a part that is no toolbar button
// has no place on it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/main_window.h"

namespace korvanne {
namespace {

TEST(Toolbar, TheButtonsAreTheToolbarPartsInTheirOrder) {
    std::set<MainPart> seen;
    for (int i = 0; i < kToolbarButtonCount; ++i) {
        const MainPart part = kToolbarButtons[i].part;
        EXPECT_EQ(static_cast<int>(part), static_cast<int>(kFirstToolbarButton) + i) << i;
        EXPECT_EQ(ToolbarPosition(part), i) << MainPartName(part);
        EXPECT_TRUE(seen.insert(part).second) << MainPartName(part);
        ASSERT_NE(kToolbarButtons[i].hint, nullptr);
        EXPECT_FALSE(std::string(kToolbarButtons[i].hint).empty()) << MainPartName(part);
    }
    // The first and the last button, and the parts just outside the toolbar.
    EXPECT_EQ(ToolbarPosition(MainPart::EndOrdersBtn), 0);
    EXPECT_EQ(ToolbarPosition(MainPart::RequestOrdersBtn), kToolbarButtonCount - 1);
    EXPECT_EQ(static_cast<int>(MainPart::RequestOrdersBtn) + 1, kMainPartCount);
    EXPECT_EQ(ToolbarPosition(MainPart::BtlTypeLbl), -1);
    EXPECT_EQ(ToolbarPosition(MainPart::PhaseText), -1);
    EXPECT_EQ(std::string(kToolbarButtons[kToolbarButtonCount - 1].hint), "Request Orders");
    EXPECT_EQ(std::string(kToolbarButtons[0].hint), "End Orders");
}

}  // namespace
}  // namespace korvanne
