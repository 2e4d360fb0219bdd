/*
 * Builds the start-up dialog at fixed coordinates and runs it in an event loop of its own until
 * the model or the player ends it. The widgets decide nothing themselves: a click is posted to the
 * dispatcher as a call on the model, and Sync then sets every button from the model's fields. Run
 * repeats Sync after each batch of events, so later changes show too. RunStartUpWindow makes a
 * fresh window for each attempt, on the model that RunStartUp hands it, and turns the outcome into
 * a StartUpEnd.
 */
#include "ui/startup_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>

#include "controls/fonts.h"
#include "ui/main_window.h"   // the front end keeps the window it speaks to
#include "ui/qt_frontend.h"
#include "ui/text_effects.h"
#include "controls/buttons.h"

namespace korvanne {

namespace {

QLabel* Caption(QWidget* parent, const char* text, int x, int y, int px) {
    return MakeCaption(parent, nullptr, text, QPoint(x, y), controls::PlainFont(controls::Face::Serif, px, true),
                       QColor(0xe0, 0xd8, 0xb0));
}

QFrame* Group(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(x, y, w, h);
    // The rule names the frame, so the border stays on it: a bare QFrame rule would also reach
    // frames and labels placed inside, since a QLabel is a QFrame.
    f->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid #606060; background: #101018; }")
                         .arg(QString::fromLatin1(name)));
    return f;
}

// The option boxes in the model's order, with the names of the form.
const char* const kBoxNames[kOptionBoxes] = {"SetRussianBox", "SetPruBetterBox", "SetPruDelayBox",
                                             "SetLestocqBox", "SetDeployBox",    "SetExtendBox"};
// The order they stand in on the form.
const OptionBox kBoxOrder[kOptionBoxes] = {kDeployBox, kRussianBox, kLestocqBox,
                                           kPruDelayBox, kPruBetterBox, kExtendBox};

}  // namespace

