// The window on Qt, offscreen: its components, the Qt tickers, keys,
// message boxes, the backdrop, the start-up dialog's bindings, and a
// solitaire "1806" played through the window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "controls/label3d.h"
#include "controls/tick_source.h"
#include "engine/art_names.h"
#include "engine/filestore.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "tests/support/campaign_runner.h"
#include "tests/ui/qt_support.h"
#include "engine/headless_frontend.h"
#include "engine/headless_game.h"
#include "rules/install_all.h"
#include "ui/art.h"
#include "ui/main_window.h"
#include "ui/qt_frontend.h"
#include "ui/qt_scheduler.h"
#include "ui/startup_window.h"

namespace korvanne {
namespace {

using testing::AutoClick;
using testing::Press;
using testing::RunUntil;
using testing::TestApp;
using testing::WhenShown;

const char* const kData = KORVANNE_DATA_DIR;

// One campaign with the Qt front end and tickers, "1806" set up as France
// against the computer, files read from the data folder and written into a
// folder of its own.
struct WindowGame {
    // The window's pictures come from artDir.
    explicit WindowGame(int fog = kFogEnemy, bool deploy = false, QString artDir = QString::fromLatin1(kData))
        : frontend(QString::fromLatin1(kData)) {
        TestApp();
        store = std::make_unique<LayeredFileStore>(kData, work.path().toStdString());
        game = std::make_unique<Game>();
        Game& g = *game;
        scheduler = std::make_unique<QtScheduler>(g.dispatcher);
        AttachServices(g, GameServices{frontend, *scheduler, *store, nullptr});
        // Pauses let events run but take no time.
        frontend.pause = [](int) { QCoreApplication::processEvents(); };
        InstallAllRules(g);
        ready = RunStartUp(g, [fog, deploy](StartUpDialog& d) {
            d.ScenBtn2Click();
            if (deploy) {
                d.BoxEnabled[kDeployBox] = true;
                d.ClickOptionBox(kDeployBox, true);
            }
            d.SetSideBtn4Click();
            if (fog == kFogMinimal) d.SetFrenchFogBtn1Click();
            if (fog == kFogFull) d.SetFrenchFogBtn3Click();
            d.SetPrussianFogBtn2Click();
            d.NextScenBtnClick();
        });
        InstallPhaseDriver(g);
        MainWindowCreated(g);
        window = std::make_unique<KorvanneWindow>(g, frontend, *scheduler, artDir);
        frontend.SetWindow(window.get());
        window->announcementTickMs = 5;
    }
    ~WindowGame() {
        if (window) window->close();
        frontend.SetWindow(nullptr);
        window.reset();
    }
    template <typename T>
    T* Find(const char* name) {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    testing::TestFolder work;
    QtFrontend frontend;
    std::unique_ptr<LayeredFileStore> store;
    std::unique_ptr<Game> game;
    std::unique_ptr<QtScheduler> scheduler;
    std::unique_ptr<KorvanneWindow> window;
    bool ready = false;
};

TEST(Window, EveryLabelAndControlOfTheRulesIsTheWidgetOfItsName) {
    // The rules' labels and controls reach the widgets the transcript names
    // them by; a part bound to another widget shows or writes the wrong one.
    WindowGame w;
    ASSERT_TRUE(w.ready);
    for (int i = 0; i < kControlCount; ++i) {
        const auto c = static_cast<Control>(i);
        const char* name = HeadlessFrontend::TranscriptName(c);
        QWidget* widget = w.window->Part(MainPartOf(c));
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->objectName(), QString::fromLatin1(name));
        w.frontend.SetShown(c, false);
        EXPECT_TRUE(widget->isHidden()) << name;
        w.frontend.SetShown(c, true);
        EXPECT_FALSE(widget->isHidden()) << name;
        w.frontend.SetEnabled(c, false);
        EXPECT_FALSE(widget->isEnabled()) << name;
        w.frontend.SetEnabled(c, true);
        EXPECT_TRUE(widget->isEnabled()) << name;
    }
    for (int i = 0; i < kLabelCount; ++i) {
        const auto l = static_cast<Label>(i);
        const char* name = HeadlessFrontend::TranscriptName(l);
        w.frontend.SetLabel(l, name);
        auto* label = w.Find<QLabel>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), QString::fromLatin1(name));
    }
    // Every part of the window is bound, under the name its widget has on
    // the window's form, written out here: a wrong or swapped entry in the
    // window's own name table shows.
    const struct {
        MainPart part;
        const char* name;
    } parts[] = {
        {MainPart::PhaseText, "PhaseText"},
        {MainPart::TimeCap, "TimeCap"},
        {MainPart::DateCap, "DateCap"},
        {MainPart::TerraTxt, "TerraTxt"},
        {MainPart::Location, "Location"},
        {MainPart::MessageText, "MessageText"},
        {MainPart::AHQPanel, "AHQPanel"},
        {MainPart::CHQPanel, "CHQPanel"},
        {MainPart::BrigadePanel, "BrigadePanel"},
        {MainPart::DisplayPanel, "DisplayPanel"},
        {MainPart::BattlePanel, "BattlePanel"},
        {MainPart::CavBtlPanel, "CavBtlPanel"},
        {MainPart::AtkStrategyPanel, "AtkStrategyPanel"},
        // BtlTypeLbl is the battle panel's, bound by the game's dialogs
        // (none here).
        {MainPart::EndOrdersBtn, "EndOrdersBtn"},
        {MainPart::FindArmyBtn, "FindArmyBtn"},
        {MainPart::FindCorpsBtn, "FindCorpsBtn"},
        {MainPart::FindDvnBtn, "FindDvnBtn"},
        {MainPart::FindCityBtn, "FindCityBtn"},
        {MainPart::ListDepotsBtn, "ListDepotsBtn"},
        {MainPart::SetSpeedBtn, "SetSpeedBtn"},
        {MainPart::LoadGameBtn, "LoadGameBtn"},
        {MainPart::SaveGameBtn, "SaveGameBtn"},
        {MainPart::VictoryReportBtn, "VictoryReportBtn"},
        {MainPart::ShowMapNamesBtn, "ShowMapNamesBtn"},
        {MainPart::OpenChatBtn, "OpenChatBtn"},
        {MainPart::ShowForcesBtn, "ShowForcesBtn"},
        {MainPart::ShowHexGridBtn, "ShowHexGridBtn"},
        {MainPart::RequestOrdersBtn, "RequestOrdersBtn"},
    };
    ASSERT_EQ(std::size(parts), static_cast<std::size_t>(kMainPartCount - 1));
    for (const auto& p : parts) {
        QWidget* widget = w.window->Part(p.part);
        ASSERT_NE(widget, nullptr) << p.name;
        EXPECT_EQ(widget->objectName().toStdString(), p.name);
        // The one widget of the name on the window.
        EXPECT_EQ(w.window->findChildren<QWidget*>(QString::fromLatin1(p.name)).size(), 1) << p.name;
    }
}

