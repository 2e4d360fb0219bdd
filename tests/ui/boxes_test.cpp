// The window's boxes, offscreen.  The keyboard: a box or dialog with one
// button takes Return, Enter and Space as that button, from whichever of
// its controls has the keyboard and lets the key pass; a box of two buttons
// takes neither, and a key held down presses nothing on its repeats.  The
// texts: a long name quoted in a box wraps inside it, and a box too small
// for its whole text grows until every line of it lies inside.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/buttons.h"
#include "controls/label3d.h"
#include "controls/text.h"
#include "engine/filestore.h"
#include "engine/headless_game.h"
#include "engine/setup.h"
#include "tests/operations/ops_fixture.h"
#include "tests/ui/drawn_text.h"
#include "tests/ui/fixture_window.h"
#include "ui/game_dialogs.h"
#include "ui/startup_window.h"
#include "ui/text_effects.h"

namespace korvanne {
namespace {

using testing::Press;
using testing::WhenShown;

// The fixture window, shown (so that a box opened on it has the keyboard)
// and with the game's dialogs: France's army 1 at (10, 10) attached to
// corps 2, corps 1 and 2 beside it, and two French towns.
struct BoxWindow : testing::FixtureWindow {
    BoxWindow() {
        HeadlessGame& g = *game;
        testing::PlaceArmy(g, 1, kFrance, 10, 10).AttachedCorps = 2;
        testing::PlaceCorps(g, 1, kFrance, 10, 11);
        testing::PlaceCorps(g, 2, kFrance, 10, 12);
        g.vars.SelectedArmy = 1;
        testing::PlaceTown(g, 1, kFrance, 5, 5, "Erfurt").SizeClass = 3;
        testing::PlaceTown(g, 2, kFrance, 6, 5, "Gotha").SizeClass = 2;
        dialogs = std::make_unique<GameDialogs>(*window, frontend);
        window->show();
        // The platform makes a shown window active in its own time; until
        // then no box opened on it has the keyboard.
        EXPECT_TRUE(testing::RunUntil([this] { return window->isActiveWindow(); }))
            << "the window never became active";
    }
    ~BoxWindow() { dialogs.reset(); }
    std::unique_ptr<GameDialogs> dialogs;
};

// A button of the box whose clicks the test counts while it lives, its own
// click kept.
struct CountedButton {
    CountedButton(QWidget* box, const char* name)
        : button(box->findChild<controls::TZK_basebutton*>(QString::fromLatin1(name))) {
        if (!button) return;
        own = button->OnClick;
        button->OnClick = [this] {
            ++clicks;
            if (own) own();
        };
    }
    ~CountedButton() {
        if (button) button->OnClick = own;
    }
    CountedButton(const CountedButton&) = delete;
    CountedButton& operator=(const CountedButton&) = delete;
    QPointer<controls::TZK_basebutton> button;
    std::function<void()> own;
    int clicks = 0;
};

// The widget with the keyboard, which must be the box or one of its own.
QWidget* KeyboardIn(QWidget* box) {
    QWidget* f = QApplication::focusWidget();
    return f && (f == box || box->isAncestorOf(f)) ? f : nullptr;
}

void Key(QWidget* to, Qt::Key key, bool repeat = false) {
    const Qt::KeyboardModifiers mods = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    QKeyEvent press(QEvent::KeyPress, key, mods, text, repeat);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text, repeat);
    QApplication::sendEvent(to, &release);
}

const char* KeyName(Qt::Key key) {
    return key == Qt::Key_Return ? "Return" : key == Qt::Key_Enter ? "Enter" : "Space";
}

TEST(BoxKeys, ReturnEnterAndSpacePressTheOneButtonOfEveryBox) {
    BoxWindow w;
    KorvanneWindow& win = *w.window;
    const struct {
        const char* what;
        const char* form;
        const char* button;
        std::function<void()> open;
    } boxes[] = {
        {"the message box", "TMsgDialog", "OKBtn", [&] { win.ShowGameMessage("Weather is Fine"); }},
        {"the victory screen", "TVictoryScreenForm", "OKBtn", [&] { win.ShowVictoryScreen(); }},
        {"the hospital's towns", "THospDepForm", "OKBtn", [&] { win.RunDialog(WindowDialog::HospitalTown); }},
        {"the list of depots", "THospDepForm", "OKBtn", [&] { win.RunDialog(WindowDialog::ListDepots); }},
        {"the attach dialog", "THQAttachForm", "SendOrdersToCorpsBtn1",
         [&] { win.RunDialog(WindowDialog::AttachToCorps); }},
        {"the game settings", "TGameParaForm", "NextScenBtn", [&] { win.RunDialog(WindowDialog::GameSettings); }},
    };
    for (const auto& b : boxes) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            bool shown = false;
            WhenShown(w.window.get(), b.form, [&](QWidget* box) {
                shown = true;
                CountedButton button(box, b.button);
                ASSERT_NE(button.button, nullptr) << b.what;
                QWidget* keyboard = KeyboardIn(box);
                EXPECT_NE(keyboard, nullptr) << b.what << " opened without the keyboard";
                Key(keyboard ? keyboard : box, key);
                EXPECT_EQ(button.clicks, 1) << b.what << ", " << KeyName(key);
                // A box that did not take the key is closed by its button.
                if (button.clicks == 0) Press(button.button);
            });
            b.open();
            EXPECT_TRUE(shown) << b.what;
            EXPECT_EQ(win.ModalDepth(), 0) << b.what;
        }
    }
}

