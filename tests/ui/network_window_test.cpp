// The windows of network play: the connection dialog "Config" and the chat
// window "Chat", driven through their components as a player would, over the
// in-process loopback and over TCP on 127.0.0.1.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/buttons.h"
#include "controls/label3d.h"
#include "engine/headless_game.h"
#include "net/connection_dialog.h"
#include "net/checksums.h"
#include "net/loopback_session.h"
#include "net/net_runner.h"
#include "net/tcp_session.h"
#include "tests/net/net_fixture.h"
#include "tests/ui/qt_support.h"
#include "ui/chat_form.h"
#include "ui/connection_window.h"
#include "ui/main_window.h"
#include "ui/network_play.h"
#include "ui/qt_frontend.h"
#include "ui/qt_scheduler.h"
#include "ui/game_dialogs.h"
#include "combat/battle_table.h"
#include "combat/combat_phase.h"
#include "net/wire.h"
#include "tests/operations/ops_fixture.h"
#include "engine/phase.h"
#include "engine/filestore.h"
#include "engine/setup.h"
#include "rules/install_all.h"
#include <QApplication>
#include <QMessageBox>

namespace korvanne {
namespace {

using korvanne::testing::RunUntil;
using korvanne::testing::TestApp;

template <class W>
W* Find(QWidget& root, const char* name) {
    W* w = root.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// What the player sees of the dialog's buttons, lists and texts.
struct Seen {
    bool hostShown, hostEnabled, joinShown, joinEnabled, exitShown, listEnabled, nameEnabled;
    std::string ipText;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "host " << s.hostShown << s.hostEnabled << " join " << s.joinShown << s.joinEnabled << " exit "
              << s.exitShown << " list " << s.listEnabled << " name " << s.nameEnabled << " ip \"" << s.ipText
              << "\"";
}

// One dialog on its own game and session, shown but not modal, so a test
// clicks through it step by step.
struct Dialog {
    Dialog(net::Session& session, bool isHost) : model(session, isHost), window(game, model) {
        window.showError = [this](const std::string& why) { errors.push_back(why); };
        window.show();
        window.Start();
    }

    Seen Now() {
        auto shown = [&](const char* n) { return Find<QPushButton>(window, n)->isVisible(); };
        auto enabled = [&](const char* n) { return Find<QWidget>(window, n)->isEnabled(); };
        // A button counts as enabled when the player can press it.
        return {shown("HostButton"), shown("HostButton") && enabled("HostButton"), shown("JoinButton"),
                shown("JoinButton") && enabled("JoinButton"),
                shown("Button1"),    enabled("SessionListBox"), enabled("SessionNameEdit"),
                Find<controls::TLabel3D>(window, "IPText")->Caption().toStdString()};
    }
    void Click(const char* name) { Find<QPushButton>(window, name)->click(); }
    void Type(const char* edit, const char* text) {
        QLineEdit* e = Find<QLineEdit>(window, edit);
        e->setFocus();
        e->selectAll();
        if (*text)
            QTest::keyClicks(e, QString::fromUtf8(text));
        else
            QTest::keyClick(e, Qt::Key_Backspace);
    }
    void ClickSession(int row) {
        QListWidget* list = Find<QListWidget>(window, "SessionListBox");
        ASSERT_LT(row, list->count());
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }

    Game game;
    net::ConnectionDialog model;
    ConnectionWindow window;
    std::vector<std::string> errors;
};

struct Row {
    const char* step;
    std::function<void(Dialog&)> act;
    Seen seen;
};

void Play(Dialog& d, const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        r.act(d);
        EXPECT_EQ(d.Now(), r.seen) << r.step;
    }
}

const std::string kAtFirst = "IP Address :  ";

TEST(ConnectionWindow, TheHostsButtonsAndTextsStepByStep) {
    TestApp();
    net::LoopbackLink link;
    Dialog d(link.A(), true);
    EXPECT_EQ(d.window.windowTitle(), QStringLiteral("Config"));
    EXPECT_EQ(d.window.size(), QSize(462, 452));
    EXPECT_EQ(Find<QComboBox>(d.window, "ProviderList")->count(), 1);
    const std::string hosted = " IP : " + net::LocalHostIP() + "  (Send to Prussian player)";
    Play(d, {
                // host  en     join   en     exit   list   name
                {"shown", [](Dialog&) {}, {false, false, false, false, false, false, false, kAtFirst}},
                {"Connect", [](Dialog& x) { x.Click("OtherConnectButton"); },
                 {false, false, false, false, false, false, true, kAtFirst}},
                {"a name typed and erased",
                 [](Dialog& x) {
                     x.Type("SessionNameEdit", "J");
                     x.Type("SessionNameEdit", "");
                 },
                 {true, false, false, false, false, false, true, kAtFirst}},
                {"Host with no name does nothing", [](Dialog& x) { x.Click("HostButton"); },
                 {true, false, false, false, false, false, true, kAtFirst}},
                {"a name typed", [](Dialog& x) { x.Type("SessionNameEdit", "Jena 1806"); },
                 {true, true, false, false, false, false, true, kAtFirst}},
                {"Host", [](Dialog& x) { x.Click("HostButton"); },
                 {false, false, false, false, true, false, false, hosted}},
            });
    EXPECT_TRUE(link.A().IsOpen());
    EXPECT_EQ(d.model.tag, net::ConnectionTag::SessionOpened);
    EXPECT_TRUE(d.window.isVisible()) << "the dialog stays open to show the address";
    d.Click("Button1");
    EXPECT_FALSE(d.window.isVisible());
    EXPECT_EQ(d.window.result(), QDialog::Accepted);
    EXPECT_TRUE(d.errors.empty());
}

TEST(ConnectionWindow, TheGuestListsTheHostsSessionAndJoins) {
    TestApp();
    net::LoopbackLink link;
    ASSERT_TRUE(link.A().Host("Jena 1806", "France"));
    Dialog d(link.B(), false);
    Play(d, {
                {"shown", [](Dialog&) {}, {false, false, false, false, false, false, false, kAtFirst}},
                {"Connect", [](Dialog& x) { x.Click("OtherConnectButton"); },
                 {false, false, false, false, false, true, true, kAtFirst}},
                {"the session clicked", [](Dialog& x) { x.ClickSession(0); },
                 {false, false, true, true, false, true, true, kAtFirst}},
            });
    EXPECT_EQ(Find<QLineEdit>(d.window, "SessionNameEdit")->text(), QStringLiteral("Jena 1806"));
    d.Click("JoinButton");
    EXPECT_EQ(d.model.tag, net::ConnectionTag::SessionOpened);
    EXPECT_FALSE(d.window.isVisible());
    EXPECT_EQ(Find<controls::TLabel3D>(d.window, "IPText")->Caption(), QString());
    EXPECT_EQ(link.B().LocalPlayer(), "Prussia");
}

TEST(ConnectionWindow, ASecondJoinQueuedBehindTheFirstDoesNothing) {
    TestApp();
    net::LoopbackLink link;
    ASSERT_TRUE(link.A().Host("Jena 1806", "France"));
    Dialog d(link.B(), false);
    d.Click("OtherConnectButton");
    d.ClickSession(0);
    const std::size_t before = link.Pending();
    // Both clicks arrive while another event runs: they wait their turn.
    d.game.dispatcher.Post([&] {
        d.Click("JoinButton");
        d.Click("JoinButton");
    });
    EXPECT_EQ(d.model.tag, net::ConnectionTag::SessionOpened);
    EXPECT_EQ(link.Pending(), before + 1) << "the host hears one player arrive";
    EXPECT_TRUE(d.errors.empty());
}

TEST(ConnectionWindow, AGuestWithoutASessionOrRefusedStaysInTheDialogAndIsTold) {
    TestApp();
    net::LoopbackLink link;
    Dialog d(link.B(), false);
    // Nothing hosted: the list stays grey and "Join" disabled.
    Play(d, {
                {"Connect", [](Dialog& x) { x.Click("OtherConnectButton"); },
                 {false, false, false, false, false, false, true, kAtFirst}},
                {"a name typed", [](Dialog& x) { x.Type("SessionNameEdit", "Jena 1806"); },
                 {false, false, true, false, false, false, true, kAtFirst}},
            });
    // A host on another scenario: listed, but the join is refused with the
    // reason, and the dialog stays open for another try.
    net::ScenarioIdentity other;
    other.name = "Scharn";
    link.A().SetIdentity(other);
    ASSERT_TRUE(link.A().Host("Jena 1806", "France"));
    d.Click("OtherConnectButton");
    d.ClickSession(0);
    d.Click("JoinButton");
    EXPECT_EQ(d.model.tag, net::ConnectionTag::None);
    EXPECT_TRUE(d.window.isVisible());
    ASSERT_EQ(d.errors.size(), 1u);
    EXPECT_NE(d.errors[0].find("Scharn"), std::string::npos) << d.errors[0];
}

TEST(ConnectionWindow, TheTcpPageHasOneHostAddressFieldAndNoModem) {
    TestApp();
    net::TcpSession session;
    Dialog d(session, false);
    auto* providers = Find<QComboBox>(d.window, "ProviderList");
    ASSERT_EQ(providers->count(), 1);
    EXPECT_EQ(providers->itemText(0).toStdString(), net::kTcpProvider);
    auto* pages = Find<QStackedWidget>(d.window, "ProviderSetting");
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("ProviderSettingTCPIP"));
    EXPECT_EQ(d.window.findChildren<QLineEdit*>().size(), 2) << "the host address and the session name";
    EXPECT_EQ(d.window.findChild<QWidget*>(QStringLiteral("ProviderSettingModem")), nullptr);
    EXPECT_EQ(Find<QLabel>(d.window, "HostAddressLabel")->text(), QStringLiteral("Host address"));
    d.Type("HostAddressEdit", "127.0.0.1:1");
    EXPECT_EQ(d.model.hostAddress, "127.0.0.1:1");
}

TEST(ConnectionWindow, ClosingTheDialogEndsItWithoutASession) {
    TestApp();
    net::LoopbackLink link;
    Game game;
    net::ConnectionDialog model(link.A(), true);
    ConnectionWindow w(game, model);
    // The player closes the window as soon as it is up (its loop runs).
    QTimer::singleShot(0, &w, [&w] { w.close(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &w, [&w] { w.done(QDialog::Rejected); });
    guard.start(10000);
    EXPECT_FALSE(w.Run());
    EXPECT_TRUE(guard.isActive()) << "the dialog did not close by itself";
    EXPECT_EQ(model.tag, net::ConnectionTag::None);
    EXPECT_FALSE(link.A().IsOpen());
}

TEST(ConnectionWindow, ClosingAfterHostingKeepsTheSession) {
    TestApp();
    net::LoopbackLink link;
    Game game;
    net::ConnectionDialog model(link.A(), true);
    ConnectionWindow w(game, model);
    QTimer::singleShot(0, &w, [&w] {
        w.findChild<QPushButton*>(QStringLiteral("OtherConnectButton"))->click();
        QTest::keyClicks(w.findChild<QLineEdit*>(QStringLiteral("SessionNameEdit")), QStringLiteral("Auerstedt"));
        w.findChild<QPushButton*>(QStringLiteral("HostButton"))->click();
        w.close();
    });
    // A guard that only a dialog whose close never ended its loop reaches.
    QTimer::singleShot(10000, &w, [&w] { w.done(QDialog::Rejected); });
    EXPECT_TRUE(w.Run());
    EXPECT_TRUE(link.A().IsOpen());
}

// ------------------------------------------------------------- the chat

using net::testing::Machine;

struct LoopbackPair {
    LoopbackPair() {
        TestApp();
        net::testing::SetUpMachine(host, link.A(), true, 2, &net::testing::HostSession);
        net::testing::SetUpMachine(guest, link.B(), false, 2, &net::testing::JoinFirstSession);
        hostChat = std::make_unique<ChatForm>(host.g(), *host.net, true);
        guestChat = std::make_unique<ChatForm>(guest.g(), *guest.net, false);
    }
    void Pump() {
        for (int n = 0; n < 100000 && link.Pump(); ++n) {
        }
    }
    net::LoopbackLink link;
    Machine host, guest;
    std::unique_ptr<ChatForm> hostChat, guestChat;
};

QStringList LogLines(ChatForm& f) {
    return f.findChild<QPlainTextEdit*>(QStringLiteral("MsgLog"))->toPlainText().split(QLatin1Char('\n'));
}

void Say(ChatForm& f, const QString& text) {
    auto* edit = f.findChild<QLineEdit*>(QStringLiteral("MessageEdit"));
    edit->setText(text);
    auto* send = f.findChild<controls::TZK_GradientButton*>(QStringLiteral("SendMessageBtn"));
    ASSERT_NE(send, nullptr);
    QTest::mouseClick(send, Qt::LeftButton);
}

TEST(ChatForm, TitleFlagsSizeAndThePlacesOfItsComponents) {
    LoopbackPair p;
    ASSERT_TRUE(p.host.ready && p.guest.ready);
    ChatForm& f = *p.hostChat;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Chat"));
    EXPECT_EQ(f.size(), QSize(527, 142));
    // A caption and no border icons: no close box, no minimise or maximise.
    const Qt::WindowFlags flags = f.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    for (Qt::WindowType icon : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint})
        EXPECT_FALSE(flags.testFlag(icon)) << icon;
    auto* log = f.findChild<QPlainTextEdit*>(QStringLiteral("MsgLog"));
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isReadOnly());
    EXPECT_EQ(log->geometry(), QRect(0, 0, 527, 117));
    EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("MessageEdit"))->geometry(), QRect(0, 118, 427, 24));
    auto* send = f.findChild<controls::TZK_GradientButton*>(QStringLiteral("SendMessageBtn"));
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->geometry(), QRect(430, 118, 97, 25));
    EXPECT_EQ(send->Caption(), QStringLiteral("Send Message"));
    // The host's log begins with the game; nothing is shown until a line
    // comes or "Open Chat" is pressed.
    EXPECT_EQ(LogLines(f).front(), QStringLiteral("The game has begun."));
    EXPECT_EQ(LogLines(*p.guestChat), QStringList{QString()});
    EXPECT_FALSE(f.isVisible());
    // The chat window keeps the program open no longer than its main window.
    EXPECT_FALSE(f.testAttribute(Qt::WA_QuitOnClose));
    // "Open Chat" shows it, first under the main window.
    QWidget main;
    main.setGeometry(100, 50, 300, 200);
    main.show();
    p.guestChat->SetAnchor(&main);
    p.guestChat->Open();
    EXPECT_TRUE(p.guestChat->isVisible());
    EXPECT_EQ(p.guestChat->frameGeometry().top(), main.frameGeometry().bottom() + 1);
    EXPECT_EQ(p.guestChat->frameGeometry().left(), main.frameGeometry().left());
}

