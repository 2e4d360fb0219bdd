// The panes, the order dialog and the reports viewer on the window,
// offscreen: their components by name, the clicks through the dispatcher,
// the dialog's ways of closing, a double click in the viewer, and a first
// day of "1806" in which every French corps gets its order through the
// panes and the order dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "engine/clock.h"
#include "engine/filestore.h"
#include "engine/files.h"
#include "engine/headless_game.h"
#include "engine/hex.h"
#include "engine/valid.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "operations/couriers.h"
#include "rules/install_all.h"
#include "tests/ui/qt_support.h"
#include "ui/main_window.h"
#include "operations/map_orders.h"
#include "ui/map_input.h"
#include "ui/panes_view.h"
#include "ui/qt_frontend.h"
#include "ui/qt_scheduler.h"
#include "controls/buttons.h"
#include "controls/label3d.h"
#include "ui/text_effects.h"

namespace korvanne {
namespace {

using testing::AutoClick;
using testing::RunUntil;
using testing::TestApp;
using testing::ContrastRatio;

const char* const kData = KORVANNE_DATA_DIR;

// "1806", France played here against the computer, with the panes on the
// window.
struct PanesGame {
    explicit PanesGame(int fog = kFogEnemy, bool deploy = false) : frontend(QString::fromLatin1(kData)) {
        TestApp();
        store = std::make_unique<LayeredFileStore>(kData, work.path().toStdString());
        game = std::make_unique<Game>();
        Game& g = *game;
        scheduler = std::make_unique<QtScheduler>(g.dispatcher);
        AttachServices(g, GameServices{frontend, *scheduler, *store, nullptr});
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
        window = std::make_unique<KorvanneWindow>(g, frontend, *scheduler, QString::fromLatin1(kData));
        frontend.SetWindow(window.get());
        window->announcementTickMs = 5;
        panes = new PanesView(*window);
    }
    ~PanesGame() {
        if (window) window->close();
        frontend.SetWindow(nullptr);
        window.reset();
    }
    template <typename T>
    T* Find(const char* name) {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    void Click(const char* name) {
        QWidget* b = Find<QWidget>(name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isVisible()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Runs until the dispatcher has nothing left to do.
    // A handler still running after 5 s fails the test.
    void Settle() {
        EXPECT_TRUE(RunUntil([&] { return !game->dispatcher.InHandler(); })) << "a handler never returned";
        QCoreApplication::processEvents();
        EXPECT_TRUE(RunUntil([&] { return !game->dispatcher.InHandler(); })) << "a handler never returned";
    }
    // Opens the pane of a corps as the map's selection does.
    void SelectCorps(int k) {
        window->Post([this, k] {
            GameVars& v = game->vars;
            v.ArmySelected = 0;
            v.DivisionSelected = 0;
            v.CorpsSelected = 1;
            v.SelectedCorps = static_cast<u16>(k);
            v.CanGiveOrders = 1;
            window->display().PaneMode = BottomPanelMode::Corps;
            window->ShowPane(BottomPanelMode::Corps);
        });
        Settle();
    }
    bool StartOrders() {
        window->show();
        return RunUntil([&] { return game->vars.Phase == kPhaseOrders && !game->dispatcher.InHandler(); },
                        20000);
    }
    int FirstFrenchCorps() {
        for (int k = 1; k <= kCorps; ++k) {
            const TCorpsRec& c = corps(*game, k);
            if (c.Active && c.Side == kFrance && c.ArrivalCountdown == 0 && ValidArmy(c.Army)) return k;
        }
        return 0;
    }
    // Clicks the named button of the order dialog once it shows (a timer
    // that polls from inside the dialog's modal loop).
    void AnswerOrderDialog(const char* button) {
        auto* t = new QTimer(window.get());
        QObject::connect(t, &QTimer::timeout, window.get(), [this, t, button] {
            QWidget* form = Find<QWidget>("TCorpsHQDlg");
            if (!form || !form->isVisible()) return;
            t->stop();
            t->deleteLater();
            testing::GuardAnswered(form, "TCorpsHQDlg");
            dialogTexts.clear();
            for (const char* n : {"Text1", "Text3", "Text5", "Text7", "Text8"})
                if (auto* l = form->findChild<QLabel*>(QString::fromLatin1(n))) dialogTexts.push_back(l->text().toStdString());
            // Over the dimmed map the teal texts stay readable by their navy shadow.
            unshadowedTexts = 0;
            for (int i = 1; i <= 8; ++i) {
                auto* l = form->findChild<EffectLabel*>(QStringLiteral("Text%1").arg(i));
                if (!l || EffectLabel::kShadow != QColor(0, 0, 128) || !l->Fits()) ++unshadowedTexts;
            }
            if (std::string(button) == "Esc")
                QTest::keyClick(form, Qt::Key_Escape);
            else if (QWidget* b = form->findChild<QWidget*>(QString::fromLatin1(button)))
                QTest::mouseClick(b, Qt::LeftButton);
        });
        t->start(2);
    }

    testing::TestFolder work;
    QtFrontend frontend;
    std::unique_ptr<LayeredFileStore> store;
    std::unique_ptr<Game> game;
    std::unique_ptr<QtScheduler> scheduler;
    std::unique_ptr<KorvanneWindow> window;
    PanesView* panes = nullptr;
    bool ready = false;
    std::vector<std::string> dialogTexts;
    int unshadowedTexts = -1;
};

int ActiveMessengersOf(const Game& g, int s) {
    int n = 0;
    for (int m = 1; m <= kMessengers; ++m)
        if (messenger(g, m).Active && messenger(g, m).Side == s) ++n;
    return n;
}

TEST(PanesView, EveryComponentIsTheOneWidgetOfItsNameAndShowsItsItem) {
    // Each component of the model reaches the one widget that bears its
    // name: a label written in the model shows in it, a row hidden in the
    // model hides it.
    PanesGame w;
    ASSERT_TRUE(w.ready);
    Panes& model = w.panes->model();
    for (int i = 0; i < kPaneIdCount; ++i) {
        const auto id = static_cast<PaneId>(i);
        // The battle panel's label belongs to the game's dialogs (none here).
        if (id == PaneId::BtlTypeLbl) continue;
        const QString name = QString::fromLatin1(PaneName(id));
        const auto found = w.window->findChildren<QWidget*>(name);
        ASSERT_EQ(found.size(), 1) << PaneName(id);
        QWidget* widget = found.front();
        model.item(id).shown = false;
        if (qobject_cast<controls::TLabel3D*>(widget)) model.item(id).text = PaneName(id);
        w.panes->Refresh();
        EXPECT_TRUE(widget->isHidden()) << PaneName(id);
        if (auto* l = qobject_cast<controls::TLabel3D*>(widget)) {
            EXPECT_EQ(l->Caption(), name);
        }
        model.item(id).shown = true;
        w.panes->Refresh();
        EXPECT_FALSE(widget->isHidden()) << PaneName(id);
    }
}

TEST(PanesView, EveryPaneAndRowInItsPlaceAndNoButtonTakesTheKeyboard) {
    PanesGame w;
    ASSERT_TRUE(w.ready);
    QWidget* bottom = w.Find<QWidget>("BottomPanel");
    ASSERT_NE(bottom, nullptr);
    for (const char* p : {"AHQPanel", "CHQPanel", "BrigadePanel", "DisplayPanel"}) {
        QWidget* pane = w.Find<QWidget>(p);
        ASSERT_NE(pane, nullptr) << p;
        EXPECT_EQ(pane->parentWidget(), bottom);
        EXPECT_EQ(pane->geometry(), QRect(1, 1, 889, 92)) << p;
    }
    const struct {
        const char* name;
        const char* parent;
        QRect r;
    } places[] = {
        {"ArmyBtnPanel", "AHQPanel", QRect(6, 52, 873, 31)},
        {"AHQSetLOCBtn", "ArmyBtnPanel", QRect(550, 4, 171, 21)},
        {"CorpsBtnPanel", "CHQPanel", QRect(6, 54, 877, 31)},
        {"CHQSendOrdersBtn", "CorpsBtnPanel", QRect(784, 4, 89, 21)},
        {"PriorityTrack", "CorpsBtnPanel", QRect(678, 4, 100, 20)},
        {"CHQToTheGunsBox", "CorpsBtnPanel", QRect(375, 5, 94, 18)},
        {"FreeDeployBtn", "CHQPanel", QRect(786, 31, 96, 20)},
        {"BrgdBtnPanel", "BrigadePanel", QRect(412, 64, 427, 24)},
        {"DvnOrdersPanel", "BrigadePanel", QRect(2, 41, 407, 48)},
        {"DvnScreenBtn", "DvnOrdersPanel", QRect(305, 25, 100, 21)},
        {"BrgdText15", "BrigadePanel", QRect(7, 4, 153, 34)},
    };
    for (const auto& p : places) {
        QWidget* c = w.Find<QWidget>(p.name);
        ASSERT_NE(c, nullptr) << p.name;
        EXPECT_EQ(c->parentWidget()->objectName().toStdString(), p.parent) << p.name;
        EXPECT_EQ(c->geometry(), p.r) << p.name;
    }
    for (const char* n : {"CHQSendOrdersBtn", "CHQToTheGunsBox", "CHQHoldBtn", "PriorityTrack", "DvnSendOrdersBtn",
                          "AHQSetObjBtn"})
        EXPECT_EQ(w.Find<QWidget>(n)->focusPolicy(), Qt::NoFocus) << n;
    EXPECT_EQ(w.Find<QSpinBox>("DvnUrgency")->maximum(), 9);
    EXPECT_EQ(w.Find<QSlider>("PriorityTrack")->minimum(), 1);
}

// The order controls' captions and ranges: the corps pane's order row, the
// division pane's order row, and the order dialog's three buttons.
TEST(PanesView, TheOrderControlsCaptionsAndRanges) {
    PanesGame w;
    ASSERT_TRUE(w.ready);
    const struct {
        const char* name;
        const char* caption;
    } captions[] = {
        {"CHQSetObjBtn", "Set Objective"},   {"CHQSetRetreatBtn", "Set Retreat Point"},
        {"CHQRestBtn", "Rest next day"},     {"CHQToTheGunsBox", "To the Guns"},
        {"CHQWithdrawBtn", "Fallback"},      {"CHQHoldBtn", "Hold"},
        {"CHQAttackBtn", "Engage"},          {"CHQSendOrdersBtn", "Send Orders"},
        {"DvnObjBtn", "Set Objective"},      {"DvnSendOrdersBtn", "Send Orders"},
        {"DvnFallbackBtn", "Fallback"},      {"DvnHoldBtn", "Defend"},
        {"DvnEngageBtn", "Engage "},         {"DvnScreenBtn", "Screen"},
        {"DvnSetObjBtn", "Detach"},          {"DvnTransferBtn", "Transfer to Other HQ"},
        {"DvnMarchRouteBtn", "Show March Route"},
    };
    const auto captionOf = [](QWidget* c) {
        if (auto* b = qobject_cast<QAbstractButton*>(c)) return b->text();
        if (auto* g = dynamic_cast<controls::TZK_GradientButton*>(c)) return g->Caption();
        return QStringLiteral("?");
    };
    for (const auto& c : captions) {
        QWidget* widget = w.Find<QWidget>(c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(captionOf(widget), QString::fromLatin1(c.caption)) << c.name;
    }
    // The urgency: the corps' track 1..9 from 5, the division's box 0..9
    // from 0, its caption beside it.
    auto* track = w.Find<QSlider>("PriorityTrack");
    auto* box = w.Find<QSpinBox>("DvnUrgency");
    ASSERT_NE(track, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(track->minimum(), 1);
    EXPECT_EQ(track->maximum(), 9);
    EXPECT_EQ(track->value(), 5);
    EXPECT_EQ(track->toolTip(), QStringLiteral("Urgency"));
    EXPECT_EQ(box->minimum(), 0);
    EXPECT_EQ(box->maximum(), 9);
    EXPECT_EQ(box->value(), 0);
    bool captionFound = false;
    for (auto* l : box->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->text() == QStringLiteral("Urgency") && l->geometry() == QRect(150, 3, 56, 18)) captionFound = true;
    EXPECT_TRUE(captionFound);

    // The order dialog of a corps: its buttons' captions and places.
    ASSERT_TRUE(w.StartOrders());
    const int k = w.FirstFrenchCorps();
    ASSERT_NE(k, 0);
    w.SelectCorps(k);
    std::vector<std::string> seen;
    testing::WhenShown(w.window.get(), "TCorpsHQDlg", [&](QWidget* form) {
        const struct {
            const char* name;
            const char* caption;
            QRect r;
        } buttons[] = {{"SendOrdersToCorpsBtn1", "Send/Replace", QRect(0, 368, 130, 25)},
                       {"SendOrdersToCorpsBtn2", "Send/Additional", QRect(131, 368, 130, 25)},
                       {"SendOrdersToCorpsBtn4", "Abort Orders", QRect(262, 368, 107, 25)}};
        for (const auto& b : buttons) {
            auto* button = form->findChild<controls::TZK_GradientButton*>(QString::fromLatin1(b.name));
            if (!button) {
                ADD_FAILURE() << b.name;
                continue;
            }
            seen.push_back(button->Caption().toStdString());
            EXPECT_EQ(button->geometry(), b.r) << b.name;
        }
        testing::Press(form->findChild<QWidget*>(QStringLiteral("SendOrdersToCorpsBtn4")));
    });
    w.Click("CHQSendOrdersBtn");
    w.Settle();
    EXPECT_EQ(seen, (std::vector<std::string>{"Send/Replace", "Send/Additional", "Abort Orders"}));
    EXPECT_EQ(w.window->ModalDepth(), 0);
}

// No two components of a pane share a pixel (a caption over a value box
// was the fault), each lies inside its pane, and each value label listed
// below is a bevelled label at the left and top of its place.
TEST(PanesView, NoTwoComponentsOfAPaneOverlap) {
    PanesGame w;
    ASSERT_TRUE(w.ready);
    const struct {
        const char* pane;
        std::vector<std::pair<const char*, QPoint>> values;
    } panes[] = {
        {"AHQPanel",
         {{"ArmyText0", {6, 4}}, {"ArmyText1", {142, 4}}, {"ArmyText7", {332, 4}}, {"ArmyText2", {458, 4}},
          {"ArmyText3", {576, 4}}, {"ArmyText8", {726, 4}}}},
        {"CHQPanel",
         {{"CorpsText0", {6, 4}},    {"CorpsText2", {142, 4}},  {"CorpsText7", {286, 4}},  {"CorpsText4", {422, 4}},
          {"CorpsText1", {566, 4}},  {"CorpsText12", {710, 4}}, {"CorpsText9", {70, 30}},  {"CorpsText3", {174, 30}},
          {"CorpsText5", {228, 30}}, {"CorpsText6", {286, 30}}, {"CorpsText8", {386, 30}}, {"CorpsText10", {476, 30}},
          {"CorpsText11", {580, 30}}, {"CorpsText13", {698, 30}}}},
        {"BrigadePanel",
         {{"BrgdText15", {7, 4}}, {"BrgdText4", {226, 4}}, {"BrgdText2", {359, 4}}, {"BrgdText6", {486, 5}},
          {"BrgdText7", {606, 5}}, {"BrgdText5", {484, 33}}, {"ObjctvTxt1", {630, 33}}}},
        {"DisplayPanel",
         {{"DisplayText11", {54, 6}}, {"DisplayText1", {156, 6}}, {"DisplayText12", {54, 30}},
          {"DisplayText2", {156, 30}}, {"DisplayText13", {54, 54}}, {"DisplayText3", {156, 54}}}},
    };
    for (const auto& p : panes) {
        QWidget* pane = w.Find<QWidget>(p.pane);
        ASSERT_NE(pane, nullptr) << p.pane;
        const QList<QWidget*> parts = pane->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        ASSERT_GE(parts.size(), static_cast<qsizetype>(p.values.size())) << p.pane;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QRect a = parts[i]->geometry();
            EXPECT_FALSE(a.isEmpty()) << p.pane << " " << parts[i]->objectName().toStdString();
            EXPECT_TRUE(pane->rect().contains(a)) << p.pane << " " << parts[i]->objectName().toStdString();
            for (qsizetype j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(a.intersects(parts[j]->geometry()))
                    << p.pane << ": " << parts[i]->objectName().toStdString() << " \"" << [&] {
                           auto* l = qobject_cast<QLabel*>(parts[i]);
                           return l ? l->text().toStdString() : std::string();
                       }() << "\" over " << parts[j]->objectName().toStdString() << " \"" << [&] {
                           auto* l = qobject_cast<QLabel*>(parts[j]);
                           return l ? l->text().toStdString() : std::string();
                       }() << "\"";
        }
        for (const auto& [name, at] : p.values) {
            auto* l = w.Find<controls::TLabel3D>(name);
            ASSERT_NE(l, nullptr) << name;
            EXPECT_EQ(l->parentWidget(), pane) << name;
            EXPECT_EQ(l->pos(), at) << name;
            EXPECT_GE(l->width(), 24) << name;
        }
    }
}

// A value takes the largest size from 13 px down that fits its box, inside
// the room its shadow copies leave; a text that fits at none keeps the
// smallest.  The text's size here is scripted: 2 px wide per character at
// each pixel of size, as tall as the size and 4 more.
TEST(PanesView, AValueLabelTakesTheLargestFontThatFits) {
    TestApp();
    QWidget host;
    controls::TLabel3D l(&host);
    l.SetAutoSize(false);
    std::vector<int> widthsAsked;
    const TextMeasure measure = [&](int px, int width, int, const QString& text) {
        widthsAsked.push_back(width);
        return QSize(static_cast<int>(text.size()) * px / 2, px + 4);
    };
    const struct {
        const char* text;
        int width, height, shadow, want;
    } cases[] = {
        {"abcd", 26, 20, 1, 12},    // 24 px of room: 12 px fills it exactly
        {"abcd", 26, 20, 2, 11},    // 22 px of room
        {"abcd", 27, 20, 1, 12},    // 25 px: 13 would need 26
        {"ab", 40, 17, 1, 13},      // as tall as the box: fits
        {"ab", 40, 16, 1, 12},      // a pixel short for 13
        {"abcdefghij", 30, 20, 1, 8},   // fits at none: the smallest
        {"a", 2, 20, 1, 8},         // no room at all
    };
    for (const auto& c : cases) {
        l.setGeometry(0, 0, c.width, c.height);
        l.SetShadowSize(c.shadow);
        l.SetCaption(QString::fromLatin1(c.text));
        widthsAsked.clear();
        FitLabelFont(l, 13, 8, measure);
        EXPECT_EQ(l.font().pixelSize(), c.want) << c.text << " in " << c.width;
        for (int w : widthsAsked) EXPECT_EQ(w, c.width - 2 * c.shadow) << c.text;
    }
    // With the font's own metrics: a digit fits a value box at 13 px, a
    // long name in a narrow box does not fit even at 8.
    l.SetShadowSize(1);
    l.setGeometry(0, 0, 26, 20);
    l.SetCaption(QStringLiteral("4"));
    FitLabelFont(l);
    EXPECT_EQ(l.font().pixelSize(), 13);
    l.setGeometry(0, 0, 30, 20);
    l.SetCaption(QStringLiteral("Magdeburg an der Elbe und so weiter"));
    FitLabelFont(l);
    EXPECT_EQ(l.font().pixelSize(), 8);
}

// Filled from a game, every value shown fits its box.
TEST(PanesView, EveryValueShownFitsItsBox) {
    PanesGame w(kFogMinimal);
    ASSERT_TRUE(w.ready);
    ASSERT_TRUE(w.StartOrders());
    Game& g = *w.game;
    const auto check = [&](const char* paneName) {
        QWidget* pane = w.Find<QWidget>(paneName);
        ASSERT_TRUE(pane->isVisible()) << paneName;
        for (auto* l : pane->findChildren<controls::TLabel3D*>(Qt::FindDirectChildrenOnly)) {
            if (!l->isVisible() || l->Caption().isEmpty()) continue;
            const int flags = Qt::AlignLeft | Qt::AlignTop | (l->WordWrap() ? Qt::TextWordWrap : 0);
            const QRect r = QFontMetrics(l->font()).boundingRect(QRect(0, 0, l->width(), 1000), flags, l->Caption());
            EXPECT_LE(r.width(), l->width()) << l->objectName().toStdString() << " " << l->Caption().toStdString();
            EXPECT_LE(r.height(), l->height()) << l->objectName().toStdString();
            // A value on its own face reads at least as well as 4.5 : 1.
            if (!l->Transparent()) {
                EXPECT_GE(ContrastRatio(l->FontColor(), l->Color()), 4.5)
                    << l->objectName().toStdString() << " " << l->Caption().toStdString();
            }
        }
    };
    for (int k = 1; k <= kCorps; ++k) {
        const TCorpsRec& c = corps(g, k);
        if (!c.Active || c.ArrivalCountdown != 0 || !ValidArmy(c.Army)) continue;
        w.SelectCorps(k);
        check("CHQPanel");
    }
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        if (!r.Active || r.OffMap != 0 || !ValidArmy(r.Army)) continue;
        w.window->Post([&] {
            g.vars.DivisionSelected = 1;
            g.vars.SelectedDivision = static_cast<u16>(d);
            w.window->ShowPane(BottomPanelMode::Division);
        });
        w.Settle();
        check("BrigadePanel");
    }
    // Both sides' army panes: the centre of operations is written in the
    // side's colour.
    for (int a = 1; a <= kArmies; ++a) {
        if (!army(g, a).Active) continue;
        w.window->Post([&] {
            g.vars.ArmySelected = 1;
            g.vars.SelectedArmy = static_cast<u16>(a);
            w.window->ShowPane(BottomPanelMode::Army);
        });
        w.Settle();
        check("AHQPanel");
    }
}

TEST(PanesView, TheCorpsPaneDraftsAndSendsThroughTheDialog) {
    PanesGame w;
    ASSERT_TRUE(w.ready);
    ASSERT_TRUE(w.StartOrders());
    Game& g = *w.game;
    const int k = w.FirstFrenchCorps();
    ASSERT_NE(k, 0);
    corps(g, k).DraftToTheGuns = 1;
    w.SelectCorps(k);
    EXPECT_TRUE(w.Find<QWidget>("CHQPanel")->isVisible());
    EXPECT_FALSE(w.Find<QWidget>("AHQPanel")->isVisible());
    EXPECT_EQ(w.Find<controls::TLabel3D>("CorpsText0")->Caption().toStdString(), leader(g, corps(g, k).Leader).Name.Str());
    EXPECT_TRUE(w.Find<QCheckBox>("CHQToTheGunsBox")->isChecked());

    // One click on the box clears the draft; Hold is drafted.
    w.Click("CHQToTheGunsBox");
    w.Click("CHQHoldBtn");
    w.Settle();
    EXPECT_EQ(+corps(g, k).DraftToTheGuns, 0);
    EXPECT_EQ(+corps(g, k).DraftStance, kStanceHold);
    EXPECT_TRUE(w.Find<QRadioButton>("CHQHoldBtn")->isChecked());
    EXPECT_FALSE(w.Find<QCheckBox>("CHQToTheGunsBox")->isChecked());

    // Space and Enter on the window send nothing.
    QTest::keyClick(w.window.get(), Qt::Key_Space);
    QTest::keyClick(w.window.get(), Qt::Key_Return);
    w.Settle();
    const int before = ActiveMessengersOf(g, kFrance);

    // Escape closes the dialog as "Abort Orders" does.
    w.AnswerOrderDialog("Esc");
    w.Click("CHQSendOrdersBtn");
    w.Settle();
    EXPECT_EQ(ActiveMessengersOf(g, kFrance), before);
    EXPECT_EQ(w.window->ModalDepth(), 0);
    ASSERT_EQ(w.dialogTexts.size(), 5u);
    EXPECT_EQ(w.dialogTexts[3], "Hold");
    EXPECT_EQ(w.dialogTexts[4], "");
    EXPECT_FALSE(w.Find<QWidget>("CHQPanel")->isVisible());

    // The window's close button while the dialog is open takes the order
    // back too; the window closes after the dialog.
    {
        PanesGame other;
        ASSERT_TRUE(other.StartOrders());
        Game& g2 = *other.game;
        const int k2 = other.FirstFrenchCorps();
        other.SelectCorps(k2);
        const int before2 = ActiveMessengersOf(g2, kFrance);
        auto* t = new QTimer(other.window.get());
        QObject::connect(t, &QTimer::timeout, other.window.get(), [&other, t] {
            QWidget* form = other.Find<QWidget>("TCorpsHQDlg");
            if (!form || !form->isVisible()) return;
            t->stop();
            other.window->close();
        });
        t->start(2);
        other.Click("CHQSendOrdersBtn");
        ASSERT_TRUE(RunUntil([&] { return !other.window->isVisible(); }));
        EXPECT_EQ(ActiveMessengersOf(g2, kFrance), before2);
        EXPECT_EQ(other.window->ModalDepth(), 0);
    }

    // Sent, it rides.
    w.SelectCorps(k);
    w.AnswerOrderDialog("SendOrdersToCorpsBtn1");
    w.Click("CHQSendOrdersBtn");
    w.Settle();
    EXPECT_EQ(ActiveMessengersOf(g, kFrance), before + 1);
    EXPECT_EQ(w.unshadowedTexts, 0) << "the order dialog's texts cast a navy shadow and fit their boxes";
    const TMessengerRec& m = messenger(g, g.vars.DialogMessenger);
    EXPECT_EQ(+m.Corps, k);
    EXPECT_EQ(+m.Posture, kStanceHold);
    EXPECT_EQ(+m.Additional, 0);
    EXPECT_EQ(w.window->display().PaneMode, BottomPanelMode::None);
}

TEST(PanesView, TheDivisionPaneDraftsAndSendsAnAdditionalOrder) {
    PanesGame w;
    ASSERT_TRUE(w.ready);
    ASSERT_TRUE(w.StartOrders());
    Game& g = *w.game;
    int d = 0;
    for (int i = 1; i <= kDivisions && d == 0; ++i) {
        const TDivisionRec& r = division(g, i);
        if (r.Active && r.Side == kFrance && r.OffMap == 0 && ValidArmy(r.Army) && InGrid(r.X, r.Y)) d = i;
    }
    ASSERT_NE(d, 0);
    const TDivisionRec& r = division(g, d);
    w.window->Post([&] { ScrollToCell(g, w.window->display(), *w.window, r.X, r.Y); });
    w.Settle();
    w.window->Post([&] {
        g.vars.ArmySelected = 0;
        g.vars.DivisionSelected = 1;
        g.vars.SelectedDivision = static_cast<u16>(d);
        g.vars.CanGiveOrders = 1;
        w.window->ShowPane(BottomPanelMode::Division);
    });
    w.Settle();
    EXPECT_TRUE(w.Find<QWidget>("BrigadePanel")->isVisible());
    EXPECT_TRUE(w.Find<QWidget>("BrgdBtnPanel")->isVisible());
    EXPECT_EQ(w.Find<controls::TLabel3D>("BrgdText15")->Caption().toStdString().rfind(r.Name.Str(), 0), 0u);
    w.Click("DvnSetObjBtn");
    w.Settle();
    EXPECT_TRUE(w.Find<QWidget>("DvnOrdersPanel")->isVisible());
    EXPECT_FALSE(w.Find<QWidget>("BrgdBtnPanel")->isVisible());
    w.Click("DvnObjBtn");
    w.Settle();
    EXPECT_EQ(w.window->display().MapCursor, kPointerDivisionObjective);
    int oy = 0;
    for (int dy : {2, -2, 1, -1})
        if (HexOnScreen(g, r.X, r.Y + dy) && r.Y + dy >= g.header().PlayMinY && r.Y + dy <= g.header().PlayMaxY) {
            oy = r.Y + dy;
            break;
        }
    ASSERT_NE(oy, 0);
    int px, py;
    HexOrigin(g, r.X, oy, px, py);
    QTest::mouseClick(w.Find<QWidget>("CampaignMap"), Qt::LeftButton, {}, QPoint(px + 30, py + kHexHeight / 2));
    w.Settle();
    EXPECT_EQ(+r.DraftObjectiveY, oy);
    w.Click("DvnFallbackBtn");
    w.Find<QSpinBox>("DvnUrgency")->setValue(4);
    w.Settle();
    w.AnswerOrderDialog("SendOrdersToCorpsBtn2");
    w.Click("DvnSendOrdersBtn");
    w.Settle();
    ASSERT_NE(g.vars.DialogMessenger, 0);
    const TMessengerRec& m = messenger(g, g.vars.DialogMessenger);
    EXPECT_EQ(+m.Active, 1);
    EXPECT_EQ(+m.Division, d);
    EXPECT_EQ(+m.Additional, 1);
    EXPECT_EQ(+m.Urgency, 4);
    EXPECT_EQ(+m.Posture, kPostureFallback);
    EXPECT_EQ(+m.DestY, oy);
    ASSERT_EQ(w.dialogTexts.size(), 5u);
    EXPECT_EQ(w.dialogTexts[0], r.Name.Str());
    EXPECT_EQ(w.dialogTexts[3], "Withdraw");
    EXPECT_FALSE(w.Find<QWidget>("BrigadePanel")->isVisible());
}

// A corps placed with "Deployment" and a click on a hex of this side: its
// pane, open all along, shows the hex as its objective at once.
TEST(PanesView, PlacingACorpsShowsTheHexAsItsObjective) {
    PanesGame w(kFogEnemy, true);
    ASSERT_TRUE(w.ready);
    Game& g = *w.game;
    AutoClick(w.window.get(), "TMsgDialog", "OKBtn", 2);
    w.window->show();
    ASSERT_TRUE(RunUntil([&] { return w.Find<QLabel>("PhaseText")->text() == "Deployment Phase"; }));
    w.Settle();
    const int k = w.FirstFrenchCorps();
    ASSERT_NE(k, 0);
    const int fromX = corps(g, k).X, fromY = corps(g, k).Y;
    w.window->Post([&] { ScrollToCell(g, w.window->display(), *w.window, fromX, fromY); });
    w.SelectCorps(k);
    const auto* objective = w.Find<controls::TLabel3D>("CorpsText9");
    ASSERT_NE(objective, nullptr);
    EXPECT_EQ(objective->Caption().toStdString(), std::to_string(fromX) + "," + std::to_string(fromY));
    int tx = 0, ty = 0;
    for (int dx = -3; dx <= 3 && tx == 0; ++dx)
        for (int dy = -3; dy <= 3 && tx == 0; ++dy) {
            const int x = fromX + dx, y = fromY + dy;
            if (InGrid(x, y) && HexDistance(fromX, fromY, x, y) >= 2 && HexOnScreen(g, x, y) &&
                cell(g, x, y).Control == kFrance && cell(g, x, y).StackCount == 0) {
                tx = x;
                ty = y;
            }
        }
    ASSERT_NE(tx, 0);
    w.Click("FreeDeployBtn");
    w.Settle();
    ASSERT_TRUE(w.window->display().DeployPlacing);
    int px = 0, py = 0;
    HexOrigin(g, tx, ty, px, py);
    QTest::mouseClick(w.Find<QWidget>("CampaignMap"), Qt::LeftButton, {}, QPoint(px + 30, py + kHexHeight / 2));
    w.Settle();
    ASSERT_EQ(+corps(g, k).X, tx);
    ASSERT_EQ(+corps(g, k).Y, ty);
    EXPECT_TRUE(w.Find<QWidget>("CHQPanel")->isVisible());
    EXPECT_EQ(objective->Caption().toStdString(), std::to_string(tx) + "," + std::to_string(ty));
}

// The Deployment button and placing belong to the Deployment Phase: its end
// fills the open corps pane again with the order row, ends a placing armed
// and not used, and a placing click after it moves no corps.  In a
// solitaire game and on either machine of a network game, each in its own
// turn.
TEST(PanesView, AfterTheDeploymentPhaseTheCorpsPaneGivesOrdersAndPlacesNothing) {
    struct Case {
        const char* what;
        bool networked;
        int localSide;
    };
    const Case cases[] = {
        {"solitaire", false, kFrance},
        {"the host, France", true, kFrance},
        {"the guest, Prussia", true, kPrussia},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanesGame w(kFogEnemy, true);
        ASSERT_TRUE(w.ready);
        Game& g = *w.game;
        ASSERT_EQ(g.vars.DeploymentPhase, 1);
        if (c.networked) {
            g.header().Networked = 1;
            g.vars.IsHost = c.localSide == kFrance ? 1 : 0;
            g.vars.LocalSide = static_cast<u16>(c.localSide);
            g.vars.OtherSide = static_cast<u16>(c.localSide == kFrance ? kPrussia : kFrance);
        }
        AutoClick(w.window.get(), "TMsgDialog", "OKBtn", 2);
        w.window->show();
        ASSERT_TRUE(RunUntil([&] { return w.window->FirstShown() && !g.dispatcher.InHandler(); }));
        // A network game deploys in the side's own Orders Phase.
        if (c.networked) {
            g.header().OrdersSide = static_cast<u16>(c.localSide);
            w.window->Post([&g] { BeginOrdersPhase(g); });
        }
        ASSERT_TRUE(RunUntil([&] { return w.Find<QLabel>("PhaseText")->text() == "Deployment Phase"; }));
        w.Settle();
        int k = 0;
        for (int i = 1; i <= kCorps && k == 0; ++i) {
            const TCorpsRec& r = corps(g, i);
            if (r.Active && r.Side == c.localSide && InGrid(r.X, r.Y)) k = i;
        }
        ASSERT_NE(k, 0);
        w.window->Post([&] { ScrollToCell(g, w.window->display(), *w.window, corps(g, k).X, corps(g, k).Y); });
        w.SelectCorps(k);
        EXPECT_TRUE(w.Find<QWidget>("FreeDeployBtn")->isVisible());
        EXPECT_FALSE(w.Find<QWidget>("CorpsBtnPanel")->isVisible());
        w.Click("FreeDeployBtn");
        w.Settle();
        ASSERT_TRUE(w.window->display().DeployPlacing);

        w.Click("EndOrdersBtn");
        ASSERT_TRUE(RunUntil([&] { return g.vars.DeploymentPhase == 0 && !g.dispatcher.InHandler(); }));
        w.Settle();
        ASSERT_EQ(g.vars.Phase, kPhaseOrders);
        EXPECT_TRUE(w.Find<QWidget>("CHQPanel")->isVisible());
        EXPECT_FALSE(w.Find<QWidget>("FreeDeployBtn")->isVisible());
        EXPECT_TRUE(w.Find<QWidget>("CorpsBtnPanel")->isVisible());
        EXPECT_TRUE(w.Find<QWidget>("CHQSendOrdersBtn")->isVisible());
        EXPECT_FALSE(w.window->display().DeployPlacing);

        // A placing armed all the same, and a click on a hex of this side:
        // no corps moves.
        const TCorpsRec& r = corps(g, k);
        int px = 0, py = 0, tx = 0, ty = 0;
        for (int dx = -2; dx <= 2 && tx == 0; ++dx)
            for (int dy = -2; dy <= 2 && tx == 0; ++dy) {
                const int x = r.X + dx, y = r.Y + dy;
                if ((dx || dy) && InGrid(x, y) && HexOnScreen(g, x, y) && cell(g, x, y).Control == c.localSide &&
                    cell(g, x, y).StackCount == 0) {
                    tx = x;
                    ty = y;
                }
            }
        ASSERT_NE(tx, 0);
        auto hexOf = [&g](int i) {
            const int x = corps(g, i).X, y = corps(g, i).Y;
            return std::pair<int, int>(x, y);
        };
        std::vector<std::pair<int, int>> before;
        for (int i = 1; i <= kCorps; ++i) before.push_back(hexOf(i));
        w.window->display().DeployPlacing = true;
        HexOrigin(g, tx, ty, px, py);
        QTest::mouseClick(w.Find<QWidget>("CampaignMap"), Qt::LeftButton, {}, QPoint(px + 30, py + kHexHeight / 2));
        w.Settle();
        EXPECT_EQ(g.vars.ClickHexX, tx);   // the click reached the map
        EXPECT_FALSE(w.window->display().DeployPlacing);
        for (int i = 1; i <= kCorps; ++i) EXPECT_EQ(hexOf(i), before[static_cast<std::size_t>(i - 1)]) << "corps " << i;
        w.window->Post([&] {
            MapDisplay& d = w.window->display();
            d.DeployPlacing = true;
            EXPECT_EQ(PlaceSelectedCorps(g, d, tx, ty), Placing::NotDeploying);
        });
        w.Settle();
        EXPECT_EQ(hexOf(k), before[static_cast<std::size_t>(k - 1)]);
    }
}

// The division urgency box takes what is typed into it; the map's keys
// reach the map only while no field has the keyboard.
TEST(PanesView, TheUrgencyBoxTakesTypingAndTheMapKeepsStill) {
    PanesGame w;
    ASSERT_TRUE(w.ready);
    ASSERT_TRUE(w.StartOrders());
    Game& g = *w.game;
    int d = 0;
    for (int i = 1; i <= kDivisions && d == 0; ++i) {
        const TDivisionRec& r = division(g, i);
        if (r.Active && r.Side == kFrance && r.OffMap == 0 && ValidArmy(r.Army) && InGrid(r.X, r.Y)) d = i;
    }
    ASSERT_NE(d, 0);
    w.window->Post([&] {
        g.vars.ArmySelected = 0;
        g.vars.DivisionSelected = 1;
        g.vars.SelectedDivision = static_cast<u16>(d);
        w.window->ShowPane(BottomPanelMode::Division);
    });
    w.Settle();
    w.Click("DvnSetObjBtn");
    w.Settle();
    auto* box = w.Find<QSpinBox>("DvnUrgency");
    ASSERT_TRUE(box->isVisible());
    w.window->activateWindow();
    ASSERT_TRUE(RunUntil([&] { return w.window->isActiveWindow(); }));
    box->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), box);
    GameVars& v = g.vars;
    v.ViewCol = 9;
    v.ViewRow = 9;
    box->selectAll();
    QTest::keyClick(box, Qt::Key_7);
    w.Settle();
    EXPECT_EQ(box->value(), 7);
    EXPECT_EQ(w.panes->model().items().at(PaneId::DvnUrgency).value, 7);
    // End, Home and the arrow keys in the box move neither the map nor the
    // box: the box steps only by its own arrows.
    for (Qt::Key k : {Qt::Key_End, Qt::Key_Home, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Left}) {
        QTest::keyClick(box, k);
        w.Settle();
        EXPECT_EQ(v.ViewCol, 9) << k;
        EXPECT_EQ(v.ViewRow, 9) << k;
        EXPECT_EQ(box->value(), 7) << k;
    }
    box->selectAll();
    QTest::keyClick(box, Qt::Key_3);
    w.Settle();
    EXPECT_EQ(w.panes->model().items().at(PaneId::DvnUrgency).value, 3);
    // A click on the map gives the keys back to it.
    QTest::mouseClick(w.Find<QWidget>("CampaignMap"), Qt::LeftButton, {}, QPoint(5, 5));
    w.Settle();
    EXPECT_NE(QApplication::focusWidget(), box);
    QTest::keyClick(w.window.get(), Qt::Key_End);
    w.Settle();
    EXPECT_EQ(v.ViewCol, 21);
}

// A move that a control of the bottom panel lets pass (a drag in the
// urgency slider's groove, a press held on the pane) reaches the window as
// well; only a move over the window's own surface scrolls the map.
TEST(PanesView, ADragOnTheBottomPanelNeverScrollsTheMap) {
    PanesGame w;
    ASSERT_TRUE(w.ready);
    ASSERT_TRUE(w.StartOrders());
    const int k = w.FirstFrenchCorps();
    ASSERT_NE(k, 0);
    w.SelectCorps(k);
    auto* track = w.Find<QSlider>("PriorityTrack");
    ASSERT_TRUE(track->isVisible());
    GameVars& v = w.game->vars;
    const auto move = [&](QWidget* target, QPoint at, Qt::MouseButtons held) {
        QMouseEvent e(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
        w.Settle();
    };
    v.ViewCol = 9;
    v.ViewRow = 9;
    for (const char* name : {"PriorityTrack", "CorpsBtnPanel", "CHQPanel", "BottomPanel"}) {
        QWidget* c = w.Find<QWidget>(name);
        ASSERT_NE(c, nullptr) << name;
        for (int x : {2, c->width() / 2, c->width() - 3}) {
            move(c, QPoint(x, c->height() / 2), Qt::LeftButton);
            move(c, QPoint(x, c->height() - 2), Qt::NoButton);
        }
        EXPECT_EQ(v.ViewRow, 9) << name;
        EXPECT_EQ(v.ViewCol, 9) << name;
    }
    // The window's own surface beside the bottom panel still scrolls.
    move(w.window.get(), QPoint(893, 700), Qt::NoButton);
    EXPECT_EQ(v.ViewRow, 11);
}

// Select one corps, then Find another: the pane that showed the first is
// gone, so no Send Orders can reach the found corps under the first one's
// name; the found corps stands in the middle of the view.  Finding the
// corps the pane shows leaves the pane, whose Send Orders is that corps'.
TEST(PanesView, AFindAfterASelectionLeavesNoPaneOfAnotherCorps) {
    PanesGame w;
    ASSERT_TRUE(w.ready);
    ASSERT_TRUE(w.StartOrders());
    Game& g = *w.game;
    std::vector<int> french;
    for (int k = 1; k <= kCorps; ++k) {
        const TCorpsRec& c = corps(g, k);
        if (c.Active && c.Side == kFrance && c.ArrivalCountdown == 0 && ValidArmy(c.Army) && InGrid(c.X, c.Y))
            french.push_back(k);
    }
    ASSERT_GE(french.size(), 2u);
    const int first = french[0], other = french[1];
    int found = 0;
    w.window->BindFormationFinder([&](FindFormationKind) {
        g.vars.SelectedCorps = static_cast<u16>(found);
        return Hex{corps(g, found).X, corps(g, found).Y};
    });
    w.SelectCorps(first);
    ASSERT_TRUE(w.Find<QWidget>("CHQPanel")->isVisible());
    found = other;
    w.Click("FindCorpsBtn");
    w.Settle();
    EXPECT_FALSE(w.Find<QWidget>("CHQPanel")->isVisible());
    EXPECT_FALSE(w.Find<QWidget>("CHQSendOrdersBtn")->isVisible());
    EXPECT_EQ(w.window->display().PaneMode, BottomPanelMode::None);
    int tc, tr;
    ScrollTarget(g, corps(g, other).X, corps(g, other).Y, tc, tr);
    EXPECT_EQ(g.vars.ViewCol, tc);
    EXPECT_EQ(g.vars.ViewRow, tr);

    // The pane's own corps found: the pane stays, and its Send Orders is
    // that corps' order.
    w.SelectCorps(other);
    w.Click("FindCorpsBtn");
    w.Settle();
    ASSERT_TRUE(w.Find<QWidget>("CHQPanel")->isVisible());
    EXPECT_EQ(w.Find<controls::TLabel3D>("CorpsText0")->Caption().toStdString(),
              leader(g, corps(g, other).Leader).Name.Str());
    const int before = ActiveMessengersOf(g, kFrance);
    w.AnswerOrderDialog("SendOrdersToCorpsBtn1");
    w.Click("CHQSendOrdersBtn");
    w.Settle();
    ASSERT_EQ(ActiveMessengersOf(g, kFrance), before + 1);
    EXPECT_EQ(+messenger(g, g.vars.DialogMessenger).Corps, other);
}

// Load Game puts the loaded game on the screen at once: its date and period
// in the status bar, and no pane of the game before.
TEST(PanesView, LoadGameShowsTheLoadedGamesDateAndNoPaneOfTheGameBefore) {
    PanesGame w;
    ASSERT_TRUE(w.ready);
    ASSERT_TRUE(w.StartOrders());
    Game& g = *w.game;
    // A saved game three days on, at night.
    auto now = std::make_unique<TGameState>(g.state);
    g.header().Day = static_cast<u16>(g.header().Day + 3);
    g.header().Period = kNight;
    const std::string laterDate = DateTextOf(g.header().Year, g.header().Month, g.header().Day);
    ASSERT_TRUE(WriteGameFiles(g, "Later"));
    std::memcpy(&g.state, now.get(), kStateBytes);
    ASSERT_NE(w.Find<QLabel>("DateCap")->text().toStdString(), laterDate);

    const int k = w.FirstFrenchCorps();
    ASSERT_NE(k, 0);
    w.SelectCorps(k);
    ASSERT_TRUE(w.Find<QWidget>("CHQPanel")->isVisible());
    // The hex clicked last wears its yellow outline: a hex well inside the
    // view, whatever stands on it.
    int px = 0, py = 0;
    HexOrigin(g, g.vars.ViewCol + 2, g.vars.ViewRow + 2, px, py);
    const auto outlinePixels = [&] {
        const QImage& back = w.window->BackBuffer();
        int n = 0;
        for (int x = px + 4; x <= px + 50; ++x) n += back.pixel(x, py) == qRgb(255, 255, 0);
        return n;
    };
    w.window->Post([&] {
        g.vars.ClickHexX = static_cast<u16>(g.vars.ViewCol + 2);
        g.vars.ClickHexY = static_cast<u16>(g.vars.ViewRow + 2);
        w.window->Repaint();
    });
    w.Settle();
    ASSERT_GT(outlinePixels(), 40);
    w.frontend.askFileName = [](bool save) -> std::optional<std::string> {
        if (save) return std::nullopt;
        return std::string("Later.KSD");
    };
    const long repaintsBefore = w.window->Repaints();
    w.Click("LoadGameBtn");
    w.Settle();
    EXPECT_EQ(g.header().Period, kNight);
    EXPECT_EQ(w.Find<QLabel>("DateCap")->text().toStdString(), laterDate);
    EXPECT_EQ(w.Find<QLabel>("TimeCap")->text().toStdString(), PeriodText(kNight));
    EXPECT_EQ(g.vars.DateText, laterDate);
    EXPECT_FALSE(w.Find<QWidget>("CHQPanel")->isVisible());
    EXPECT_EQ(w.window->display().PaneMode, BottomPanelMode::None);
    EXPECT_GT(w.window->Repaints(), repaintsBefore);
    // The outline went with the pane: the loaded game has no hex clicked.
    EXPECT_EQ(outlinePixels(), 0);
    EXPECT_EQ(g.vars.ClickHexX, 0);
    EXPECT_EQ(g.vars.ClickHexY, 0);
    EXPECT_EQ(w.Find<QLabel>("PhaseText")->text(), QStringLiteral("Orders Phase"));
}

TEST(PanesView, ADoubleClickInTheViewerReadsOneReport) {
    PanesGame w(kFogFull);
    ASSERT_TRUE(w.ready);
    Game& g = *w.game;
    const int k = w.FirstFrenchCorps();
    ASSERT_NE(k, 0);
    for (int slot : {3, 4}) {
        TBattleReportRec& r = battleReport(g, slot);
        r.Active = r.Arrived = r.Unseen = 1;
        r.Corps = static_cast<u16>(k);
        r.Army = corps(g, k).Army;
        r.Period = 1;
        r.BattleX = 20;
        r.BattleY = static_cast<u16>(slot);
    }
    std::string memo, count;
    int memoLines = 0;
    // The Orders Phase opens the viewer on the waiting reports.
    auto* t = new QTimer(w.window.get());
    QObject::connect(t, &QTimer::timeout, w.window.get(), [&, t] {
        QWidget* form = w.Find<QWidget>("TReadReportsForm");
        if (!form || !form->isVisible()) return;
        t->stop();
        testing::GuardAnswered(form, "TReadReportsForm");
        // A double click: a click, then the double-click press and its
        // release, as the window system sends them.
        QWidget* next = form->findChild<QWidget*>(QStringLiteral("NextReportBtn"));
        QTest::mouseClick(next, Qt::LeftButton);
        const QPointF at(next->width() / 2.0, next->height() / 2.0);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, next->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(next, &dbl);
        QMouseEvent up(QEvent::MouseButtonRelease, at, next->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(next, &up);
        QCoreApplication::processEvents();
        auto* text = form->findChild<QPlainTextEdit*>(QStringLiteral("ReportMemo"));
        memo = text->toPlainText().toStdString();
        memoLines = text->document()->blockCount();
        count = form->findChild<controls::TLabel3D*>(QStringLiteral("NmbrRptsLbl"))->Caption().toStdString();
        QTest::mouseClick(form->findChild<QWidget*>(QStringLiteral("ExitReportsBtn")), Qt::LeftButton);
    });
    t->start(2);
    ASSERT_TRUE(w.StartOrders());
    EXPECT_EQ(count, "Number 1 of 2");
    EXPECT_NE(memo.find("Sir, I have engaged the enemy at 20,3"), std::string::npos);
    EXPECT_EQ(memoLines, 17);
    EXPECT_EQ(+battleReport(g, 3).Corps, 0);
    EXPECT_EQ(+battleReport(g, 4).Corps, k);   // still waiting
}

// The pixel of a hex on the map view.
QPoint HexPixel(const Game& g, int c, int r) {
    int px, py;
    HexOrigin(g, c, r, px, py);
    return QPoint(px + 30, py + kHexHeight / 2);
}

TEST(PanesView, SolitaireFirstDayEveryCorpsOrderedThroughThePanes) {
    PanesGame w;
    ASSERT_TRUE(w.ready);
    ASSERT_TRUE(w.StartOrders());
    Game& g = *w.game;
    g.vars.LocalSide = kFrance;
    QWidget* map = w.Find<QWidget>("CampaignMap");
    ASSERT_NE(map, nullptr);
    struct Ordered {
        int corps, x, y, startDistance;
    };
    std::vector<Ordered> ordered;
    for (int k = 1; k <= kCorps; ++k) {
        const TCorpsRec& c = corps(g, k);
        if (!c.Active || c.Side != kFrance || c.ArrivalCountdown != 0 || !ValidArmy(c.Army)) continue;
        // Bring the corps into view and pick an objective three rows away.
        w.window->Post([&, x = c.X, y = c.Y] { ScrollToCell(g, w.window->display(), *w.window, x, y); });
        w.Settle();
        int ox = 0, oy = 0;
        for (int dy : {3, -3, 2, -2}) {
            const int y = c.Y + dy;
            if (y >= g.header().PlayMinY && y <= g.header().PlayMaxY && HexOnScreen(g, c.X, y)) {
                ox = c.X;
                oy = y;
                break;
            }
        }
        ASSERT_NE(ox, 0) << "corps " << k;
        w.SelectCorps(k);
        ASSERT_TRUE(w.Find<QWidget>("CorpsBtnPanel")->isVisible());
        w.Click("CHQSetObjBtn");
        w.Settle();
        EXPECT_EQ(w.window->display().MapTargetMode, MapTarget::Objective);
        QTest::mouseClick(map, Qt::LeftButton, {}, HexPixel(g, ox, oy));
        w.Settle();
        ASSERT_EQ(+corps(g, k).DraftDestX, ox) << "corps " << k;
        ASSERT_EQ(+corps(g, k).DraftDestY, oy);
        w.Click("CHQAttackBtn");
        w.Settle();
        w.AnswerOrderDialog("SendOrdersToCorpsBtn1");
        w.Click("CHQSendOrdersBtn");
        w.Settle();
        ASSERT_NE(g.vars.DialogMessenger, 0);
        EXPECT_EQ(+messenger(g, g.vars.DialogMessenger).DestX, ox);
        EXPECT_EQ(w.window->display().MapCursor, 0);
        ordered.push_back({k, ox, oy, HexDistance(c.X, c.Y, ox, oy)});
    }
    ASSERT_GE(ordered.size(), 3u);
    EXPECT_EQ(ActiveMessengersOf(g, kFrance), static_cast<int>(ordered.size()));

    // The day runs; the messengers ride and the corps march.
    w.scheduler->SetInterval(Ticker::Campaign, 1);
    w.scheduler->SetInterval(Ticker::Battle, 1);
    testing::AutoClick(w.window.get(), "TMsgDialog", "OKBtn", 2);
    testing::AutoClick(w.window.get(), "TQuestion", "NoBtn", 2);
    const int day = g.header().DayCount;
    const int period = g.header().Period;
    w.Click("EndOrdersBtn");
    ASSERT_TRUE(RunUntil([&] { return g.vars.Phase != kPhaseOrders; }, 60000));
    ASSERT_TRUE(RunUntil([&] { return (g.vars.Phase == kPhaseOrders && !g.dispatcher.InHandler()) ||
                                      g.header().GameOver; },
                         180000));
    // The next Orders Phase comes after the Afternoon's ticks of the same
    // day: the clock stands at its Night.
    EXPECT_EQ(g.header().DayCount, day);
    EXPECT_EQ(period, kMorning);
    EXPECT_EQ(g.header().Period, kNight);
    EXPECT_FALSE(g.header().GameOver);
    int took = 0, closer = 0;
    for (const Ordered& o : ordered) {
        const TCorpsRec& c = corps(g, o.corps);
        bool queued = false;
        for (int i = 0; i < 3; ++i) queued = queued || (c.DestX[i] == o.x && c.DestY[i] == o.y);
        if (queued || (c.X == o.x && c.Y == o.y)) ++took;
        if (HexDistance(c.X, c.Y, o.x, o.y) < o.startDistance) ++closer;
    }
    EXPECT_GE(took * 2, static_cast<int>(ordered.size())) << "most corps took their orders";
    EXPECT_GE(closer, 1) << "a corps marched toward its objective";
}

}  // namespace
}  // namespace korvanne