TEST(BoxKeys, ReturnIsTheAttachDialogsOkAndKeepsTheRowChosen) {
    BoxWindow w;
    WhenShown(w.window.get(), "THQAttachForm", [](QWidget* box) {
        auto* list = box->findChild<QListWidget*>(QStringLiteral("ListView"));
        ASSERT_NE(list, nullptr);
        list->setFocus();
        list->setCurrentRow(0);   // no corps attached
        CountedButton ok(box, "SendOrdersToCorpsBtn1");
        Key(list, Qt::Key_Return);
        if (ok.clicks == 0) {
            ADD_FAILURE() << "Return in the list did not reach the dialog's OK";
            Press(ok.button);
        }
    });
    EXPECT_EQ(w.window->RunDialog(WindowDialog::AttachToCorps), 0);
    EXPECT_EQ(+army(*w.game, 1).AttachedCorps, 0);
}

TEST(BoxKeys, TheListWithTheKeyboardKeepsItsSpaceAndAHeldKeyPressesOnlyOnce) {
    BoxWindow w;
    bool shown = false;
    WhenShown(w.window.get(), "THospDepForm", [&](QWidget* box) {
        shown = true;
        CountedButton ok(box, "OKBtn");
        auto* list = box->findChild<QListWidget*>(QStringLiteral("DepotListBox"));
        ASSERT_NE(list, nullptr);
        list->setFocus();
        Key(list, Qt::Key_Space);
        EXPECT_EQ(ok.clicks, 0) << "Space went past the list";
        // The repeats of a key held since the box before.
        Key(list, Qt::Key_Return, true);
        Key(box, Qt::Key_Space, true);
        EXPECT_EQ(ok.clicks, 0) << "a held key's repeat pressed OK";
        Key(list, Qt::Key_Return);
        EXPECT_EQ(ok.clicks, 1);
        if (ok.clicks == 0) Press(ok.button);
    });
    w.window->RunDialog(WindowDialog::HospitalTown);
    EXPECT_TRUE(shown);
}

TEST(BoxKeys, TheYesNoQuestionTakesNoButtonFromTheKeyboard) {
    BoxWindow w;
    int yesClicks = -1, noClicks = -1;
    WhenShown(w.window.get(), "TQuestion", [&](QWidget* box) {
        CountedButton yes(box, "YesBtn"), no(box, "NoBtn");
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) Key(box, key);
        yesClicks = yes.clicks;
        noClicks = no.clicks;
        if (no.button) Press(no.button);
    });
    EXPECT_FALSE(w.window->AskYesNo("Are you sure you want to quit?"));
    EXPECT_EQ(yesClicks, 0);
    EXPECT_EQ(noClicks, 0);
}