TEST(Window, EveryComponentAtItsPlace) {
    WindowGame w;
    ASSERT_TRUE(w.ready);
    EXPECT_EQ(w.window->windowTitle(), QStringLiteral("Korvanne : 1806  v1.01  (esc to exit)"));
    EXPECT_EQ(w.window->size(), QSize(1015, 735));
    struct Place {
        const char* name;
        int x, y, w, h;
    } places[] = {
        {"BackPanel", 0, 0, 971, 36},     {"ProgressBar", 4, 22, 514, 10},
        {"Bevel5", 555, 4, 408, 29},      {"CampaignMap", 0, 38, 970, 600},
        {"Panel2", 972, 0, 42, 639},      {"BottomPanel", 2, 640, 891, 94},
        {"Bevel44", 895, 640, 120, 96},   {"JumpMap", 896, 640, 120, 96},
        {"AtkStrategyPanel", 400, 548, 137, 89},
        {"AHQPanel", 1, 1, 889, 92},      {"CHQPanel", 1, 1, 889, 92},
        {"DisplayPanel", 1, 1, 889, 92},  {"BrigadePanel", 1, 1, 889, 92},
        {"BattlePanel", 1, 1, 889, 92},   {"CavBtlPanel", 1, 1, 889, 92},
    };
    for (const Place& p : places) {
        QWidget* c = w.Find<QWidget>(p.name);
        ASSERT_NE(c, nullptr) << p.name;
        EXPECT_EQ(c->geometry(), QRect(p.x, p.y, p.w, p.h)) << p.name;
    }
    const struct Label {
        const char* name;
        int x, y;
    } labels[] = {{"PhaseText", 8, 4}, {"TimeCap", 154, 4},  {"DateCap", 216, 4},  {"TerraTxt", 346, 4},
                  {"Label1", 402, 4},  {"Location", 462, 4}, {"MessageText", 564, 8}};
    for (const auto& l : labels) {
        QLabel* c = w.Find<QLabel>(l.name);
        ASSERT_NE(c, nullptr) << l.name;
        EXPECT_EQ(c->pos(), QPoint(l.x, l.y)) << l.name;
        EXPECT_EQ(c->textFormat(), Qt::PlainText) << l.name;
    }
    EXPECT_EQ(w.Find<QLabel>("Label1")->text(), QStringLiteral("Location"));
    const char* const buttons[15][2] = {
        {"EndOrdersBtn", "End Orders"},       {"FindArmyBtn", "Find Army"},
        {"FindCorpsBtn", "Find Corps"},       {"FindDvnBtn", "Find Division"},
        {"FindCityBtn", "Find City"},         {"ListDepotsBtn", "List Depots"},
        {"SetSpeedBtn", "Set speed of movement"}, {"LoadGameBtn", "Load Game"},
        {"SaveGameBtn", "Save Game"},         {"VictoryReportBtn", "Victory Point Report"},
        {"ShowMapNamesBtn", "City Names"},    {"OpenChatBtn", "Open Chat"},
        {"ShowForcesBtn", "Show Forces"},     {"ShowHexGridBtn", "Show grid"},
        {"RequestOrdersBtn", "Request Orders"}};
    for (int i = 0; i < 15; ++i) {
        QWidget* b = w.Find<QWidget>(buttons[i][0]);
        ASSERT_NE(b, nullptr) << buttons[i][0];
        EXPECT_EQ(b->geometry(), QRect(5, 10 + 34 * i, 30, 30)) << buttons[i][0];
        EXPECT_EQ(b->toolTip(), QString::fromLatin1(buttons[i][1]));
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    }
    // A solitaire game has no chat.
    EXPECT_FALSE(w.Find<QWidget>("OpenChatBtn")->isEnabled());
    // The tickers' intervals until the game sets them.
    QtScheduler fresh(w.game->dispatcher);
    EXPECT_EQ(fresh.Interval(Ticker::Campaign), 5);
    EXPECT_EQ(fresh.Interval(Ticker::Battle), 1000);
    EXPECT_EQ(fresh.Interval(Ticker::NetSync), 200);
    EXPECT_EQ(fresh.Interval(Ticker::NetWatch), 1000);
}

TEST(Window, TheFirstShowingOpensTheOrdersPhaseOnce) {
    WindowGame w;
    w.window->show();
    ASSERT_TRUE(RunUntil([&] { return w.game->vars.Phase == kPhaseOrders; }));
    EXPECT_EQ(w.Find<QLabel>("PhaseText")->text(), QStringLiteral("Orders Phase"));
    EXPECT_TRUE(w.Find<QWidget>("EndOrdersBtn")->isVisible());
    EXPECT_FALSE(w.Find<QWidget>("RequestOrdersBtn")->isVisible());
    w.window->hide();
    w.window->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.window->FirstShown());
    EXPECT_TRUE(w.window->HotspotsOn());
}

TEST(Window, TheDeploymentPhaseShowsEndOrdersAndThenTheToolbar) {
    WindowGame w(kFogEnemy, true);
    ASSERT_EQ(w.game->vars.DeploymentPhase, 1);
    AutoClick(w.window.get(), "TMsgDialog", "OKBtn", 2);
    w.window->show();
    ASSERT_TRUE(RunUntil([&] { return w.Find<QLabel>("PhaseText")->text() == "Deployment Phase"; }));
    EXPECT_TRUE(w.Find<QWidget>("EndOrdersBtn")->isVisible());
    EXPECT_FALSE(w.Find<QWidget>("FindCorpsBtn")->isVisible());
    EXPECT_FALSE(w.Find<QWidget>("RequestOrdersBtn")->isVisible());
    QTest::mouseClick(w.Find<QWidget>("EndOrdersBtn"), Qt::LeftButton);
    ASSERT_TRUE(RunUntil([&] { return w.game->vars.DeploymentPhase == 0; }));
    EXPECT_EQ(w.game->vars.Phase, kPhaseOrders);
    EXPECT_EQ(w.Find<QLabel>("MessageText")->text(), QStringLiteral("Deployment Phase Over"));
    EXPECT_TRUE(w.Find<QWidget>("FindCorpsBtn")->isVisible());
    EXPECT_TRUE(w.Find<QWidget>("EndOrdersBtn")->isVisible());
}