TEST(ChatForm, LinesReachBothLogsAsPlainLatin1CutTo40) {
    LoopbackPair p;
    ASSERT_TRUE(p.host.ready && p.guest.ready);
    p.Pump();
    p.hostChat->Open();
    p.guestChat->Open();
    struct Case {
        ChatForm* from;
        QString typed;
        QString line;   // as both logs show it
    };
    const QString forty = QString(40, QLatin1Char('x'));
    const std::vector<Case> cases = {
        {p.hostChat.get(), QStringLiteral("hello"), QStringLiteral("France>    hello")},
        {p.guestChat.get(), QStringLiteral("bonjour"), QStringLiteral("Prussia>    bonjour")},
        // Markup stays as typed.
        {p.hostChat.get(), QStringLiteral("<b>Davout</b> &amp; <i>Ney</i>"),
         QStringLiteral("France>    <b>Davout</b> &amp; <i>Ney</i>")},
        // Cut to 40 characters.
        {p.guestChat.get(), forty + QStringLiteral("yyy"), QStringLiteral("Prussia>    ") + forty},
        // Latin-1 letters travel; 40 of them, each two bytes of UTF-8, fit.
        {p.hostChat.get(), QString(45, QChar(0xFC)), QStringLiteral("France>    ") + QString(40, QChar(0xFC))},
        {p.guestChat.get(), QStringLiteral("Grüße aus Jena"), QStringLiteral("Prussia>    Grüße aus Jena")},
    };
    for (const Case& c : cases) {
        Say(*c.from, c.typed);
        EXPECT_TRUE(c.from->findChild<QLineEdit*>(QStringLiteral("MessageEdit"))->text().isEmpty());
        p.Pump();
        for (ChatForm* f : {p.hostChat.get(), p.guestChat.get()}) {
            EXPECT_EQ(LogLines(*f).back(), c.line) << c.typed.toStdString();
            EXPECT_TRUE(f->isVisible()) << "a line shows the window";
        }
    }
    // An empty edit sends its empty line, as the button does whatever the
    // edit holds.
    Say(*p.hostChat, QString());
    p.Pump();
    for (ChatForm* f : {p.hostChat.get(), p.guestChat.get()})
        EXPECT_EQ(LogLines(*f).back(), QStringLiteral("France>    "));
}