StartUpWindow::StartUpWindow(Game& g, StartUpDialog& model, QWidget* parent)
    : QWidget(parent), g_(g), m_(model) {
    setObjectName(QStringLiteral("TOptions"));
    setWindowTitle(QStringLiteral("Korvanne : 1806"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(812, 596);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setStyleSheet(QStringLiteral(
        "QRadioButton, QCheckBox { color: white; background: transparent; }"
        "QCheckBox:disabled { color: #707070; }"
        "QRadioButton::indicator { width: 12px; height: 12px; border: 1px solid #c8c0a0;"
        " border-radius: 7px; background: #181818; }"
        "QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5, radius:0.5,"
        " fx:0.5, fy:0.5, stop:0 #f0e8c0, stop:0.6 #c8b060, stop:0.7 #181818); }"
        "QCheckBox::indicator { width: 12px; height: 12px; border: 1px solid #c8c0a0;"
        " background: #181818; }"
        "QCheckBox::indicator:disabled { border: 1px solid #505050; }"
        "QCheckBox::indicator:checked { background: #c8b060; }"));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("MegaPanel1"));
    panel->setGeometry(0, 0, 812, 596);
    panel->setStyleSheet(QStringLiteral(
        "QFrame#MegaPanel1 { border: 3px ridge #8a7a50; background: qlineargradient(x1:0, y1:0,"
        " x2:0, y2:1, stop:0 #1c1c2c, stop:1 #050508); }"));

    Caption(panel, "Korvanne : 1806", 22, 4, 44);

    auto* scen = Group(panel, "ScenarioGroup", 12, 72, 411, 203);
    scenarios_ = new QButtonGroup(this);
    const char* scenNames[5] = {"ScenBtn1", "ScenBtn2", "ScenBtn3", "ScenBtn4", "ScenBtn6"};
    const char* scenCaptions[5] = {"Introduction      : Oct 8th to Oct 15th ",
                                   "1806 Campaign : Oct 8th to Oct 30th",
                                   "Scharnhorst Plan  : Oct 8th to Oct 30th", "Load an edited game",
                                   "Continue a saved game"};
    const int scenRows[5] = {12, 50, 90, 130, 168};
    for (int i = 0; i < 5; ++i) {
        scenButtons_[i + 1] = Radio(scen, scenNames[i], scenCaptions[i], 16, scenRows[i], scenarios_);
        scenButtons_[i + 1]->setFont(controls::PlainFont(controls::Face::Serif, 18));
        // Radio sized the button for its smaller font; without a second adjustSize the 18 pixel
        // caption could be cut off.
        scenButtons_[i + 1]->adjustSize();
    }
    // The model's value for each slot. Sync uses ScenarioButton itself as the index into
    // scenButtons_, so each constant has to equal its slot number or the wrong button is marked.
    const int choice[6] = {0, kChoiceJena, kChoice1806, kChoiceScharn, kChoiceEditedGame,
                           kChoiceSavedGame};
    Bind(scenButtons_[1], [this, c = choice[1]] { return m_.ScenarioButton != c; }, [this] { m_.ScenBtn1Click(); });
    Bind(scenButtons_[2], [this, c = choice[2]] { return m_.ScenarioButton != c; }, [this] { m_.ScenBtn2Click(); });
    Bind(scenButtons_[3], [this, c = choice[3]] { return m_.ScenarioButton != c; }, [this] { m_.ScenBtn3Click(); });
    // An edited game asks for its file each time it is chosen.
    Bind(scenButtons_[4], [] { return true; }, [this] { m_.ScenBtn4Click(); });
    Bind(scenButtons_[5], [this, c = choice[5]] { return m_.ScenarioButton != c; }, [this] { m_.ScenBtn6Click(); });

    Caption(panel, "Fog of War", 496, 90, 22);
    Caption(panel, "French", 482, 124, 18);
    Caption(panel, "Prussian", 620, 122, 18);
    auto* ff = Group(panel, "FrenchFogGroup", 476, 156, 120, 110);
    auto* pf = Group(panel, "PrussianFogGroup", 622, 154, 120, 110);
    frenchFog_ = new QButtonGroup(this);
    prussianFog_ = new QButtonGroup(this);
    const char* fogCaptions[4] = {"", "Minimal", "Enemy", "Full"};
    // Button 1 stands lowest, at 80, and button 3 highest, at 8, so the list reads Full, Enemy,
    // Minimal from the top.
    const int fogRows[4] = {0, 80, 44, 8};
    for (int f = 1; f <= 3; ++f) {
        const std::string fn = "SetFrenchFogBtn" + std::to_string(f);
        const std::string pn = "SetPrussianFogBtn" + std::to_string(f);
        frenchButtons_[f] = Radio(ff, fn.c_str(), fogCaptions[f], 10, fogRows[f], frenchFog_);
        prussianButtons_[f] = Radio(pf, pn.c_str(), fogCaptions[f], 10, fogRows[f], prussianFog_);
    }
    Bind(frenchButtons_[1], [this] { return m_.FrenchFogButton != 1; }, [this] { m_.SetFrenchFogBtn1Click(); });
    Bind(frenchButtons_[2], [this] { return m_.FrenchFogButton != 2; }, [this] { m_.SetFrenchFogBtn2Click(); });
    Bind(frenchButtons_[3], [this] { return m_.FrenchFogButton != 3; }, [this] { m_.SetFrenchFogBtn3Click(); });
    Bind(prussianButtons_[1], [this] { return m_.PrussianFogButton != 1; }, [this] { m_.SetPrussianFogBtn1Click(); });
    Bind(prussianButtons_[2], [this] { return m_.PrussianFogButton != 2; }, [this] { m_.SetPrussianFogBtn2Click(); });
    Bind(prussianButtons_[3], [this] { return m_.PrussianFogButton != 3; }, [this] { m_.SetPrussianFogBtn3Click(); });

    Caption(panel, "Players", 518, 308, 22);
    auto* players = Group(panel, "PlayersGroup", 462, 358, 300, 140);
    sides_ = new QButtonGroup(this);
    sideButtons_[3] = Radio(players, "SetSideBtn3", "Solitaire Game : Prussia", 10, 8, sides_);
    sideButtons_[4] = Radio(players, "SetSideBtn4", "Solitaire Game : France", 10, 40, sides_);
    sideButtons_[1] = Radio(players, "SetSideBtn1", "Networked Game : Prussia", 10, 72, sides_);
    sideButtons_[2] = Radio(players, "SetSideBtn2", "Networked Game : France", 10, 104, sides_);
    Bind(sideButtons_[1], [this] { return m_.SideButton != 1; }, [this] { m_.SetSideBtn1Click(); });
    Bind(sideButtons_[2], [this] { return m_.SideButton != 2; }, [this] { m_.SetSideBtn2Click(); });
    Bind(sideButtons_[3], [this] { return m_.SideButton != 3; }, [this] { m_.SetSideBtn3Click(); });
    Bind(sideButtons_[4], [this] { return m_.SideButton != 4; }, [this] { m_.SetSideBtn4Click(); });

    auto* options = Group(panel, "OptionsGroup", 82, 286, 300, 186);
    for (int i = 0; i < kOptionBoxes; ++i) {
        // The row picks the box, and the box's own number indexes its name, boxes_ and the model's
        // arrays: row 0 is kDeployBox at height 10, row 5 is kExtendBox at 155.
        const OptionBox b = kBoxOrder[i];
        auto* box = new QCheckBox(QString::fromLatin1(OptionBoxCaption(b)), options);
        box->setObjectName(QString::fromLatin1(kBoxNames[b]));
        box->setFocusPolicy(Qt::NoFocus);
        box->setFont(controls::PlainFont(controls::Face::Sans, 15));
        box->move(12, 10 + 29 * i);
        box->adjustSize();
        boxes_[b] = box;
        // setChecked does not emit clicked, while toggled would also fire from Sync and send the
        // model's own state back to it. Qt has already flipped the box here; Sync turns it back if
        // the model did not take the tick.
        connect(box, &QCheckBox::clicked, this, [this, b, box](bool ticked) {
            g_.dispatcher.Post([this, b, ticked] { m_.ClickOptionBox(b, ticked); });
            (void)box;
            Sync();
        });
    }

    auto* commence = new controls::TZK_GradientButton(panel);
    commence->setObjectName(QStringLiteral("NextScenBtn"));
    commence->setGeometry(196, 542, 367, 35);
    commence->setFont(controls::PlainFont(controls::Face::Serif, 20, true));
    commence->SetVertical(true);
    commence->SetLightColor(QColor(0xc0, 0xc0, 0xc0));
    commence->SetShadowColor(QColor(0x00, 0x00, 0x80));
    commence->SetFontColor(Qt::white);
    commence->SetCaption(QStringLiteral("Commence"));
    commence->OnClick = [this] {
        g_.dispatcher.Post([this] { m_.NextScenBtnClick(); });
        Sync();
    };
    commence_ = commence;

    // Shows the choices the model already holds before the window opens. It has to come last,
    // since Sync reads every button array and dereferences each box.
    Sync();
}

QRadioButton* StartUpWindow::Radio(QWidget* parent, const char* name, const char* caption, int x,
                                   int y, QButtonGroup* group) {
    auto* r = new QRadioButton(QString::fromLatin1(caption), parent);
    r->setObjectName(QString::fromLatin1(name));
    // Without focus the radio leaves Space and the arrow keys to the window, where keyPressEvent
    // decides on them.
    r->setFocusPolicy(Qt::NoFocus);
    r->setFont(controls::PlainFont(controls::Face::Sans, 15));
    r->move(x, y);
    r->adjustSize();
    // Membership in a group also ends Qt's automatic exclusion among radios of one parent, which
    // ShowChecked relies on to clear them all.
    group->addButton(r);
    return r;
}

// Asks changes at the moment of the click, against the model as it then stands. With
// FrenchFogButton at 2, a click on button 3 finds 2 != 3 and posts the call; once the model holds
// 3, another click posts nothing. Sync runs either way, because Qt has already moved the mark and
// the model may say otherwise.
void StartUpWindow::Bind(QAbstractButton* b, std::function<bool()> changes, std::function<void()> act) {
    connect(b, &QAbstractButton::clicked, this, [this, changes, act] {
        // Qt clicks a checked radio again: only a click that changes the
        // model reaches it.
        if (changes()) g_.dispatcher.Post(act);
        Sync();
    });
}

// Checks one button of the group, or none when checked is null. The setChecked calls emit no
// clicked signal, so nothing here goes back through Bind.
void StartUpWindow::ShowChecked(QButtonGroup* group, QAbstractButton* checked) {
    // An exclusive group cannot uncheck its last button: it is opened for
    // the moment it shows no choice.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(b == checked);
    group->setExclusive(true);
}

void StartUpWindow::Sync() {
    // A number outside the range of the buttons becomes null, which clears the group and keeps the
    // index within the array.
    ShowChecked(scenarios_, m_.ScenarioButton >= 1 && m_.ScenarioButton <= 5 ? scenButtons_[m_.ScenarioButton] : nullptr);
    ShowChecked(frenchFog_, m_.FrenchFogButton >= 1 && m_.FrenchFogButton <= 3 ? frenchButtons_[m_.FrenchFogButton] : nullptr);
    ShowChecked(prussianFog_, m_.PrussianFogButton >= 1 && m_.PrussianFogButton <= 3 ? prussianButtons_[m_.PrussianFogButton] : nullptr);
    ShowChecked(sides_, m_.SideButton >= 1 && m_.SideButton <= 4 ? sideButtons_[m_.SideButton] : nullptr);
    for (int b = 0; b < kOptionBoxes; ++b) {
        boxes_[b]->setEnabled(m_.BoxEnabled[b]);
        boxes_[b]->setChecked(m_.BoxTicked[b]);
    }
    if (m_.Closed && !done_) {
        done_ = true;
        hide();
    }
}

bool StartUpWindow::Run() {
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        // Centres the window in the area the desktop's bars leave free: for a free area of 1920 x
        // 1080 the centre is (959, 539), so the corner goes to (553, 241).
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    while (!m_.Closed && !closedByPlayer_) {
        // Sleeps until an event comes, handles what is pending and returns, so both flags are read
        // again after each batch.
        loop.processEvents(QEventLoop::WaitForMoreEvents);
        Sync();
    }
    hide();
    return !closedByPlayer_;
}

void StartUpWindow::keyPressEvent(QKeyEvent* e) {
    // Return, Enter and Space press "Commence", the dialog's one button;
    // Esc does not close the start-up dialog, and nothing else is a key here.
    if (controls::PressDefaultButton(*e, commence_)) return;
    e->accept();
}

void StartUpWindow::closeEvent(QCloseEvent* e) {
    // A close that comes after the model has closed is not the player giving up, so Run still
    // returns true. A plain hide sends no close event and does not get here.
    if (!m_.Closed) closedByPlayer_ = true;
    e->accept();
}

StartUpEnd RunStartUpWindow(Game& g, QtFrontend& frontend) {
    bool playerClosed = false;
    // Kept outside the loop so that what one attempt stores is handed to the next; endProgram
    // starts afresh each time.
    StartUpRefusal refused;
    for (;;) {
        bool endProgram = false;
        const bool ready = RunStartUp(
            g,
            [&](StartUpDialog& d) {
                StartUpWindow w(g, d);
                // The front end is given a pointer to this local window, so it must be set back to
                // null before the lambda ends and the window is destroyed.
                frontend.SetStartUpParent(&w);
                if (!w.Run()) {
                    playerClosed = true;
                    d.ScenarioChoice = kNoChoice;
                }
                frontend.SetStartUpParent(nullptr);
            },
            &endProgram, &refused);
        // The player's closing is tested first and wins over whatever RunStartUp reported. When
        // none of the three holds, the loop opens a new window.
        if (playerClosed) return StartUpEnd::Closed;
        if (endProgram) return StartUpEnd::EndProgram;
        if (ready) return StartUpEnd::Ready;
    }
}

}  // namespace korvanne