TEST(BoxKeys, ReturnEnterAndSpaceCommenceTheStartUpOnceEverythingIsChosen) {
    testing::TestApp();
    auto game = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(KORVANNE_DATA_DIR));
    Game& g = *game;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        StartUpDialog m(g);
        StartUpWindow w(g, m);
        w.show();
        // Nothing chosen: "Commence" does nothing, by the key as by a click.
        Key(&w, key);
        EXPECT_FALSE(m.Closed) << KeyName(key);
        m.ScenBtn2Click();
        m.SetSideBtn4Click();
        m.SetFrenchFogBtn1Click();
        m.SetPrussianFogBtn2Click();
        w.Sync();
        Key(&w, key);
        EXPECT_TRUE(m.Closed) << KeyName(key);
        EXPECT_FALSE(w.isVisible()) << KeyName(key);
    }
}

// The boxes' texts with the longest names the game quotes in them: a file
// name of 80 characters, a path of many folders, a saved game's name of 79.
TEST(BoxTexts, ALongNameQuotedInABoxWrapsInsideItWhole) {
    BoxWindow w;
    KorvanneWindow& win = *w.window;
    const std::string name80 = std::string(76, 'a') + ".KSD";
    const std::string path = "/home/player/saved-games/the-autumn-campaign-of-1806/from-Jena-and-Auerstedt/"
                             "to-the-Oder/Weimar.KSD";
    const std::string name79 = std::string(75, 'b');
    const struct {
        const char* what;
        const char* form;
        const char* label;
        const char* button;
        std::string text;
        std::function<void(const std::string&)> open;
    } cases[] = {
        {"a name too long to save", "TMsgDialog", "MsgTxt", "OKBtn",
         "Not saved: \"" + name80 + "\" is longer than 79 characters. Choose another name.",
         [&](const std::string& t) { win.ShowGameMessage(t); }},
        {"a path that could not be written", "TMsgDialog", "MsgTxt", "OKBtn",
         "The game was not saved: " + path + " could not be written.",
         [&](const std::string& t) { win.ShowGameMessage(t); }},
        {"a saved game to save over", "TQuestion", "QuestionTxt", "NoBtn",
         "A saved game \"" + name79 + "\" is there already. Save over it?",
         [&](const std::string& t) { win.AskYesNo(t); }},
    };
    for (const auto& c : cases) {
        bool shown = false;
        WhenShown(w.window.get(), c.form, [&](QWidget* box) {
            shown = true;
            auto* label = box->findChild<EffectLabel*>(QString::fromLatin1(c.label));
            if (label) {
                EXPECT_EQ(label->text().toStdString(), c.text) << c.what;
                EXPECT_TRUE(label->Fits()) << c.what << ": the text runs out of the box";
                EXPECT_TRUE(label->rect().contains(label->TextRect())) << c.what;
            } else {
                ADD_FAILURE() << c.what << ": no " << c.label;
            }
            Press(box->findChild<QWidget*>(QString::fromLatin1(c.button)));
        });
        c.open(c.text);
        EXPECT_TRUE(shown) << c.what;
    }
}

// A path of about the given length, of folders of many lengths.
std::string LongPath(std::size_t length) {
    static const char* const folders[] = {"home", "player", "campaigns-of-the-fourth-coalition", "1806",
                                          "from-Jena-and-Auerstedt-to-the-Oder-and-beyond", "saved",
                                          "the-autumn-of-1806", "x"};
    std::string path;
    for (std::size_t i = 0; path.size() < length; ++i) path += std::string("/") + folders[i % std::size(folders)];
    return path.substr(0, length);
}