// --------------------------------------------- the program's start-up

// A game with the window's front end, set up by the start-up as the program
// does it, on the loopback session.
struct WindowedStartUp {
    WindowedStartUp()
        : game(MakeHeadlessGame(std::make_unique<DirectoryFileStore>(net::testing::DataDir()))),
          frontend(QString::fromStdString(net::testing::DataDir())),
          net(*game, link.A()),
          network(*game, frontend, link.A(), net) {
        TestApp();
        AttachServices(*game, GameServices{frontend, *game->ownedScheduler, *game->ownedFiles, nullptr});
        InstallAllRules(*game);
        // The message boxes before the main window are answered at once.
        boxes.setInterval(5);
        QObject::connect(&boxes, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told.push_back(box->text().toStdString());
                box->accept();
            }
        });
        boxes.start();
    }
    bool StartUp(bool& endProgram) {
        return RunStartUp(
            *game,
            [](StartUpDialog& d) {
                d.ScenBtn2Click();
                d.SetSideBtn2Click();   // "Networked Game : France"
                d.SetFrenchFogBtn2Click();
                d.SetPrussianFogBtn2Click();
                d.NextScenBtnClick();
            },
            &endProgram);
    }
    net::LoopbackLink link;
    std::unique_ptr<HeadlessGame> game;
    QtFrontend frontend;
    net::NetPlay net;
    NetworkPlay network;
    QTimer boxes;
    std::vector<std::string> told;
};

TEST(NetworkPlayStartUp, ClosingTheConnectionDialogAbortsAndEndsTheProgram) {
    WindowedStartUp s;
    s.network.onDialogShown = [](ConnectionWindow& w) { QTimer::singleShot(0, &w, [&w] { w.close(); }); };
    bool endProgram = false;
    EXPECT_FALSE(s.StartUp(endProgram));
    EXPECT_TRUE(endProgram);
    EXPECT_EQ(s.told, std::vector<std::string>{"Operation aborted"});
    EXPECT_FALSE(s.link.A().IsOpen());
    EXPECT_EQ(s.network.Chat(), nullptr);
}