// What stands under a picture's name and is no picture file of a
// picture's size (a folder, a pipe, a sparse file of gigabytes) is never
// opened: the drawn pictures stand in, nothing waits on it, and each is
// named to the player.
TEST(Window, PictureNamesThatAreNoPictureFilesAreDrawnInstead) {
    TestApp();
    const testing::TestFolder dir;
    const std::filesystem::path root = dir.dir();
    const char* const folders[] = {art::kMapFile, art::kFrenchImagesFile, art::kSwordsFile};
    const char* const pipes[] = {art::kJumpMapFile, art::kPrussianImagesFile, art::kTownNamesIndexFile,
                                 art::kToolbarFile};
    const char* const huge[] = {art::kArrowsFile, art::kTownNamesFile, art::kPointersFile,
                                art::kSettingsBackFile};
    for (const char* f : folders) std::filesystem::create_directory(root / f);
    for (const char* f : pipes) ASSERT_EQ(::mkfifo((root / f).c_str(), 0644), 0) << f;
    for (const char* f : huge) {
        std::ofstream(root / f).put('B');
        std::filesystem::resize_file(root / f, std::uintmax_t{32} << 30);
    }
    auto g = MakeHeadlessGame();
    const Art art = LoadArt(*g, dir.path());
    // Each picture's file is named to the player once; the index of the
    // plates is no picture, and the plates' order stands in for it.
    std::vector<std::string> named;
    for (const std::string& r : art.refused) named.push_back(r.substr(0, r.find(' ', 12)));
    std::sort(named.begin(), named.end());
    std::vector<std::string> pictures;
    for (const char* f : folders) pictures.push_back(std::string("The picture ") + f);
    for (const char* f : pipes)
        if (std::string(f) != art::kTownNamesIndexFile) pictures.push_back(std::string("The picture ") + f);
    for (const char* f : huge) pictures.push_back(std::string("The picture ") + f);
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(named, pictures);
    EXPECT_FALSE(art.mapFromFile);
    EXPECT_FALSE(art.jumpFromFile);
    EXPECT_EQ(art.listsFromFile, 0);
    EXPECT_FALSE(art.map.isNull());
    EXPECT_TRUE(art.toolbar.empty());
    EXPECT_TRUE(art.settingsBack.isNull());
}

// A picture of the data folder that does not fit its use is told to the
// player in the window's message box once the window is on the screen, over
// the map the game drew in its place, and the game goes on with it.
TEST(Window, ARefusedPictureIsToldOverTheDrawnMapAndTheGameGoesOn) {
    TestApp();
    const std::filesystem::path art = testing::TestWorkSubDir("ui", "art");
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(Qt::darkGreen);
    ASSERT_TRUE(small.save(QString::fromStdString((art / art::kMapFile).string()), "BMP"));
    WindowGame w(kFogEnemy, false, QString::fromStdString(art.string()));
    ASSERT_TRUE(w.ready);
    Game& g = *w.game;
    const QImage drawn = DrawMapPicture(g);
    EXPECT_FALSE(w.window->art().mapFromFile);
    EXPECT_TRUE(w.window->art().map == drawn);

    QString shown;
    double drawnUnderTheBox = 0;
    WhenShown(w.window.get(), "TMsgDialog", [&](QWidget* box) {
        shown = box->findChild<QLabel*>(QStringLiteral("MsgTxt"))->text();
        // The share of the view's pixels that are the drawn map's (the
        // counters cover the rest).
        const QImage& view = w.window->BackBuffer();
        const int sx = (g.vars.ViewCol - 1) * 82, sy = (g.vars.ViewRow - 1) * 94;
        long same = 0;
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x)
                same += (view.pixel(x, y) & 0xFFFFFF) == (drawn.pixel(sx + x, sy + y) & 0xFFFFFF) ? 1 : 0;
        drawnUnderTheBox = static_cast<double>(same) / (view.width() * view.height());
        Press(box->findChild<QWidget*>(QStringLiteral("OKBtn")));
    });
    w.window->show();
    ASSERT_TRUE(RunUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown.toStdString(),
              "The picture map.bmp is 10 x 10 pixels, where 3594 x 3055 are needed: the game draws its own map.");
    EXPECT_GT(drawnUnderTheBox, 0.5);
    // The game goes on: its Orders Phase is open and its first order ends it.
    EXPECT_EQ(g.vars.Phase, kPhaseOrders);
    QTest::mouseClick(w.Find<QWidget>("EndOrdersBtn"), Qt::LeftButton);
    ASSERT_TRUE(RunUntil([&] { return g.vars.Phase != kPhaseOrders; }));
}