// What a box with a long refusal looks like: every line the label draws
// lies inside the box, above its buttons, and every letter of the text is
// drawn; the box stays over the map and its dimmed backdrop fills it.
void ExpectWholeTextInside(const std::string& what, KorvanneWindow& win, QWidget* box, EffectLabel* label,
                           const std::string& text, const std::vector<QWidget*>& buttons) {
    ASSERT_NE(label, nullptr) << what;
    EXPECT_TRUE(label->Fits()) << what << ": the text runs out of its label";
    const std::vector<testing::DrawnText> runs = testing::TextDrawnBy(label);
    ASSERT_FALSE(runs.empty()) << what << ": nothing drawn";
    int top = box->height();
    for (const QWidget* b : buttons) top = std::min(top, b->y());
    for (const testing::DrawnText& run : runs) {
        const QRectF inBox = run.box.translated(label->pos());
        EXPECT_TRUE(QRectF(box->rect()).contains(inBox))
            << what << ": \"" << run.text.toStdString() << "\" at " << inBox.top() << ".." << inBox.bottom()
            << " of a box " << box->width() << " x " << box->height();
        EXPECT_LE(inBox.bottom(), top) << what << ": \"" << run.text.toStdString() << "\" runs under a button";
    }
    // The face and its two copies each show every letter.
    QString letters = controls::FromLatin1(text);
    letters.remove(QLatin1Char(' '));
    EXPECT_EQ(testing::SeenLetters(runs).toStdString(), (letters + letters + letters).toStdString()) << what;
    const QWidget* map = win.findChild<QWidget*>(QStringLiteral("CampaignMap"));
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->geometry().contains(QRect(box->mapTo(&win, QPoint(0, 0)), box->size())))
        << what << ": the box leaves the map";
    auto* back = box->findChild<QLabel*>(QStringLiteral("Back"));
    ASSERT_NE(back, nullptr) << what;
    EXPECT_EQ(back->geometry(), box->rect()) << what;
    EXPECT_EQ(back->pixmap().size(), box->size()) << what << ": the backdrop does not fill the box";
}

// "The game was not loaded: ... is too short" with a path of 300
// characters, and of 4,096: the box grows (taller, and at last wider) until
// the reason at its end is seen whole; a short text keeps the designed box.
TEST(BoxTexts, ARefusalWithALongPathIsSeenWholeInEveryBox) {
    BoxWindow w;
    KorvanneWindow& win = *w.window;
    const auto refusal = [](std::size_t length) {
        return "The game was not loaded: " + LongPath(length) +
               "/bad_save.KSD is too short: 5000 bytes where 158702 are needed.";
    };
    struct Box {
        const char* form;
        const char* label;
        std::vector<const char*> buttons;
        std::function<void(const std::string&)> open;
        std::function<void(QWidget*)> close;
    };
    const Box boxes[] = {
        {"TMsgDialog", "MsgTxt", {"OKBtn"}, [&](const std::string& t) { win.ShowGameMessage(t); },
         [](QWidget* box) { Press(box->findChild<QWidget*>(QStringLiteral("OKBtn"))); }},
        {"TMessLost", "LabelEffect1", {}, [&](const std::string& t) { win.ShowAnnouncement(t); },
         [](QWidget* box) { dynamic_cast<FramePanel*>(box)->Finish(1); }},
        {"TQuestion", "QuestionTxt", {"YesBtn", "NoBtn"}, [&](const std::string& t) { win.AskYesNo(t); },
         [](QWidget* box) { Press(box->findChild<QWidget*>(QStringLiteral("NoBtn"))); }},
    };
    const struct {
        const char* what;
        std::string text;
        bool designedSize;
    } texts[] = {
        {"a short refusal", "The game was not loaded: bad_save.KSD is too short.", true},
        {"a path of 300 characters", refusal(300), false},
        {"a path of 4096 characters, the longest a path may be", refusal(4096), false},
    };
    for (const Box& b : boxes) {
        for (const auto& t : texts) {
            const std::string what = std::string(b.form) + ", " + t.what;
            bool shown = false;
            WhenShown(w.window.get(), b.form, [&](QWidget* box) {
                shown = true;
                std::vector<QWidget*> buttons;
                for (const char* name : b.buttons) {
                    buttons.push_back(box->findChild<QWidget*>(QString::fromLatin1(name)));
                    EXPECT_NE(buttons.back(), nullptr) << what << ": no " << name;
                }
                ExpectWholeTextInside(what, win, box, box->findChild<EffectLabel*>(QString::fromLatin1(b.label)),
                                      t.text, buttons);
                if (t.designedSize) {
                    EXPECT_EQ(box->size(), QSize(313, 170)) << what;
                }
                b.close(box);
            });
            b.open(t.text);
            EXPECT_TRUE(shown) << what;
        }
    }
}