TEST(NetworkPlayStartUp, HostingMakesTheChatWindowOnce) {
    WindowedStartUp s;
    s.network.onDialogShown = [](ConnectionWindow& w) {
        QTimer::singleShot(0, &w, [&w] {
            w.findChild<QPushButton*>(QStringLiteral("OtherConnectButton"))->click();
            QTest::keyClicks(w.findChild<QLineEdit*>(QStringLiteral("SessionNameEdit")), QStringLiteral("Jena"));
            w.findChild<QPushButton*>(QStringLiteral("HostButton"))->click();
            w.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
    };
    bool endProgram = false;
    EXPECT_TRUE(s.StartUp(endProgram));
    EXPECT_FALSE(endProgram);
    EXPECT_TRUE(s.told.empty());
    EXPECT_TRUE(s.link.A().IsOpen());
    EXPECT_EQ(s.game->peer, &s.net);
    ASSERT_NE(s.network.Chat(), nullptr);
    ChatForm* chat = s.network.Chat();
    s.frontend.CreateChatWindow(*s.game);
    EXPECT_EQ(s.network.Chat(), chat);
    EXPECT_EQ(LogLines(*chat), QStringList{QStringLiteral("The game has begun.")});
}

TEST(NetworkPlayStartUp, TheGuestIsHeardOnlyAfterTheHostsWindowFirstShowed) {
    TestApp();
    net::LoopbackLink link;
    auto game = std::make_unique<Game>();
    Game& g = *game;
    QtFrontend frontend(QString::fromStdString(net::testing::DataDir()));
    QtScheduler scheduler(g.dispatcher);
    DirectoryFileStore files(net::testing::DataDir());
    AttachServices(g, GameServices{frontend, scheduler, files, nullptr});
    frontend.pause = [](int) { QCoreApplication::processEvents(); };
    InstallAllRules(g);
    net::NetPlay net(g, link.A());
    NetworkPlay network(g, frontend, link.A(), net);
    network.onDialogShown = [](ConnectionWindow& w) {
        QTimer::singleShot(0, &w, [&w] {
            w.findChild<QPushButton*>(QStringLiteral("OtherConnectButton"))->click();
            QTest::keyClicks(w.findChild<QLineEdit*>(QStringLiteral("SessionNameEdit")), QStringLiteral("Jena"));
            w.findChild<QPushButton*>(QStringLiteral("HostButton"))->click();
            w.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
    };
    ASSERT_TRUE(RunStartUp(g, [](StartUpDialog& d) {
        d.ScenBtn2Click();
        d.SetSideBtn2Click();
        d.NextScenBtnClick();
    }));
    // The Prussian player joins while the host's window is not yet shown.
    link.B().SetIdentity(net::IdentityOf(g));
    ASSERT_TRUE(link.B().Join("Jena", "Prussia"));
    auto pump = [&] {
        for (int n = 0; n < 1000 && link.Pump(); ++n) {
        }
    };
    pump();
    ASSERT_NE(network.Chat(), nullptr);
    EXPECT_FALSE(LogLines(*network.Chat()).contains(QStringLiteral("  Prussia has arrived!")));

    InstallPhaseDriver(g);
    MainWindowCreated(g);
    KorvanneWindow window(g, frontend, scheduler, QString::fromStdString(net::testing::DataDir()));
    frontend.SetWindow(&window);
    window.announcementTickMs = 5;
    std::unique_ptr<QTimer> ok(testing::AutoClick(&window, "TMsgDialog", "OKBtn"));
    network.WindowCreated(window);
    window.show();
    network.WindowShown(window);
    EXPECT_TRUE(RunUntil([&] {
        pump();
        return LogLines(*network.Chat()).contains(QStringLiteral("  Prussia has arrived!"));
    })) << LogLines(*network.Chat()).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(window.FirstShown());
    EXPECT_TRUE(RunUntil([&] { return g.vars.Phase == kPhaseOrders; }));

    // "Open Chat" is there in a network game, and shows the chat window.
    QWidget* open = window.findChild<QWidget*>(QStringLiteral("OpenChatBtn"));
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isEnabled());
    testing::Press(open);
    EXPECT_TRUE(RunUntil([&] { return network.Chat()->isVisible(); }));
    ok.reset();
    window.close();
    frontend.SetWindow(nullptr);
}

// The host commands a battle in a network game.  While the other player
// commands its side, the panel waits for its strategy and "Select
// Intensity" comes back when it arrives; where its commander is not there
// (Full fog, no army headquarters near), the computer has chosen for it and
// the panel waits for nobody.
struct NetworkBattle {
    explicit NetworkBattle(int prussianFog) : frontend(QString::fromLatin1(KORVANNE_DATA_DIR)) {
        TestApp();
        game = testing::MakeFixtureGame();
        HeadlessGame& g = *game;
        scheduler = std::make_unique<QtScheduler>(g.dispatcher);
        AttachServices(g, GameServices{frontend, *scheduler, *g.files, nullptr});
        frontend.pause = [](int) { QCoreApplication::processEvents(); };
        InstallAllRules(g);
        g.header().Networked = 1;
        g.vars.IsHost = 1;
        g.vars.LocalSide = kFrance;
        g.vars.OtherSide = kPrussia;
        side(g, kFrance).Human = 1;
        side(g, kPrussia).Human = 1;
        side(g, kFrance).FogLevel = kFogMinimal;
        side(g, kPrussia).FogLevel = static_cast<u16>(prussianFog);
        g.header().Speed = 1;
        // The guest joined long before the battle: its arrival is over
        // before the host's network play listens.
        EXPECT_TRUE(link.A().Host("Jena", "France"));
        EXPECT_TRUE(link.B().Join("Jena", "Prussia"));
        while (link.Pump()) {
        }
        EXPECT_EQ(link.Pending(), 0u);
        net = std::make_unique<net::NetPlay>(g, link.A());
        network = std::make_unique<NetworkPlay>(g, frontend, link.A(), *net);
        net->Install();
        window = std::make_unique<KorvanneWindow>(g, frontend, *scheduler, QString::fromLatin1(KORVANNE_DATA_DIR));
        frontend.SetWindow(window.get());
        dialogs = std::make_unique<GameDialogs>(*window, frontend);
        network->BindBattlePanel(*dialogs);

        testing::NameLeader(g, 1, "Lannes");
        testing::NameLeader(g, 2, "Tauentzien");
        testing::PlaceCorps(g, 1, kFrance, 10, 10).CombatRating = 6;
        testing::PlaceCorps(g, 2, kPrussia, 10, 10).CombatRating = 3;
        TDivisionRec& f = testing::PlaceDiv(g, 1, kFrance, 10, 10, 1, kInfantry, 20);
        f.Readiness = 1;
        f.InContact = 1;
        testing::PlaceDiv(g, 3, kPrussia, 10, 10, 2, kInfantry, 20).InContact = 1;
        g.vars.Phase = kPhaseCombat;
        EXPECT_TRUE(DetectBattles(g));
        g.vars.CurrentBattle = 0;
        g.dispatcher.Post([&] { step = CombatPhaseStep(g); });
    }
    ~NetworkBattle() {
        dialogs.reset();
        frontend.SetWindow(nullptr);
        window.reset();
    }
    bool SelectShown() {
        auto* select = window->findChild<QWidget*>(QStringLiteral("SelectStrategyBtn"));
        return select && !select->isHidden() && dialogs->battlePanel() && dialogs->battlePanel()->selectStrategyShown;
    }

    net::LoopbackLink link;
    QtFrontend frontend;
    std::unique_ptr<HeadlessGame> game;
    std::unique_ptr<QtScheduler> scheduler;
    std::unique_ptr<net::NetPlay> net;
    std::unique_ptr<NetworkPlay> network;
    std::unique_ptr<KorvanneWindow> window;
    std::unique_ptr<GameDialogs> dialogs;
    CombatStep step{};
};

TEST(NetworkPlayBattle, TheHostsPanelWaitsOnlyForAPlayerWhoCommands) {
    struct Case {
        int prussianFog;
        long battleStartsSent;
        bool selectAtOnce;
    };
    for (const Case c : {Case{kFogMinimal, 1, false}, Case{kFogEnemy, 1, false}, Case{kFogFull, 0, true}}) {
        NetworkBattle b(c.prussianFog);
        ASSERT_EQ(b.step, CombatStep::NeedsPlayer) << c.prussianFog;
        ASSERT_NE(b.dialogs->battlePanel(), nullptr);
        EXPECT_EQ(b.net->SentCount(82), c.battleStartsSent) << c.prussianFog;
        EXPECT_EQ(b.SelectShown(), c.selectAtOnce) << c.prussianFog;
        if (c.selectAtOnce) continue;
        // The other player's strategy arrives.
        const net::Bytes m = net::EncodeBattleStrategy(kPitchedBattle);
        b.game->dispatcher.Post([&] { b.net->Receive("Prussia", m.data(), m.size()); });
        EXPECT_TRUE(b.SelectShown()) << c.prussianFog;
    }
}

// The Prussian player commands his side of a battle the host fights: his
// machine, with a window of its own, opens the battle panel on the host's
// set-up (82); his choice goes to the host once (83), however often he
// clicks; the host resolves the battle with it, and the guest's panel shows
// the host's report (81, 101) and closes when the battle ends (103).
struct GuestBattleWindow {
    explicit GuestBattleWindow(net::LoopbackLink& link) : frontend(QString::fromLatin1(KORVANNE_DATA_DIR)) {
        game = testing::MakeFixtureGame();
        HeadlessGame& g = *game;
        scheduler = std::make_unique<QtScheduler>(g.dispatcher);
        AttachServices(g, GameServices{frontend, *scheduler, *g.files, nullptr});
        frontend.pause = [](int) { QCoreApplication::processEvents(); };
        InstallAllRules(g);
        g.header().Networked = 1;
        g.vars.IsHost = 0;
        g.vars.LocalSide = kPrussia;
        g.vars.OtherSide = kFrance;
        side(g, kFrance).Human = 1;
        side(g, kPrussia).Human = 1;
        side(g, kFrance).FogLevel = kFogMinimal;
        side(g, kPrussia).FogLevel = kFogMinimal;
        g.header().Speed = 1;
        net = std::make_unique<net::NetPlay>(g, link.B());
        network = std::make_unique<NetworkPlay>(g, frontend, link.B(), *net);
        window = std::make_unique<KorvanneWindow>(g, frontend, *scheduler, QString::fromLatin1(KORVANNE_DATA_DIR));
        frontend.SetWindow(window.get());
        dialogs = std::make_unique<GameDialogs>(*window, frontend);
        network->BindBattlePanel(*dialogs);
        net->Install();
        testing::NameLeader(g, 1, "Lannes");
        testing::NameLeader(g, 2, "Tauentzien");
        testing::PlaceCorps(g, 1, kFrance, 10, 10);
        testing::PlaceCorps(g, 2, kPrussia, 10, 10);
    }
    ~GuestBattleWindow() {
        network->Close();
        dialogs.reset();
        frontend.SetWindow(nullptr);
        window.reset();
    }
    QWidget* Widget(const char* name) { return window->findChild<QWidget*>(QString::fromLatin1(name)); }
    bool Shown(const char* name) {
        QWidget* w = Widget(name);
        // Shown on the panel (the window itself is never put on screen).
        return w && !w->isHidden();
    }

    QtFrontend frontend;
    std::unique_ptr<HeadlessGame> game;
    std::unique_ptr<QtScheduler> scheduler;
    std::unique_ptr<net::NetPlay> net;
    std::unique_ptr<NetworkPlay> network;
    std::unique_ptr<KorvanneWindow> window;
    std::unique_ptr<GameDialogs> dialogs;
};

TEST(NetworkPlayBattle, ThePrussianPlayerChoosesHisStrategyOnHisOwnPanel) {
    NetworkBattle host(kFogMinimal);
    ASSERT_EQ(host.step, CombatStep::NeedsPlayer);
    ASSERT_EQ(host.net->SentCount(82), 1);
    GuestBattleWindow guest(host.link);
    auto pumpUntil = [&](const std::function<bool()>& done) {
        return RunUntil([&] {
            host.link.Pump();
            return done();
        });
    };

    // 82: the guest's panel opens with "Select Intensity", on the battle as
    // the host set it up, his own side first.
    ASSERT_TRUE(pumpUntil([&] { return guest.dialogs->battlePanel() && guest.Shown("SelectStrategyBtn"); }));
    BattlePanel& panel = *guest.dialogs->battlePanel();
    EXPECT_EQ(panel.sideLbl[0], "Prussia");
    EXPECT_EQ(panel.sideLbl[1], "France");
    EXPECT_EQ(panel.leaderLbl[0], "Tauentzien");
    EXPECT_EQ(panel.leaderLbl[1], "Lannes");
    const TBattleRec& set = host.game->BattleTable[host.game->vars.CurrentBattle];
    EXPECT_EQ(panel.strength[0][0], set.Infantry[SideIdx(kPrussia)]);
    EXPECT_EQ(panel.strength[1][0], set.Infantry[SideIdx(kFrance)]);
    EXPECT_GT(panel.strength[0][0], 0);
    EXPECT_FALSE(panel.resolveRoundShown);
    EXPECT_FALSE(host.SelectShown());

    testing::Press(guest.Widget("SelectStrategyBtn"));
    ASSERT_TRUE(pumpUntil([&] { return guest.Shown("AtkStrategyPanel"); }));
    const TBattleRec& gb = guest.game->BattleTable[guest.game->vars.CurrentBattle];
    const int chosen = gb.Attacker == kPrussia ? kPinning : kHolding;
    // A double click: two clicks queued before the first has run.
    QWidget* pinning = guest.Widget("StrategyPinningBtn");
    ASSERT_NE(pinning, nullptr);
    QTest::mouseDClick(pinning, Qt::LeftButton);
    testing::Press(pinning);
    ASSERT_TRUE(pumpUntil([&] { return host.SelectShown(); }));
    for (int n = 0; n < 1000 && host.link.Pump(); ++n) QCoreApplication::processEvents();
    EXPECT_EQ(guest.net->SentCount(83), 1);
    EXPECT_EQ(host.net->ReceivedCount(83), 1);
    EXPECT_FALSE(guest.Shown("AtkStrategyPanel"));
    EXPECT_FALSE(guest.Shown("SelectStrategyBtn"));
    HeadlessGame& hg = *host.game;
    const int slot = hg.vars.CurrentBattle;
    EXPECT_EQ(hg.BattleTable[slot].Strategy[SideIdx(kPrussia)], chosen);

    // The host chooses and resolves the round with the Prussian strategy.
    testing::Press(host.window->findChild<QWidget*>(QStringLiteral("SelectStrategyBtn")));
    ASSERT_TRUE(pumpUntil([&] { return host.dialogs->battlePanel()->strategyPanelShown; }));
    testing::Press(host.window->findChild<QWidget*>(QStringLiteral("StrategyPinningBtn")));
    ASSERT_TRUE(pumpUntil([&] { return host.dialogs->battlePanel()->resolveRoundShown; }));
    EXPECT_EQ(hg.BattleTable[slot].Strategy[SideIdx(kPrussia)], chosen);
    testing::Press(host.window->findChild<QWidget*>(QStringLiteral("ResolveBattleRoundBtn")));
    ASSERT_TRUE(pumpUntil([&] { return host.dialogs->battlePanel()->endOfBattleShown; }));
    ASSERT_TRUE(pumpUntil([&] { return guest.net->ReceivedCount(81) >= 1; }));
    EXPECT_EQ(guest.net->ReceivedCount(101), host.net->SentCount(101));
    // What the host fought, as the guest's panel shows it.
    const TBattleRec& hb = hg.BattleTable[slot];
    EXPECT_EQ(panel.losses[0][0], hb.InfantryHits[SideIdx(kPrussia)]);
    EXPECT_EQ(panel.losses[1][0], hb.InfantryHits[SideIdx(kFrance)]);
    EXPECT_EQ(panel.btlTypeLbl, hb.BattleType == kHolding ? std::string("Holding") : StrategyCaption(hb.BattleType));
    const std::vector<std::string>& hostLog = host.dialogs->battlePanel()->memo;
    for (long n = host.net->SentCount(101); n > 0; --n)
        EXPECT_EQ(panel.memo[panel.memo.size() - n], hostLog[hostLog.size() - n]);
    EXPECT_FALSE(panel.closed);

    testing::Press(host.window->findChild<QWidget*>(QStringLiteral("EndOfBattleBtn")));
    ASSERT_TRUE(pumpUntil([&] { return guest.net->ReceivedCount(103) == 1; }));
    EXPECT_TRUE(panel.closed);
    EXPECT_FALSE(guest.Shown("SelectStrategyBtn"));
    EXPECT_EQ(guest.net->Refused(), 0);
    EXPECT_EQ(host.net->Refused(), 0);
    EXPECT_EQ(guest.net->SentCount(83), 1);
}

// ------------------------------------------------------------ over TCP

// The host's dialog as its player clicks it: Connect, a name, Host, Exit.
bool HostThroughTheDialog(Machine& m) {
    m.session->SetIdentity(net::IdentityOf(m.g()));
    m.session->HoldDelivery(true);
    Dialog d(*m.session, true);
    d.Click("TCPIPConnectButton");
    d.Type("SessionNameEdit", "Jena 1806");
    d.Click("HostButton");
    // The address told is the one the session listens on, with its port.
    auto* tcp = dynamic_cast<net::TcpSession*>(m.session);
    if (!tcp) {
        ADD_FAILURE() << "not a TCP session";
        return false;
    }
    EXPECT_EQ(d.Now().ipText,
              " IP : 127.0.0.1:" + std::to_string(tcp->ListeningPort()) + "  (Send to Prussian player)");
    d.Click("Button1");
    EXPECT_TRUE(d.errors.empty()) << d.errors.front();
    return d.model.tag == net::ConnectionTag::SessionOpened && d.model.closed;
}

TEST(NetworkWindows, TwoMachinesOverTcpJoinAndChatBothWays) {
    TestApp();
    net::TcpSession hostSession;
    hostSession.SetListenAddress("127.0.0.1");
    hostSession.SetListenPort(0);
    Machine host, guest;
    net::testing::SetUpMachine(host, hostSession, true, 2, &HostThroughTheDialog);
    ASSERT_TRUE(host.ready);
    const int port = hostSession.ListeningPort();
    ASSERT_GT(port, 0);
    net::TcpSession guestSession;
    const std::string address = "127.0.0.1:" + std::to_string(port);
    net::testing::SetUpMachine(guest, guestSession, false, 2, [&address](Machine& m) {
        m.session->SetIdentity(net::IdentityOf(m.g()));
        m.session->HoldDelivery(true);
        Dialog d(*m.session, false);
        d.Type("HostAddressEdit", address.c_str());
        d.Click("TCPIPConnectButton");
        EXPECT_EQ(Find<QListWidget>(d.window, "SessionListBox")->count(), 1);
        d.ClickSession(0);
        d.Click("JoinButton");
        EXPECT_TRUE(d.errors.empty()) << d.errors.front();
        return d.model.tag == net::ConnectionTag::SessionOpened;
    });
    ASSERT_TRUE(guest.ready) << guestSession.LastError();
    ChatForm hostChat(host.g(), *host.net, true);
    ChatForm guestChat(guest.g(), *guest.net, false);
    hostChat.Open();
    guestChat.Open();

    // The guest arrives: the host's log says so, and the guest learns whose
    // orders come first.
    ASSERT_TRUE(RunUntil([&] { return LogLines(hostChat).contains(QStringLiteral("  Prussia has arrived!")); }));
    ASSERT_TRUE(RunUntil([&] { return guest.fe().Lines("message: French Orders Phase").size() == 1; }));

    Say(hostChat, QStringLiteral("hello"));
    Say(guestChat, QStringLiteral("bonjour"));
    for (ChatForm* f : {&hostChat, &guestChat}) {
        EXPECT_TRUE(RunUntil([&] {
            const QStringList l = LogLines(*f);
            return l.contains(QStringLiteral("France>    hello")) && l.contains(QStringLiteral("Prussia>    bonjour"));
        })) << LogLines(*f).join(QLatin1Char('|')).toStdString();
    }

    // The guest leaves: the host's chat says so.
    guestSession.Close();
    EXPECT_TRUE(RunUntil([&] { return LogLines(hostChat).contains(QStringLiteral("The Prussian player has quit.")); }))
        << LogLines(hostChat).join(QLatin1Char('|')).toStdString();
    hostSession.Close();
}


// ------------------------------------------- a finished game resumed

// One machine of a network game resumed from a save in its own window (or,
// with a scenario's button, a new game of that scenario, its files written
// into the folder): the connection made in code over the loopback, the
// window shown, and the other machine heard only once it has shown.
struct ResumedWindow : NetworkWindows {
    ResumedWindow(net::Session& s, bool isHost, const std::string& savedDir, int scenarioButton = 0)
        : session(s), host(isHost), scenario(scenarioButton), store(net::testing::DataDir(), savedDir),
          frontend(QString::fromStdString(net::testing::DataDir())), scheduler(g.dispatcher), net(g, s) {
        AttachServices(g, GameServices{frontend, scheduler, store, nullptr});
        frontend.pause = [](int) { QCoreApplication::processEvents(); };
        frontend.BindNetworkWindows(this);
        frontend.askFileName = [](bool) { return std::optional<std::string>("net.KSD"); };
        InstallAllRules(g);
    }
    ~ResumedWindow() override {
        if (window) window->close();
        frontend.SetWindow(nullptr);
        frontend.BindNetworkWindows(nullptr);
    }
    bool RunConnectionDialog(Game& game) override {
        net.Install();
        session.SetIdentity(net::IdentityOf(game));
        session.HoldDelivery(true);
        bool made = false;
        if (host) {
            made = session.Host("Korvanne", "France");
        } else {
            const auto sessions = session.EnumerateSessions();
            made = !sessions.empty() && session.Join(sessions.front(), "Prussia");
        }
        if (made) net.Connected();
        return made;
    }
    void CreateChatWindow(Game&) override {}
    // The start-up as the player clicks it: the saved game, the role.
    bool Open() {
        const bool ready = RunStartUp(g, [this](StartUpDialog& d) {
            if (scenario == 1) d.ScenBtn1Click();
            else d.ScenBtn6Click();
            if (host) d.SetSideBtn2Click(); else d.SetSideBtn1Click();
            d.NextScenBtnClick();
        });
        if (!ready) return false;
        InstallPhaseDriver(g);
        MainWindowCreated(g);
        window = std::make_unique<KorvanneWindow>(g, frontend, scheduler, QString::fromStdString(net::testing::DataDir()));
        frontend.SetWindow(window.get());
        window->announcementTickMs = 5;
        // Each victory screen that shows: its verdict, then OK.
        victory = std::make_unique<QTimer>();
        QObject::connect(victory.get(), &QTimer::timeout, [this] {
            for (QWidget* v : window->findChildren<QWidget*>(QStringLiteral("TVictoryScreenForm"))) {
                if (!v->isVisible() || v->property("korvanneSeen").toBool()) continue;
                v->setProperty("korvanneSeen", true);
                ++victoryScreens;
                verdict = v->findChild<QLabel*>(QStringLiteral("VictoryText19"))->text().toStdString();
                testing::Press(v->findChild<QWidget*>(QStringLiteral("OKBtn")));
            }
        });
        victory->start(2);
        // Any other box is seen and answered.
        boxes.reset(testing::AutoClick(window.get(), "TMsgDialog", "OKBtn"));
        window->show();
        // The window's first showing is an event of its own, posted as it
        // shows: the other machine is heard after it, as NetworkPlay lets it.
        QTimer::singleShot(0, window.get(), [this] {
            g.dispatcher.Post([this] {
                firstShowingDone = true;
                session.HoldDelivery(false);
            });
        });
        return true;
    }

    QWidget* Part(const char* name) const { return window->findChild<QWidget*>(QString::fromLatin1(name)); }
    bool Idle() const { return !g.dispatcher.InHandler() && window->ModalDepth() == 0; }
    // The window at the end, as the end of the scenario leaves it: the
    // status bar's words, and none of the buttons that order, move, save or
    // load; City Names still there.
    void ExpectTheEnd() const {
        EXPECT_NE(g.vars.Phase, kPhaseOrders);
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("PhaseText"))->text(), QStringLiteral("Campaign Over"));
        // The day the game ended on ("Introduction" ends on October 15).
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("DateCap"))->text(), QStringLiteral("October 15, 1806"));
        for (const char* b : {"EndOrdersBtn", "RequestOrdersBtn", "SaveGameBtn", "LoadGameBtn", "SetSpeedBtn",
                              "VictoryReportBtn", "ListDepotsBtn", "FindCityBtn", "FindDvnBtn", "FindCorpsBtn",
                              "FindArmyBtn"})
            EXPECT_FALSE(Part(b)->isVisible()) << b;
        EXPECT_TRUE(Part("ShowMapNamesBtn")->isVisible());
        EXPECT_FALSE(scheduler.TickerOn(Ticker::Campaign));
        EXPECT_EQ(net.Refused(), 0);
    }

    net::Session& session;
    bool host;
    int scenario;
    LayeredFileStore store;
    Game g;
    QtFrontend frontend;
    QtScheduler scheduler;
    net::NetPlay net;
    std::unique_ptr<KorvanneWindow> window;
    std::unique_ptr<QTimer> boxes, victory;
    std::string verdict;
    int victoryScreens = 0;
    bool firstShowingDone = false;
    bool ordersSeen = false;
};

