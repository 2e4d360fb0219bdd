/*
 * Works out contact, spotting and control of the map by plain scans over divisions, hexes and
 * towns, and plays whole campaigns with or without these versions. InstallReferenceControl puts
 * the two functions into the game's hooks in place of the regular ones. PlayCampaign then runs a
 * game from start-up to its stop and records a fingerprint for each new day, so two runs from the
 * same set-up and seed can be compared day by day.
 */
#include "tests/support/reference_control.h"

#include <algorithm>

#include "engine/fingerprint.h"
#include "engine/filestore.h"
#include "engine/headless_play.h"
#include "engine/hex.h"
#include "engine/setup.h"
#include "engine/towns.h"
#include "engine/valid.h"
#include "operations/contact.h"
#include "rules/install_all.h"

namespace korvanne::reference {

namespace {

bool TakesPart(const TDivisionRec& d) { return d.Active && ValidSide(d.Side); }

// One mask of sides for each hex, indexed by column and row from 1: `on` for divisions standing
// there, `near` for divisions within two hexes. France adds 1 and Prussia 2, so 3 means both. A
// division's own hex is in both masks.
struct Presence {
    u8 on[kMapCols + 1][kMapRows + 1] = {};
    u8 near[kMapCols + 1][kMapRows + 1] = {};
};

u8 SideBit(int s) { return s == kFrance ? 1 : 2; }

void FindPresence(const Game& g, Presence& p) {
    for (int i = 1; i <= kDivisions; ++i) {
        const TDivisionRec& d = division(g, i);
        const int s = d.Side;
        if (!d.Active || (s != kFrance && s != kPrussia)) continue;
        const int x = d.X, y = d.Y;
        // A division off the map would index outside the arrays.
        if (!InGrid(x, y)) continue;
        const u8 bit = SideBit(s);
        p.on[x][y] |= bit;
        // The square of two hexes each way, cut at the map's edge, holds every hex that can be in
        // reach; the distance test then drops its far corners.
        for (int nx = std::max(1, x - 2); nx <= std::min(kMapCols, x + 2); ++nx)
            for (int ny = std::max(1, y - 2); ny <= std::min(kMapRows, y + 2); ++ny)
                if (HexDistance(nx, ny, x, y) <= 2) p.near[nx][ny] |= bit;
    }
}

// The side that controls a town's hex; 0 for a town that does not exist,
// stands off the map or on a hex no side controls.
int HexHolder(const Game& g, const TTownRec& w) {
    if (!w.Exists || !InGrid(w.X, w.Y)) return 0;
    const int control = cell(g, w.X, w.Y).Control;
    return ValidSide(control) ? control : 0;
}

// Both sides present (3) and nobody present (0) give 0 alike, which the callers take as leaving
// the hex with whoever controls it.
u8 ControlFrom(u8 sides) {
    if (sides == 1) return kFrance;
    if (sides == 2) return kPrussia;
    return 0;
}

}  // namespace

// Runs in three passes over all divisions: contact, then the change from old to new spotting, then
// observation. Each pass needs the one before it finished for every division, since observation
// reads and sets Spotted on both observer and observed.
void ScoutAndContact(Game& g) {
    // Contact: sharing a hex with an enemy division.
    for (int a = 1; a <= kDivisions; ++a) {
        TDivisionRec& v = division(g, a);
        if (!v.Active) continue;
        // Cleared before the side is checked, so an active division without a valid side ends up
        // out of contact.
        v.InContact = 0;
        if (!ValidSide(v.Side)) continue;
        for (int e = 1; e <= kDivisions; ++e) {
            const TDivisionRec& w = division(g, e);
            if (TakesPart(w) && w.Side != v.Side && w.X == v.X && w.Y == v.Y) {
                v.InContact = 1;
                break;
            }
        }
    }
    for (int a = 1; a <= kDivisions; ++a) {
        TDivisionRec& v = division(g, a);
        // The old value must be saved before it is overwritten; it later tells a new sighting from
        // a continuing one. Divisions in contact start as spotted, so the loop below passes them
        // over and sends no sighting of them.
        v.SpottedBefore = v.Spotted;
        v.Spotted = v.InContact;
    }
    // Observation, every observer against every division and town.
    for (int c = 1; c <= kDivisions; ++c) {
        TDivisionRec& obs = division(g, c);
        if (!TakesPart(obs)) continue;
        const bool fullFog = side(g, obs.Side).FogLevel == kFogFull;
        for (int d = 1; d <= kDivisions; ++d) {
            TDivisionRec& seen = division(g, d);
            // An enemy already spotted is skipped, so at most one division sighting of it goes out
            // per call, from the lowest-numbered observer that sees it.
            if (!TakesPart(seen) || seen.Side == obs.Side || seen.Spotted) continue;
            const int n = HexDistance(obs.X, obs.Y, seen.X, seen.Y);
            bool spotted = false;
            // Cavalry sees two hexes far and does not give itself away. Other arms see one hex and
            // are spotted in return: infantry next to an unspotted enemy marks both, while cavalry
            // two hexes off marks only the enemy.
            if (obs.Arm == kCavalry) {
                spotted = n <= 2;
            } else if (n <= 1) {
                spotted = true;
                obs.Spotted = 1;
            }
            if (!spotted) continue;
            seen.Spotted = 1;
            if (seen.SpottedBefore == 0 && fullFog) SendDivisionSighting(g, c, d);
        }
        // A division still unspotted can be seen from a garrisoned town that its side does not
        // own, at exactly one hex. The report goes to the opposing side. The loop does not stop at
        // the first such town, so each of them reports a division that was unspotted before.
        if (!obs.Spotted) {
            const int observing = obs.Side == kFrance ? kPrussia : kFrance;
            for (int t = 1; t <= kTowns; ++t) {
                const TTownRec& tw = town(g, t);
                if (!tw.Exists || tw.Garrison == 0 || tw.Owner == obs.Side) continue;
                if (HexDistance(obs.X, obs.Y, tw.X, tw.Y) != 1) continue;
                obs.Spotted = 1;
                if (obs.SpottedBefore == 0 && side(g, observing).FogLevel == kFogFull)
                    SendTownSighting(g, t, c, observing);
            }
        }
    }
}

void UpdateTownControl(Game& g, int x1, int y1, int x2, int y2) {
    Presence p;
    // Taken once at the start; all hexes below are judged by the same positions.
    FindPresence(g, p);
    const TGameHeader& h = g.header();
    const int px1 = std::max<int>(1, h.PlayMinX), py1 = std::max<int>(1, h.PlayMinY);
    const int px2 = std::min<int>(kMapCols, h.PlayMaxX), py2 = std::min<int>(kMapRows, h.PlayMaxY);

    // Occupation, over the rectangle between the two corners.
    const int ax = std::max(px1, std::min(x1, x2)), bx = std::min(px2, std::max(x1, x2));
    const int ay = std::max(py1, std::min(y1, y2)), by = std::min(py2, std::max(y1, y2));
    for (int x = ax; x <= bx; ++x)
        for (int y = ay; y <= by; ++y) {
            TMapCell& m = cell(g, x, y);
            if (m.Terrain == kSea) continue;
            const u8 c = ControlFrom(p.on[x][y]);
            if (c) m.Control = c;
        }

    // Zone, over the whole play rectangle.
    for (int x = px1; x <= px2; ++x)
        for (int y = py1; y <= py2; ++y) {
            TMapCell& m = cell(g, x, y);
            // Town hexes are left out, so a town's control changes here only by a division
            // standing on it, never by one nearby.
            if (m.Terrain == kSea || m.Terrain == kTown) continue;
            // This cannot undo an occupation: with France on the hex and Prussia two hexes off,
            // `near` is 3, the result is 0 and the hex stays French.
            const u8 c = ControlFrom(p.near[x][y]);
            if (c) m.Control = c;
        }

    // Towns, 1 to 88: each existing town whose hex some side controls
    // either stays that side's, and on a Morning under Full fog tells its
    // owner of stocks the owner does not know yet, or passes to that side.
    for (int t = 1; t <= kTowns; ++t) {
        // Reads the control just written above, so a town occupied in this call changes hands in
        // this call.
        const int holder = HexHolder(g, town(g, t));
        if (holder == 0) continue;
        if (town(g, t).Owner != holder) {
            TownFalls(g, t, holder);
            // A town that has just fallen sends no stock report in the same call.
            continue;
        }
        const bool morning = g.header().Period == kMorning;
        const bool fullFog = side(g, holder).FogLevel == kFogFull;
        const bool stocksUnknown = town(g, t).ReportedSupplies != town(g, t).Supplies;
        if (morning && fullFog && stocksUnknown) SendStockReport(g, t, holder);
    }
}

// Replaces only these two hooks, so it has to run after InstallAllRules, which would otherwise put
// its own back.
void InstallReferenceControl(Game& g) {
    g.hooks.ScoutAndContact = &ScoutAndContact;
    g.hooks.UpdateTownControl = &UpdateTownControl;
}

CampaignRun PlayCampaign(const CampaignSetUp& c, bool plain) {
    CampaignRun r;
    auto game = MakeHeadlessGame(std::make_unique<LayeredFileStore>(c.dataDir, c.workDir));
    HeadlessGame& g = *game;
    g.ownedFrontend->recordDisplay = false;
    // Seeded before the start-up, so any dice drawn from there on repeat from run to run.
    if (c.seeded) g.rng.SetSeed(c.seed);
    InstallAllRules(g);
    if (plain) InstallReferenceControl(g);
    // Comes last, so a test's own hooks win over both the regular and the plain ones.
    if (c.alsoInstall) c.alsoInstall(g);
    bool endProgram = false;
    const bool ready = RunStartUp(
        g,
        [&](StartUpDialog& d) {
            // A choice outside 1 to 3 clicks no scenario button.
            if (c.choice == 1) d.ScenBtn1Click();
            if (c.choice == 2) d.ScenBtn2Click();
            if (c.choice == 3) d.ScenBtn3Click();
            d.SetSideBtn4Click();
            if (c.fog == kFogMinimal) {
                d.SetFrenchFogBtn1Click();
                d.SetPrussianFogBtn1Click();
            } else if (c.fog == kFogFull) {
                d.SetFrenchFogBtn3Click();
                d.SetPrussianFogBtn3Click();
            } else {
                d.SetFrenchFogBtn2Click();
                d.SetPrussianFogBtn2Click();
            }
            d.NextScenBtnClick();
        },
        &endProgram);
    // The caller gets an otherwise untouched result here, and setUp tells it that no campaign was
    // played.
    if (!ready || endProgram) return r;
    r.setUp = true;
    // Set after the start-up, so these values replace whatever the side button chose; the windows
    // open only afterwards.
    side(g, kFrance).Human = c.frenchPerson ? 1 : 0;
    side(g, kPrussia).Human = 0;
    MainWindowCreated(g);
    g.vars.AutoSave = 0;
    MainWindowFirstShown(g);
    HeadlessPlay play;
    // The list of days shows where two runs part, which the single fingerprint at the end cannot.
    play.onNewDay = [&](Game& gg) { r.days.push_back(StateFingerprint(gg)); };
    r.stop = HeadlessStopName(PlayHeadless(g, *g.ownedScheduler, play));
    r.ticks = g.ownedScheduler->Fired(Ticker::Campaign);
    r.fingerprint = StateFingerprint(g);
    r.transcript = g.ownedFrontend->transcript;
    r.seed = g.rng.Seed();
    return r;
}

}  // namespace korvanne::reference