// The victory screen's texts, with the longest verdict: each lies inside the
// screen, none over another, and the verdict and the gauge's caption fit.
TEST(BoxTexts, TheVictoryScreensTextsLieInsideItApart) {
    BoxWindow w;
    HeadlessGame& g = *w.game;
    g.header().GameOver = 1;
    g.tail().DecisiveThreshold[1] = 32000;   // the Fourth Coalition's decisive victory
    bool shown = false;
    WhenShown(w.window.get(), "TVictoryScreenForm", [&](QWidget* screen) {
        shown = true;
        auto* verdict = screen->findChild<EffectLabel*>(QStringLiteral("VictoryText19"));
        ASSERT_NE(verdict, nullptr);
        EXPECT_EQ(verdict->text(), QStringLiteral("The Fourth Coalition has won a decisive victory!"));
        std::vector<QWidget*> texts;
        for (QWidget* l : screen->findChildren<QWidget*>())
            if (l->isVisibleTo(screen) && (qobject_cast<EffectLabel*>(l) || qobject_cast<controls::TLabel3D*>(l)))
                texts.push_back(l);
        EXPECT_GE(texts.size(), 12u);
        for (QWidget* l : texts) {
            const std::string name = l->objectName().toStdString();
            EXPECT_TRUE(screen->rect().contains(l->geometry())) << name;
            if (auto* e = qobject_cast<EffectLabel*>(l)) {
                EXPECT_TRUE(e->Fits()) << name;
            }
            for (QWidget* other : texts) {
                if (other == l) continue;
                EXPECT_FALSE(l->geometry().intersects(other->geometry()))
                    << name << " lies over " << other->objectName().toStdString();
            }
        }
        Press(screen->findChild<QWidget*>(QStringLiteral("OKBtn")));
    });
    w.window->ShowVictoryScreen();
    EXPECT_TRUE(shown);
}

// The framed dialogs quote names of bounded length, not paths: the town
// dialog's words about the order sent, with a town name of the longest
// (17 letters, of the widest), fit their box drawn whole.
TEST(BoxTexts, TheTownDialogsWordsWithTheLongestTownNameFitTheirBox) {
    BoxWindow w;
    const std::string name(17, 'W');
    town(*w.game, 1).Name.Set(name);
    bool shown = false;
    WhenShown(w.window.get(), "THospDepForm", [&](QWidget* box) {
        shown = true;
        auto* list = box->findChild<QListWidget*>(QStringLiteral("DepotListBox"));
        ASSERT_NE(list, nullptr);
        QListWidgetItem* item = nullptr;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().contains(QString::fromStdString(name))) item = list->item(i);
        ASSERT_NE(item, nullptr) << "the town is not offered";
        emit list->itemClicked(item);
        auto* feedback = box->findChild<EffectLabel*>(QStringLiteral("LabelEffect1"));
        ASSERT_NE(feedback, nullptr);
        EXPECT_TRUE(feedback->text().contains(QString::fromStdString(name))) << feedback->text().toStdString();
        for (EffectLabel* l : box->findChildren<EffectLabel*>()) {
            if (l->text().isEmpty()) continue;
            EXPECT_TRUE(l->Fits()) << l->objectName().toStdString() << ": " << l->text().toStdString();
            for (const testing::DrawnText& run : testing::TextDrawnBy(l))
                EXPECT_TRUE(QRectF(l->rect()).contains(run.box))
                    << l->objectName().toStdString() << ": \"" << run.text.toStdString() << "\"";
        }
        Press(box->findChild<QWidget*>(QStringLiteral("OKBtn")));
    });
    w.window->RunDialog(WindowDialog::HospitalTown);
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace korvanne