// "Introduction" played to its end by two machines without windows, each
// copy saved as "net" into its folder: the verdict the host showed, and the
// fingerprint of the records both machines ended with.
struct FinishedPair {
    std::string verdict;
    std::uint64_t fingerprint = 0;
};

FinishedPair SaveAFinishedPair(const std::string& hostDir, const std::string& guestDir) {
    FinishedPair end;
    net::LoopbackLink link;
    Machine host, guest;
    net::testing::SetUpMachine(host, link.A(), true, 1, &net::testing::HostSession);
    net::testing::SetUpMachine(guest, link.B(), false, 1, &net::testing::JoinFirstSession);
    EXPECT_TRUE(host.ready && guest.ready);
    if (!host.ready || !guest.ready) return end;
    EXPECT_EQ(net::PlayLoopbackPair(link, {host.game.get(), &host.sched(), host.net.get()},
                                    {guest.game.get(), &guest.sched(), guest.net.get()}),
              net::PairStop::Finished);
    EXPECT_FALSE(host.fe().Lines("victory: ").empty());
    if (host.fe().Lines("victory: ").empty()) return end;
    EXPECT_TRUE(net::testing::SaveMachine(host, hostDir));
    EXPECT_TRUE(net::testing::SaveMachine(guest, guestDir));
    end.verdict = host.fe().Lines("victory: ").back().substr(9);
    end.fingerprint = net::SyncedFingerprint(host.g().state);
    return end;
}