// The guest of a network game with "Free Deployment": while France deploys
// its End Orders is not there; its own turn opens the deployment with End
// Orders only, and End Orders then leads into its Orders Phase.
TEST(Window, TheGuestDeploysOnlyInItsOwnTurn) {
    WindowGame w(kFogEnemy, true);
    Game& g = *w.game;
    ASSERT_EQ(g.vars.DeploymentPhase, 1);
    g.header().Networked = 1;
    g.vars.IsHost = 0;
    g.vars.LocalSide = kPrussia;
    g.vars.OtherSide = kFrance;
    g.header().OrdersSide = kFrance;
    AutoClick(w.window.get(), "TMsgDialog", "OKBtn", 2);
    w.window->show();
    ASSERT_TRUE(RunUntil([&] { return w.window->FirstShown(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.Find<QWidget>("EndOrdersBtn")->isVisible());
    EXPECT_NE(w.Find<QLabel>("PhaseText")->text(), QStringLiteral("Deployment Phase"));
    EXPECT_FALSE(DeploymentOpen(g));

    g.header().OrdersSide = kPrussia;
    g.dispatcher.Post([&g] { BeginOrdersPhase(g); });
    ASSERT_TRUE(RunUntil([&] { return w.Find<QLabel>("PhaseText")->text() == "Deployment Phase"; }));
    EXPECT_TRUE(w.Find<QWidget>("EndOrdersBtn")->isVisible());
    EXPECT_FALSE(w.Find<QWidget>("FindCorpsBtn")->isVisible());
    QTest::mouseClick(w.Find<QWidget>("EndOrdersBtn"), Qt::LeftButton);
    ASSERT_TRUE(RunUntil([&] { return g.vars.DeploymentPhase == 0; }));
    EXPECT_EQ(g.vars.Phase, kPhaseOrders);
    EXPECT_FALSE(w.scheduler->TickerOn(Ticker::NetSync));   // no hand-over yet
    EXPECT_TRUE(w.Find<QWidget>("FindCorpsBtn")->isVisible());
    EXPECT_TRUE(w.Find<QWidget>("EndOrdersBtn")->isVisible());
}

TEST(Window, TheGamesPicturesComeFromTheDataFolder) {
    WindowGame w;
    const Art& art = w.window->art();
    EXPECT_TRUE(art.mapFromFile);
    EXPECT_TRUE(art.jumpFromFile);
    EXPECT_EQ(art.jumpOrigin, 3);
    EXPECT_EQ(art.listsFromFile, 5);
    EXPECT_EQ(art.List(PictureStrip::French).size(), 13u);
    EXPECT_EQ(art.List(PictureStrip::Prussian).size(), 19u);
    EXPECT_EQ(art.toolbar.size(), 15u);
    EXPECT_EQ(art.pointers.size(), 3u);
    // Each town's plate is its own: the strip keeps towns 1 and 88 swapped,
    // the window puts them back.
    QImage strip(QDir(QString::fromLatin1(kData)).filePath(QStringLiteral("TownNames.bmp")));
    ASSERT_FALSE(strip.isNull());
    auto stripPicture = [&](int p) {
        return strip.copy(p * 216, 0, 216, 58).convertToFormat(QImage::Format_ARGB32);
    };
    const auto& plates = art.List(PictureStrip::TownNames);
    ASSERT_EQ(plates.size(), 88u);
    auto opaque = [](const QImage& a, const QImage& b) {
        // Compare the painted pixels only (the key colour became see-through).
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
                if ((pb & 0xFFFFFF) == 0xFF00FF) continue;
                if ((pa & 0xFFFFFF) != (pb & 0xFFFFFF)) return false;
            }
        return true;
    };
    EXPECT_TRUE(opaque(plates[0].convertToFormat(QImage::Format_ARGB32), stripPicture(87)));
    EXPECT_TRUE(opaque(plates[87].convertToFormat(QImage::Format_ARGB32), stripPicture(0)));
    EXPECT_TRUE(opaque(plates[5].convertToFormat(QImage::Format_ARGB32), stripPicture(5)));
}

TEST(Window, KeysScrollTheMapButNotFromInsideADialog) {
    WindowGame w;
    w.window->show();
    ASSERT_TRUE(RunUntil([&] { return w.game->vars.Phase == kPhaseOrders; }));
    GameVars& v = w.game->vars;
    v.ViewCol = 9;
    v.ViewRow = 9;
    QTest::keyClick(w.window.get(), Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(v.ViewRow, 13);
    QTest::keyClick(w.window.get(), Qt::Key_End);
    QCoreApplication::processEvents();
    EXPECT_EQ(v.ViewCol, 21);
    // A key pressed while the message box is open stays the box's.
    bool sent = false;
    WhenShown(w.window.get(), "TMsgDialog", [&](QWidget* box) {
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Escape);
        sent = true;
        Press(box->findChild<QWidget*>(QStringLiteral("OKBtn")));
    });
    w.game->dispatcher.Post([&] { w.frontend.ShowGameMessage("A dispatch from the front"); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(sent);
    EXPECT_EQ(v.ViewRow, 13);
    EXPECT_EQ(w.window->ModalDepth(), 0);
}

TEST(Window, EscapeAsksAndClosesOnYes) {
    WindowGame w;
    w.window->show();
    ASSERT_TRUE(RunUntil([&] { return w.game->vars.Phase == kPhaseOrders; }));
    AutoClick(w.window.get(), "TQuestion", "NoBtn");
    QTest::keyClick(w.window.get(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.window->isVisible());
    QWidget* root = w.window.get();
    for (QTimer* t : root->findChildren<QTimer*>())
        if (t->parent() == root && !t->objectName().startsWith(QStringLiteral("Hotspot"))) t->stop();
    AutoClick(root, "TQuestion", "YesBtn");
    AutoClick(root, "TMsgDialog", "OKBtn");
    QTest::keyClick(root, Qt::Key_Escape);
    ASSERT_TRUE(RunUntil([&] { return !w.window->isVisible(); }));
    EXPECT_TRUE(w.window->Closing());
    EXPECT_FALSE(w.scheduler->TickerOn(Ticker::Campaign));
    EXPECT_EQ(+w.game->header().GameOver, 1);
}

TEST(Window, ACloseAskedInsideAHandlerRunsAfterIt) {
    WindowGame w;
    w.window->show();
    ASSERT_TRUE(RunUntil([&] { return w.game->vars.Phase == kPhaseOrders; }));
    bool visibleAfterClose = false;
    bool laterEventRan = false;
    w.game->dispatcher.Post([&] {
        w.window->close();
        QCoreApplication::processEvents();
        visibleAfterClose = w.window->isVisible();
        // An event queued by the same handler still runs: the close waits
        // until the game is idle.
        w.game->dispatcher.Post([&] { laterEventRan = true; });
    });
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_TRUE(laterEventRan);
    ASSERT_TRUE(RunUntil([&] { return !w.window->isVisible(); }));
    EXPECT_TRUE(w.window->Closing());
    EXPECT_FALSE(w.scheduler->TickerOn(Ticker::Campaign));
    // Nothing the player does reaches the game any more.
    bool posted = false;
    w.window->Post([&] { posted = true; });
    EXPECT_FALSE(posted);
}

TEST(Window, ARepaintInsideAnEventIsComposedOnceAtItsEndOrBeforeItWaits) {
    WindowGame w;
    w.window->show();
    ASSERT_TRUE(RunUntil([&] { return w.game->vars.Phase == kPhaseOrders && !w.game->dispatcher.InHandler(); }));
    auto* bar = w.Find<QProgressBar>("ProgressBar");
    ASSERT_NE(bar, nullptr);
    // Outside an event the map is composed at once.
    long n = w.window->Repaints();
    w.window->Repaint();
    EXPECT_EQ(w.window->Repaints(), n + 1);

    // A movement tick's way: a repaint, the bar set once a division with the
    // window's events let run between, a second repaint.  The map is
    // composed once and the bar set once, as the event ends.
    long inside = -1;
    int barInside = -1;
    const int barBefore = bar->value();
    n = w.window->Repaints();
    w.game->dispatcher.Post([&] {
        w.window->Repaint();
        for (int a = 1; a <= kDivisions; ++a) {
            w.window->SetProgress(200 + a);
            QCoreApplication::processEvents();
        }
        w.window->Repaint();
        QCoreApplication::processEvents();
        inside = w.window->Repaints();
        barInside = bar->value();
    });
    EXPECT_EQ(inside, n);
    EXPECT_EQ(barInside, barBefore);
    EXPECT_EQ(w.window->Repaints(), n + 1);
    EXPECT_EQ(bar->value(), 200 + kDivisions);

    // A pause shows the map as it stands: each step of a scroll is composed.
    n = w.window->Repaints();
    w.game->dispatcher.Post([&] {
        for (int step = 0; step < 3; ++step) {
            w.window->Repaint();
            w.frontend.Pause(1);
        }
        inside = w.window->Repaints();
    });
    EXPECT_EQ(inside, n + 3);
    EXPECT_EQ(w.window->Repaints(), n + 3);

    // A dialog opened inside the event stands over the map as it is now.
    n = w.window->Repaints();
    long underTheBox = -1;
    WhenShown(w.window.get(), "TMsgDialog", [&](QWidget* box) {
        underTheBox = w.window->Repaints();
        Press(box->findChild<QWidget*>(QStringLiteral("OKBtn")));
    });
    w.game->dispatcher.Post([&] {
        w.window->Repaint();
        w.window->ShowGameMessage("A message");
    });
    EXPECT_EQ(underTheBox, n + 1);
    EXPECT_EQ(w.window->Repaints(), n + 1);
}

TEST(Window, AFailedGameEventIsShownAndTheGameGoesOn) {
    WindowGame w;
    w.window->show();
    ASSERT_TRUE(RunUntil([&] { return w.game->vars.Phase == kPhaseOrders; }));
    QString shown;
    WhenShown(w.window.get(), "TMsgDialog", [&](QWidget* box) {
        shown = box->findChild<QLabel*>(QStringLiteral("MsgTxt"))->text();
        Press(box->findChild<QWidget*>(QStringLiteral("OKBtn")));
    });
    bool next = false;
    w.game->dispatcher.Post([&] { (void)division(*w.game, 0); });
    w.game->dispatcher.Post([&] { next = true; });
    EXPECT_TRUE(shown.contains(QStringLiteral("division")));
    EXPECT_TRUE(next);
}

TEST(Window, AFindButtonAsksItsChooserAndBringsTheMapToTheFormation) {
    WindowGame w;
    w.window->show();
    ASSERT_TRUE(RunUntil([&] { return w.game->vars.Phase == kPhaseOrders; }));
    Game& g = *w.game;
    // The chooser of a later part: it picks corps 1 and answers its hex.
    int askedKind = -1;
    const int x = corps(g, 1).X, y = corps(g, 1).Y;
    w.window->BindFormationFinder([&](FindFormationKind kind) -> std::optional<Hex> {
        askedKind = kind;
        if (kind != kFindCorps) return std::nullopt;
        g.vars.SelectedCorps = 1;
        return Hex{x, y};
    });
    g.vars.ViewCol = 1;
    g.vars.ViewRow = 1;
    QTest::mouseClick(w.Find<QWidget>("FindCorpsBtn"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(askedKind, 3);
    EXPECT_EQ(g.vars.ClickHexX, x);
    EXPECT_EQ(g.vars.ClickHexY, y);
    EXPECT_TRUE(HexOnScreen(g, x, y));
    // A chooser that found nothing moves nothing.
    g.vars.ClickHexX = 0;
    QTest::mouseClick(w.Find<QWidget>("FindDvnBtn"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(askedKind, kFindDivisions);
    EXPECT_EQ(g.vars.ClickHexX, 0);
}

TEST(Window, TheMessageBoxWaitsForOkAndTheAnnouncementClosesItself) {
    WindowGame w;
    w.window->show();
    QString shown;
    WhenShown(w.window.get(), "TMsgDialog", [&](QWidget* box) {
        EXPECT_EQ(box->pos(), QPoint(2, 59));
        EXPECT_EQ(box->size(), QSize(313, 170));
        shown = box->findChild<QLabel*>(QStringLiteral("MsgTxt"))->text();
        EXPECT_FALSE(w.window->HotspotsOn());
        Press(box->findChild<QWidget*>(QStringLiteral("OKBtn")));
    });
    w.window->ShowGameMessage("W\xfcrzburg is taken");
    EXPECT_EQ(shown, QString::fromUtf8("Würzburg is taken"));
    EXPECT_TRUE(w.window->HotspotsOn());

    // The announcement: two ticks of its own timer, on a virtual clock that
    // moves 1 ms at each turn of the box's loop; the box closes at 60 ms.
    controls::VirtualClock clock;
    w.window->tickSources = [&clock] { return clock.MakeSource(); };
    w.window->announcementTickMs = 30;
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        auto* box = dynamic_cast<FramePanel*>(w.Find<QWidget>("TMessLost"));
        if (!box || !box->isVisible()) return;
        if (clock.Now() >= 1000) {
            ADD_FAILURE() << "the announcement never closed";
            box->Finish(0);
            return;
        }
        clock.Advance(1);
    });
    step.start(0);
    w.window->ShowAnnouncement("Weather is Fine");
    step.stop();
    EXPECT_EQ(clock.Now(), 60);
    EXPECT_EQ(w.window->ModalDepth(), 0);
}

TEST(Window, TheAnnouncementClosesOnItsSecondTick) {
    u16 counter = 0;
    EXPECT_FALSE(AnnouncementTick(counter));
    EXPECT_EQ(counter, 2);
    EXPECT_TRUE(AnnouncementTick(counter));
    u16 odd = 9;
    EXPECT_FALSE(AnnouncementTick(odd));   // out of range: back to 1, then 2
    EXPECT_EQ(odd, 2);
    u16 zero = 0, three = 3;
    EXPECT_TRUE(AnnouncementTick(three));   // 3 is in range: 4 closes
    EXPECT_EQ(three, 4);
    EXPECT_FALSE(AnnouncementTick(zero));
}

TEST(Window, TheBackdropBlacksOutEveryOtherPixel) {
    TestApp();
    QImage map(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) map.setPixel(x, y, qRgb(10 + x, 20 + y, 200));
    const QImage dim = DimmedCopy(map, 31, 17);
    ASSERT_EQ(dim.size(), QSize(31, 17));
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 31; ++x) {
            if ((x + y) % 2 == 1)
                EXPECT_EQ(dim.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
            else
                EXPECT_EQ(dim.pixel(x, y), map.pixel(x, y)) << x << "," << y;
        }
    // From under a dialog placed further in: the checkerboard is the copy's.
    const QImage under = DimmedCopy(map, 8, 6, 5, 3);
    EXPECT_EQ(under.pixel(0, 0), map.pixel(5, 3));
    EXPECT_EQ(under.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(under.pixel(1, 1), map.pixel(6, 4));
}

// The four screen-edge hotspots stand on the window's frame: 8 pixels deep
// within it, reaching past each outer edge; the top strip 969 long, the side
// strips 652, the bottom 1021, each measured edge to edge; they follow the
// window when it moves.
TEST(Window, TheEdgeHotspotsStandOnTheWindowsFrame) {
    WindowGame w;
    w.window->show();
    ASSERT_TRUE(RunUntil([&] { return w.game->vars.Phase == kPhaseOrders && w.window->HotspotsOn(); }));
    for (const QPoint at : {QPoint(120, 45), QPoint(0, 0)}) {
        w.window->move(at);
        QCoreApplication::processEvents();
        const QRect f = w.window->frameGeometry();
        const int x = f.x(), y = f.y(), r = f.x() + f.width(), b = f.y() + f.height();
        const controls::EdgeRect want[4] = {
            {x - 2, y - 2, x + 967, y + 8},        // top
            {x - 2, y - 2, x + 8, y + 650},        // left
            {x - 2, b - 8, x + 1019, b + 1},       // bottom
            {r - 8, y - 2, r + 1, y + 650},        // right
        };
        for (int e = 0; e < 4; ++e) {
            const controls::EdgeRect got = w.window->HotspotRect(e);
            EXPECT_EQ(got, want[e]) << "edge " << e << " at " << at.x() << "," << at.y() << ": " << got.left
                                    << " " << got.top << " " << got.right << " " << got.bottom;
            EXPECT_EQ(got.right - got.left, e == 0 ? 969 : e == 2 ? 1021 : e == 1 ? 10 : 9) << e;
            EXPECT_EQ(got.bottom - got.top, e == 1 || e == 3 ? 652 : e == 0 ? 10 : 9) << e;
        }
    }
}

// The dimmed copy under a framed dialog is the map under the dialog: the
// dialog stands at (x, y) of the window, the map view at (0, 38).
TEST(Window, TheBackdropIsTheMapUnderTheDialog) {
    WindowGame w;
    w.window->show();
    ASSERT_TRUE(RunUntil([&] { return w.game->vars.Phase == kPhaseOrders && !w.game->dispatcher.InHandler(); }));
    w.window->Repaint();
    const QImage map = w.window->BackBuffer().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(map.isNull());
    for (const DialogForm id : {DialogForm::TFindFormation, DialogForm::TSupplyStatus}) {
        const DialogFrame* frame = &FrameOf(id);
        const char* form = frame->name;
        int x, y;
        DialogPosition(*frame, x, y);
        QImage back;
        auto* panel = new FramePanel;
        panel->setObjectName(QString::fromLatin1(form));
        panel->resize(frame->backWidth, frame->backHeight);
        auto* label = new QLabel(panel);
        label->setObjectName(QStringLiteral("Back"));
        panel->SetBackdrop(label);
        QTimer::singleShot(0, panel, [panel, label, &back] {
            back = label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
            panel->Finish(1);
        });
        ASSERT_EQ(w.window->RunFramedDialog(id, panel), 1) << form;
        ASSERT_EQ(back.size(), QSize(frame->backWidth, frame->backHeight)) << form;
        // Counted against the map at the dialog's place and one row or
        // column off it, the map's own pixels only where the copy is lit.
        const auto differing = [&](int dx, int dy) {
            long n = 0;
            for (int j = 0; j < back.height(); ++j)
                for (int i = (j % 2 == 0) ? 0 : 1; i < back.width(); i += 2) {
                    const int mx = x + dx + i, my = y - 38 + dy + j;
                    if (mx < 0 || my < 0 || mx >= map.width() || my >= map.height()) continue;
                    n += back.pixel(i, j) != map.pixel(mx, my);
                }
            return n;
        };
        EXPECT_EQ(differing(0, 0), 0) << form;
        EXPECT_GT(differing(0, 1), 0) << form;
        EXPECT_GT(differing(0, -1), 0) << form;
        EXPECT_GT(differing(1, 0) + differing(-1, 0), 0) << form;
        // Every other pixel is black, the first of the copy lit.
        EXPECT_EQ(back.pixel(1, 0), qRgb(0, 0, 0)) << form;
        EXPECT_EQ(back.pixel(0, 1), qRgb(0, 0, 0)) << form;
    }
}

TEST(Window, OnePlacementForTheFrameTableOfTheDialogs) {
    int n = 0;
    const DialogFrame* frames = DialogFrames(n);
    ASSERT_GE(n, 11);
    // Every form has its frame, found by its id.
    ASSERT_EQ(n, kDialogFormCount);
    for (int i = 0; i < kDialogFormCount; ++i) EXPECT_EQ(FrameOf(static_cast<DialogForm>(i)).form, frames[i].form);
    EXPECT_STREQ(FrameOf(DialogForm::TCorpsHQDlgDivision).name, "TCorpsHQDlg.Division");
    EXPECT_EQ(FrameOf(DialogForm::TCorpsHQDlgDivision).scrolling, EdgeScrollRule::Unchanged);
    EXPECT_EQ(FrameOf(DialogForm::TCorpsHQDlg).scrolling, EdgeScrollRule::SwitchedOff);
    int x, y;
    DialogPosition(FrameOf(DialogForm::TSupplyStatus), x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 59);
    EXPECT_EQ(FrameOf(DialogForm::TSupplyStatus).backWidth, 668);
    DialogPosition(FrameOf(DialogForm::TReadReportsForm), x, y);
    EXPECT_EQ(x, 228);
    EXPECT_FALSE(FrameOf(DialogForm::TReadReportsForm).backdrop);
    (void)frames;
    // A registered dialog opens over the dimmed map, placed by its frame.
    WindowGame w;
    w.window->show();
    w.window->Repaint();
    QPoint shownAt(-1, -1);
    QSize backSize;
    w.window->BindDialog(WindowDialog::GameSettings, [&] {
        auto* panel = new FramePanel;
        panel->setObjectName(QStringLiteral("TFindFormation"));
        panel->resize(397, 284);
        auto* back = new QLabel(panel);
        back->setObjectName(QStringLiteral("Back"));
        panel->SetBackdrop(back);
        WhenShown(w.window.get(), "TFindFormation", [&shownAt, &backSize, panel, back](QWidget*) {
            shownAt = panel->pos();
            backSize = back->pixmap().size();
            panel->Finish(1007);
        });
        return w.window->RunFramedDialog(DialogForm::TFindFormation, panel);
    });
    EXPECT_EQ(w.window->RunDialog(WindowDialog::GameSettings), 1007);
    EXPECT_EQ(shownAt, QPoint(2, 59));
    EXPECT_EQ(backSize, QSize(397, 284));
    // A dialog nothing has bound is a fault, not a dead button.
    EXPECT_THROW(w.window->RunDialog(WindowDialog::ListDepots), std::logic_error);
}

// The tickers on a virtual clock: time passes only when the test says so.
struct VirtualTickers {
    VirtualTickers() : s(d, nullptr, [this] { return clock.MakeSource(); }) { TestApp(); }
    controls::VirtualClock clock;
    Dispatcher d;
    QtScheduler s;
};

TEST(QtTickers, ALongHandlerGetsOneTickAndAThrowIsReported) {
    VirtualTickers v;
    QtScheduler& s = v.s;
    std::vector<std::int64_t> at;
    std::vector<std::string> errors;
    s.onError = [&](const std::string& e) { errors.push_back(e); };
    s.SetInterval(Ticker::Campaign, 2);
    s.SetHandler(Ticker::Campaign, [&] {
        at.push_back(v.clock.Now());
        v.clock.Spend(10);   // the tick's work takes 10 ms
        if (at.size() == 2) throw std::runtime_error("a broken tick");
        if (at.size() >= 4) s.SetTicker(Ticker::Campaign, false);
    });
    // A long handler of something else: the ticker's timeout meanwhile
    // posts one tick, which runs after it.
    v.d.Post([&] {
        s.SetTicker(Ticker::Campaign, true);
        v.clock.Advance(60);
        EXPECT_TRUE(at.empty());
        EXPECT_EQ(s.Posted(Ticker::Campaign), 1);
        EXPECT_FALSE(s.Waiting(Ticker::Campaign));
    });
    // It ran at 60, as the long handler ended; each later tick comes an
    // interval after the handler before it returned (10 ms of work + 2).
    EXPECT_EQ(at, (std::vector<std::int64_t>{60}));
    v.clock.Advance(1000);
    EXPECT_EQ(at, (std::vector<std::int64_t>{60, 72, 84, 96}));
    EXPECT_EQ(errors, std::vector<std::string>{"a broken tick"});
    // Switched off inside its handler: no more ticks, nothing waits.
    EXPECT_EQ(s.Posted(Ticker::Campaign), 4);
    EXPECT_FALSE(s.Waiting(Ticker::Campaign));
    EXPECT_FALSE(s.TickerOn(Ticker::Campaign));
}

TEST(QtTickers, AHandlerSwitchingItselfOffAndOnIsReArmedAfterItReturns) {
    VirtualTickers v;
    QtScheduler& s = v.s;
    std::vector<std::int64_t> at;
    int nested = 0;
    bool inside = false;
    s.SetInterval(Ticker::Battle, 1);
    s.SetHandler(Ticker::Battle, [&] {
        if (inside) ++nested;
        inside = true;
        at.push_back(v.clock.Now());
        s.SetTicker(Ticker::Battle, false);
        s.SetTicker(Ticker::Battle, true);
        EXPECT_FALSE(s.Waiting(Ticker::Battle));
        v.clock.Advance(5);   // a pause inside the handler: time runs, no tick comes
        inside = false;
        if (at.size() == 5) s.SetTicker(Ticker::Battle, false);
    });
    s.SetTicker(Ticker::Battle, true);
    EXPECT_TRUE(s.Waiting(Ticker::Battle));
    v.clock.Advance(100);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(at, (std::vector<std::int64_t>{1, 7, 13, 19, 25}));
    EXPECT_FALSE(s.Waiting(Ticker::Battle));
}

// A ticker switched on while its wait is under way keeps that wait; one
// switched on while its tick waits in the queue posts no second tick; a
// new interval counts from the next wait.
TEST(QtTickers, OneWaitAndOneQueuedTickAtATime) {
    VirtualTickers v;
    QtScheduler& s = v.s;
    std::vector<std::int64_t> at;
    s.SetInterval(Ticker::NetSync, 10);
    s.SetHandler(Ticker::NetSync, [&] { at.push_back(v.clock.Now()); });
    s.SetTicker(Ticker::NetSync, true);
    v.clock.Advance(6);
    s.SetTicker(Ticker::NetSync, true);
    s.SetInterval(Ticker::NetSync, 3);
    v.clock.Advance(4);
    EXPECT_EQ(at, (std::vector<std::int64_t>{10}));
    v.clock.Advance(3);
    EXPECT_EQ(at, (std::vector<std::int64_t>{10, 13}));
    v.d.Post([&] {
        v.clock.Advance(50);
        s.SetTicker(Ticker::NetSync, true);
        v.clock.Advance(50);
        EXPECT_EQ(s.Posted(Ticker::NetSync), 3);
    });
    EXPECT_EQ(at, (std::vector<std::int64_t>{10, 13, 113}));
    s.SetTicker(Ticker::NetSync, false);
    v.clock.Advance(50);
    EXPECT_EQ(s.Posted(Ticker::NetSync), 3);
    // A tick queued and then switched off does not run.
    s.SetTicker(Ticker::NetSync, true);
    v.d.Post([&] {
        v.clock.Advance(3);
        s.SetTicker(Ticker::NetSync, false);
    });
    EXPECT_EQ(s.Posted(Ticker::NetSync), 4);
    EXPECT_EQ(at.size(), 3u);
    s.StopAll();
    s.SetTicker(Ticker::NetSync, true);
    v.clock.Advance(50);
    EXPECT_FALSE(s.TickerOn(Ticker::NetSync));
    EXPECT_EQ(s.Posted(Ticker::NetSync), 4);
}

TEST(StartUpWindow, TheViewMirrorsTheModel) {
    TestApp();
    auto game = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(kData));
    Game& g = *game;
    StartUpDialog m(g);
    m.BoxEnabled[kRussianBox] = m.BoxEnabled[kLestocqBox] = false;
    m.BoxEnabled[kExtendBox] = m.BoxEnabled[kDeployBox] = false;
    StartUpWindow w(g, m);
    w.show();
    auto radio = [&](const char* n) { return w.findChild<QRadioButton*>(QString::fromLatin1(n)); };
    auto box = [&](const char* n) { return w.findChild<QCheckBox*>(QString::fromLatin1(n)); };
    EXPECT_EQ(w.size(), QSize(812, 596));
    // Nothing is chosen when the dialog opens.
    for (const char* n : {"ScenBtn1", "ScenBtn2", "ScenBtn3", "ScenBtn4", "ScenBtn6", "SetSideBtn1",
                          "SetSideBtn2", "SetSideBtn3", "SetSideBtn4", "SetFrenchFogBtn1",
                          "SetFrenchFogBtn2", "SetFrenchFogBtn3"}) {
        ASSERT_NE(radio(n), nullptr) << n;
        EXPECT_FALSE(radio(n)->isChecked()) << n;
    }
    // "Commence" does nothing yet.
    Press(w.findChild<QWidget*>(QStringLiteral("NextScenBtn")));
    EXPECT_FALSE(m.Closed);

    QTest::mouseClick(radio("ScenBtn2"), Qt::LeftButton);
    EXPECT_EQ(m.ScenarioChoice, kChoice1806);
    EXPECT_TRUE(radio("ScenBtn2")->isChecked());
    EXPECT_EQ(g.header().ScenarioName.Str(), "1806");
    for (int b = 0; b < kOptionBoxes; ++b) {
        const char* names[kOptionBoxes] = {"SetRussianBox", "SetPruBetterBox", "SetPruDelayBox",
                                           "SetLestocqBox", "SetDeployBox", "SetExtendBox"};
        EXPECT_EQ(box(names[b])->isEnabled(), m.BoxEnabled[b]) << names[b];
    }
    // A click on the checked radio loads nothing again.
    g.header().AITurn = 7;
    QTest::mouseClick(radio("ScenBtn2"), Qt::LeftButton);
    EXPECT_EQ(+g.header().AITurn, 7);
    EXPECT_TRUE(radio("ScenBtn2")->isChecked());

    QTest::mouseClick(radio("SetFrenchFogBtn2"), Qt::LeftButton);   // "Enemy"
    EXPECT_EQ(m.FrenchFog, kFogEnemy);
    EXPECT_EQ(m.PrussianFogButton, 0);
    QTest::mouseClick(radio("SetPrussianFogBtn3"), Qt::LeftButton);   // "Full"
    EXPECT_EQ(m.PrussianFog, kFogFull);
    EXPECT_TRUE(radio("SetPrussianFogBtn3")->isChecked());
    EXPECT_FALSE(radio("SetFrenchFogBtn3")->isChecked());
    QTest::mouseClick(radio("SetSideBtn3"), Qt::LeftButton);
    EXPECT_EQ(m.GameType, kSolitairePrussia);
    QTest::mouseClick(radio("SetSideBtn4"), Qt::LeftButton);
    EXPECT_EQ(m.GameType, kSolitaireFrance);
    EXPECT_FALSE(radio("SetSideBtn3")->isChecked());

    // An enabled box takes its tick; a disabled one does not.
    QCheckBox* better = box("SetPruBetterBox");
    if (better->isEnabled()) {
        QTest::mouseClick(better, Qt::LeftButton);
        EXPECT_TRUE(m.BoxTicked[kPruBetterBox]);
    }
    // "Continue a saved game" disables all six boxes and unticks none.
    QTest::mouseClick(radio("ScenBtn6"), Qt::LeftButton);
    EXPECT_EQ(m.ScenarioChoice, kChoiceSavedGame);
    for (QCheckBox* b : w.findChildren<QCheckBox*>()) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(radio("ScenBtn6")->isChecked());
    EXPECT_FALSE(radio("ScenBtn2")->isChecked());

    // Esc does not close the dialog; "Commence" does.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    Press(w.findChild<QWidget*>(QStringLiteral("NextScenBtn")));
    EXPECT_TRUE(m.Closed);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.ClosedByPlayer());
}

TEST(StartUpWindow, ClosingItEndsTheStartUp) {
    TestApp();
    auto game = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(kData));
    StartUpDialog m(*game);
    StartUpWindow w(*game, m);
    // Closed from inside its own loop, once it is up.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &w, [&] {
        if (!w.isVisible()) return;
        look.stop();
        w.close();
    });
    look.start(0);
    EXPECT_FALSE(w.Run());
    EXPECT_TRUE(w.ClosedByPlayer());
}

TEST(WindowCampaign, SolitaireTwoDaysThroughTheWindowThenTheVictoryScreen) {
    WindowGame w(kFogMinimal);
    ASSERT_TRUE(w.ready);
    Game& g = *w.game;
    w.scheduler->SetInterval(Ticker::Campaign, 1);
    w.scheduler->SetInterval(Ticker::Battle, 1);
    long repaintsAtTick = 0, ticksSeen = 0;
    bool combatSeen = false;
    // Every box the rules open is answered at once.
    AutoClick(w.window.get(), "TMsgDialog", "OKBtn", 2);
    AutoClick(w.window.get(), "TQuestion", "NoBtn", 2);
    w.window->show();
    ASSERT_TRUE(RunUntil([&] { return g.vars.Phase == kPhaseOrders; }));
    const int startDay = g.header().DayCount;
    QWidget* endOrders = w.Find<QWidget>("EndOrdersBtn");
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (g.vars.Phase == kPhaseCombat) combatSeen = true;
    });
    watch.start(1);
    int ordersPhases = 0;
    while (g.header().DayCount < startDay + 2 && !g.header().GameOver) {
        ASSERT_TRUE(RunUntil([&] { return g.vars.Phase == kPhaseOrders && !g.dispatcher.InHandler(); },
                             60000))
            << "no Orders Phase came";
        ASSERT_TRUE(endOrders->isVisible());
        ++ordersPhases;
        const long before = w.scheduler->Posted(Ticker::Campaign);
        const long repaintsBefore = w.window->Repaints();
        QTest::mouseClick(endOrders, Qt::LeftButton);
        ASSERT_TRUE(RunUntil([&] { return g.vars.Phase != kPhaseOrders || g.header().GameOver; }, 60000));
        ASSERT_TRUE(RunUntil([&] {
            return g.vars.Phase == kPhaseOrders || g.header().GameOver;
        }, 120000));
        const long ticks = w.scheduler->Posted(Ticker::Campaign) - before;
        ticksSeen += ticks;
        // The map is composed again at every tick (and more).
        repaintsAtTick += w.window->Repaints() - repaintsBefore;
        EXPECT_GE(w.window->Repaints() - repaintsBefore, ticks);
        ASSERT_LE(ordersPhases, 6);
    }
    EXPECT_GE(+g.header().DayCount, startDay + 2);
    EXPECT_GE(ticksSeen, 2 * 27);
    EXPECT_GE(repaintsAtTick, ticksSeen);
    // The map shows the last state: the back buffer was composed.
    EXPECT_FALSE(w.window->BackBuffer().isNull());
    // Battles were fought: the battle ticker ran the Combat Phase.
    EXPECT_TRUE(combatSeen);
    EXPECT_GT(w.scheduler->Posted(Ticker::Battle), 0);

    // The victory screen from the toolbar, over the dimmed map.
    QString verdict;
    WhenShown(w.window.get(), "TVictoryScreenForm", [&](QWidget* v) {
        EXPECT_EQ(v->size(), QSize(591, 428));
        verdict = v->findChild<QLabel*>(QStringLiteral("VictoryText19"))->text();
        auto* ends = v->findChild<controls::TLabel3D*>(QStringLiteral("VictoryText1"));
        EXPECT_NE(ends, nullptr);
        if (ends) {
            EXPECT_TRUE(ends->Caption().startsWith(QStringLiteral("Scenario ends : ")));
            EXPECT_EQ(ends->pos(), QPoint(10, 2));
        }
        EXPECT_EQ(v->findChild<QProgressBar*>(QStringLiteral("VictoryGauge"))->minimum(), -250);
        Press(v->findChild<QWidget*>(QStringLiteral("OKBtn")));
    });
    QTest::mouseClick(w.Find<QWidget>("VictoryReportBtn"), Qt::LeftButton);
    ASSERT_TRUE(RunUntil([&] { return !verdict.isEmpty(); }));
    EXPECT_EQ(verdict, QStringLiteral("The campaign is still in doubt"));
    EXPECT_EQ(w.window->ModalDepth(), 0);
}

}  // namespace
}  // namespace korvanne

// The font library keeps a cache for the life of the program; the leak
// checker of the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
