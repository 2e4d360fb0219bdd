/*
 * Sets up a campaign through the start-up dialog's own button handlers, opens the main window and
 * gives the corps their marching orders. The three steps build on each other: orders need the
 * armies, corps and towns that the set-up has loaded. The caller keeps the array of corps already
 * sent, so OrderCorpsOnce can be called again and again and each corps gets one order at most.
 */
#include "tests/support/campaign_script.h"

#include "engine/phase.h"
#include "engine/setup.h"
#include "engine/slots.h"

namespace korvanne::testing {

bool SetUp1806FranceUnderFullFog(Game& g) {
    return RunStartUp(g, [](StartUpDialog& d) {
        d.ScenBtn2Click();
        d.SetSideBtn4Click();        // Solitaire Game : France
        d.SetFrenchFogBtn3Click();   // Full fog: the couriers carry the news
        d.SetPrussianFogBtn2Click();
        d.NextScenBtnClick();
    });
}

void OpenMainWindow(Game& g) {
    MainWindowCreated(g);
    // Cleared between creation and first showing, so that the first showing already runs with
    // autosave off.
    g.vars.AutoSave = 0;
    MainWindowFirstShown(g);
}

int EnemyCentre(const Game& g, int s) {
    for (int a = 1; a <= kArmies; ++a) {
        const TArmyRec& r = army(g, a);
        // The first match by army number wins. A centre outside 1 to kTowns counts as none and the
        // search goes on.
        if (r.Side != 0 && r.Side != s && r.Centre >= 1 && r.Centre <= kTowns) return r.Centre;
    }
    return 0;
}

void OrderCorpsOnce(Game& g, std::array<bool, kCorps + 1>& sent) {
    for (int k = 1; k <= kCorps; ++k) {
        const TCorpsRec& c = corps(g, k);
        if (!c.Active || sent[k] || c.Army < 1 || c.Army > kArmies) continue;
        const int t = EnemyCentre(g, c.Side);
        if (t == 0) continue;
        const int m = FindFreeMessenger(g, c.Side);
        if (m == 0) continue;
        // Marked only once a messenger slot is found; the earlier exits leave the corps unmarked,
        // to be tried again on the next call.
        sent[k] = true;
        const TArmyRec& a = army(g, c.Army);
        TMessengerRec& r = messenger(g, m);
        r.Active = 1;
        r.Side = c.Side;
        r.Army = c.Army;
        r.Corps = static_cast<u8>(k);
        r.X = a.X;
        r.Y = a.Y;
        r.DestX = town(g, t).X;
        r.DestY = town(g, t).Y;
        r.Urgency = 5;
        r.Posture = 3;
    }
}

}  // namespace korvanne::testing