// A network game saved at its end and resumed in two windows: neither opens
// an Orders Phase.  The host's window shows the victory screen once the
// guest has arrived, and the guest's once the host's records are there,
// with the same verdict; both are left as the end of the scenario leaves
// them, and both games are the game as it ended.
TEST(NetworkWindows, AFinishedGameResumedShowsTheVictoryScreenOnBoth) {
    TestApp();
    const testing::TestFolder hostDir, guestDir;
    const FinishedPair end = SaveAFinishedPair(hostDir.dir().string(), guestDir.dir().string());
    ASSERT_FALSE(end.verdict.empty());
    const std::string& verdict = end.verdict;
    net::LoopbackLink link;
    ResumedWindow host(link.A(), true, hostDir.dir().string());
    ResumedWindow guest(link.B(), false, guestDir.dir().string());
    ASSERT_TRUE(host.Open());
    ASSERT_TRUE(guest.Open()) << link.B().LastError();
    auto watch = [&] {
        for (ResumedWindow* w : {&host, &guest})
            if (w->firstShowingDone &&
                (w->g.vars.Phase == kPhaseOrders ||
                 w->window->findChild<QWidget*>(QStringLiteral("EndOrdersBtn"))->isVisible()))
                w->ordersSeen = true;
    };
    EXPECT_TRUE(RunUntil([&] {
        while (link.Pump()) watch();
        watch();
        return host.net.Finished() && guest.net.Finished() && !host.verdict.empty() && !guest.verdict.empty();
    })) << "host " << host.net.Finished() << " \"" << host.verdict << "\", guest " << guest.net.Finished() << " \""
        << guest.verdict << "\"";
    ASSERT_TRUE(RunUntil([&] { return host.Idle() && guest.Idle(); }));
    for (ResumedWindow* w : {&host, &guest}) {
        SCOPED_TRACE(w->host ? "host" : "guest");
        EXPECT_EQ(w->verdict, verdict);
        EXPECT_EQ(w->victoryScreens, 1);
        EXPECT_FALSE(w->ordersSeen);
        w->ExpectTheEnd();
        EXPECT_EQ(w->scheduler.Posted(Ticker::Campaign), 0);
        EXPECT_EQ(net::SyncedFingerprint(w->g.state), end.fingerprint);
    }
}

// Two windows play "Introduction" over the loopback, and the host's player
// loads the finished game with "Load Game" in France's first Orders Phase.
// The victory screen shows on both, once, with the finished game's
// verdict, both windows are left as the end of the scenario leaves them on
// the day it ended, and nothing moves afterwards.
TEST(NetworkWindows, LoadGameOfAFinishedGameEndsTheNetworkGameOnBoth) {
    TestApp();
    const testing::TestFolder saved, savedGuest, hostDir, guestDir;
    const FinishedPair end = SaveAFinishedPair(saved.dir().string(), savedGuest.dir().string());
    ASSERT_FALSE(end.verdict.empty());
    net::LoopbackLink link;
    ResumedWindow host(link.A(), true, hostDir.dir().string(), 1);
    ResumedWindow guest(link.B(), false, guestDir.dir().string(), 1);
    ASSERT_TRUE(host.Open());
    ASSERT_TRUE(guest.Open()) << link.B().LastError();
    auto pumpUntil = [&](const std::function<bool()>& done) {
        return RunUntil([&] {
            while (link.Pump()) {
            }
            return done();
        });
    };
    ASSERT_TRUE(pumpUntil([&] { return host.g.vars.Phase == kPhaseOrders && host.Idle() && guest.Idle(); }));
    // The guest waits for France's orders, and offers no Load Game meanwhile.
    EXPECT_FALSE(guest.Part("LoadGameBtn")->isVisible());
    ASSERT_TRUE(host.Part("LoadGameBtn")->isVisible());
    const long ticks = host.scheduler.Posted(Ticker::Campaign);
    const std::string file = saved.dir().string() + "/net.KSD";
    host.frontend.askFileName = [file](bool) { return std::optional<std::string>(file); };
    testing::Press(host.Part("LoadGameBtn"));
    EXPECT_TRUE(pumpUntil([&] {
        return host.net.Finished() && guest.net.Finished() && host.victoryScreens > 0 && guest.victoryScreens > 0 &&
               host.Idle() && guest.Idle();
    })) << "host " << host.net.Finished() << " " << host.victoryScreens << ", guest " << guest.net.Finished() << " "
        << guest.victoryScreens;
    // A click that still comes moves nothing.
    for (ResumedWindow* w : {&host, &guest}) w->g.dispatcher.Post([w] { EndOrdersBtnClick(w->g); });
    ASSERT_TRUE(pumpUntil([&] { return host.Idle() && guest.Idle(); }));
    for (ResumedWindow* w : {&host, &guest}) {
        SCOPED_TRACE(w->host ? "host" : "guest");
        EXPECT_EQ(w->verdict, end.verdict);
        EXPECT_EQ(w->victoryScreens, 1);
        w->ExpectTheEnd();
        EXPECT_FALSE(w->net.ExchangeOpen());
        EXPECT_EQ(net::SyncedFingerprint(w->g.state), end.fingerprint);
    }
    EXPECT_EQ(host.scheduler.Posted(Ticker::Campaign), ticks);
}

}  // namespace
}  // namespace korvanne
