#include "ui/connection_window.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStackedWidget>

#include "controls/dialogs.h"
#include "controls/fonts.h"
#include "ui/text_effects.h"
#include "controls/label3d.h"

namespace korvanne {

namespace {

// The names and texts of the game reach the widgets as they are: the
// session names travel as UTF-8.
QString Text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string Utf8(const QString& s) { return s.toUtf8().toStdString(); }

// A list or edit that may not be used yet has the button face's grey.
void SetWhite(QWidget* w, bool white) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, white ? QColor(Qt::white) : controls::kButtonFace);
    w->setPalette(p);
}

}  // namespace

ConnectionWindow::ConnectionWindow(Game& g, net::ConnectionDialog& model, QWidget* parent)
    : QDialog(parent), g_(g), m_(model) {
    setObjectName(QStringLiteral("TNetConfigForm"));
    setWindowTitle(Text(m_.caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(462, 452);
    setFont(controls::GameFont(controls::Face::Sans, 13));
    // The dialog's face is the buttons' grey, as the lists are while they
    // may not be used.
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, controls::kButtonFace);
        setPalette(p);
        setAutoFillBackground(true);
    }

    Caption(this, "Label1", "Provider list", 17, 9);
    providers_ = new QComboBox(this);
    providers_->setObjectName(QStringLiteral("ProviderList"));
    providers_->setEditable(false);
    providers_->setGeometry(95, 9, 348, 20);
    providers_->setFont(controls::PlainFont(controls::Face::Mono, 15));
    connect(providers_, &QComboBox::activated, this,
            [this](int index) { Act([this, index] { m_.ProviderListChange(index); }); });

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("ProviderSetting"));
    pages_->setGeometry(95, 43, 348, 131);

    auto* other = new QWidget(pages_);
    other->setObjectName(QStringLiteral("Default"));
    otherConnect_ = Button(other, "OtherConnectButton", "Connect", 251, 95, 82, 27);
    connect(otherConnect_, &QPushButton::clicked, this,
            [this] { Act([this] { m_.ConnectButtonClick(); }, true); });
    pages_->addWidget(other);

    // The TCP/IP page: where the host is ("host" or "host:port"; empty is
    // this machine).  Only that address is asked for sessions.
    auto* tcp = new QWidget(pages_);
    tcp->setObjectName(QStringLiteral("ProviderSettingTCPIP"));
    Caption(tcp, "HostAddressLabel", net::kHostAddressLabel, 9, 9);
    hostAddress_ = new QLineEdit(tcp);
    hostAddress_->setObjectName(QStringLiteral("HostAddressEdit"));
    hostAddress_->setGeometry(95, 9, 235, 21);
    // A host's name has at most 253 characters, with a port after it.
    hostAddress_->setMaxLength(255);
    connect(hostAddress_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const std::string address = Utf8(text);
        Act([this, address] { m_.HostAddressEditChange(address); });
    });
    tcpConnect_ = Button(tcp, "TCPIPConnectButton", "Connect", 251, 95, 82, 27);
    connect(tcpConnect_, &QPushButton::clicked, this, [this] { Act([this] { m_.ConnectButtonClick(); }, true); });
    pages_->addWidget(tcp);

    Caption(this, "Label2", "Session list", 17, 182);
    sessions_ = new QListWidget(this);
    sessions_->setObjectName(QStringLiteral("SessionListBox"));
    sessions_->setGeometry(95, 182, 348, 148);
    sessions_->setFont(controls::PlainFont(controls::Face::Mono, 15));
    connect(sessions_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int index = sessions_->row(item);
        Act([this, index] { m_.SessionListBoxClick(index); });
    });

    Caption(this, "Label3", "Session name", 104, 347);
    sessionName_ = new QLineEdit(this);
    sessionName_->setObjectName(QStringLiteral("SessionNameEdit"));
    sessionName_->setGeometry(191, 347, 252, 21);
    // A session's name travels with at most 64 characters.
    sessionName_->setMaxLength(64);
    connect(sessionName_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const std::string name = Utf8(text);
        Act([this, name] { m_.SessionNameEditChange(name); });
    });

    join_ = Button(this, "JoinButton", "Join", 191, 380, 82, 27);
    host_ = Button(this, "HostButton", "Host", 278, 380, 81, 27);
    exit_ = Button(this, "Button1", "Exit", 364, 380, 81, 27);
    connect(join_, &QPushButton::clicked, this, [this] { Act([this] { m_.JoinButtonClick(); }, true); });
    connect(host_, &QPushButton::clicked, this, [this] { Act([this] { m_.HostButtonClick(); }, true); });
    connect(exit_, &QPushButton::clicked, this, [this] { Act([this] { m_.Button1Click(); }); });

    ipText_ = new controls::TLabel3D(this);
    ipText_->setObjectName(QStringLiteral("IPText"));
    ipText_->move(6, 420);
    ipText_->resize(110, 23);
    ipText_->setFont(controls::GameFont(controls::Face::Serif, 21));

    showError = [this](const std::string& why) {
        controls::ShowMessage(this, Text(m_.caption), Text(why));
    };

    Sync();
}

QPushButton* ConnectionWindow::Button(QWidget* parent, const char* name, const char* caption, int x, int y, int w,
                                      int h) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, h);
    b->setAutoDefault(false);
    return b;
}

QLabel* ConnectionWindow::Caption(QWidget* parent, const char* name, const char* text, int x, int y) {
    return MakeCaption(parent, name, text, QPoint(x, y));
}

void ConnectionWindow::Act(std::function<void()> step, bool hourglass) {
    QPointer<ConnectionWindow> self(this);
    g_.dispatcher.Post([self, step = std::move(step), hourglass] {
        // A click queued behind the one that closed the dialog (a second
        // "Join" pressed while the first waited for the host) does nothing.
        if (!self || self->m_.closed) return;
        if (hourglass) {
            // While the session is looked for or opened, the dialog takes
            // no further clicks.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            self->setEnabled(false);
        }
        const std::string before = self->m_.errorText;
        step();
        if (hourglass) QApplication::restoreOverrideCursor();
        if (!self) return;
        if (hourglass) self->setEnabled(true);
        self->Sync();
        // A failure is told once, when it happens.
        if (!self->m_.errorText.empty() && self->m_.errorText != before && self->showError)
            self->showError(self->m_.errorText);
    });
}

void ConnectionWindow::Sync() {
    const net::ConnectionDialog& m = m_;
    {
        const QSignalBlocker block(providers_);
        QStringList names;
        for (const std::string& p : m.providerList) names << Text(p);
        QStringList shown;
        for (int i = 0; i < providers_->count(); ++i) shown << providers_->itemText(i);
        if (names != shown) {
            providers_->clear();
            providers_->addItems(names);
        }
        providers_->setCurrentIndex(m.providerIndex);
    }
    pages_->setCurrentIndex(m.page == net::ProviderPage::TCPIP ? 1 : 0);
    // Once a session is open the connection stays as it is: no search, no
    // other address, no second session of another name.
    const bool open = m.tag == net::ConnectionTag::SessionOpened;
    providers_->setEnabled(!open);
    tcpConnect_->setEnabled(!open && m.providerIndex >= 0);
    otherConnect_->setEnabled(!open && m.providerIndex >= 0);
    hostAddress_->setEnabled(!open);
    if (Utf8(hostAddress_->text()) != m.hostAddress) {
        const QSignalBlocker block(hostAddress_);
        hostAddress_->setText(Text(m.hostAddress));
    }
    {
        const QSignalBlocker block(sessions_);
        QStringList names;
        for (const std::string& s : m.sessionList) names << Text(s);
        QStringList shown;
        for (int i = 0; i < sessions_->count(); ++i) shown << sessions_->item(i)->text();
        if (names != shown) {
            sessions_->clear();
            sessions_->addItems(names);
        }
    }
    sessions_->setEnabled(m.sessionListEnabled && !open);
    SetWhite(sessions_, m.sessionListWhite);
    if (Utf8(sessionName_->text()) != m.sessionName) {
        const QSignalBlocker block(sessionName_);
        sessionName_->setText(Text(m.sessionName));
    }
    sessionName_->setEnabled(m.sessionNameEnabled && !open);
    SetWhite(sessionName_, m.sessionNameWhite && !open);
    join_->setVisible(m.joinShown);
    join_->setEnabled(m.joinEnabled && !open);
    host_->setVisible(m.hostShown && !open);
    host_->setEnabled(m.hostEnabled && !open);
    exit_->setVisible(m.exitShown);
    ipText_->SetCaption(Text(m.ipText));
    if (m.closed && !finished_) {
        finished_ = true;
        if (isVisible()) done(m.tag == net::ConnectionTag::SessionOpened ? QDialog::Accepted : QDialog::Rejected);
    }
}

void ConnectionWindow::Start() {
    // Centred on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
    Act([this] { m_.FormShow(); });
}

bool ConnectionWindow::Run() {
    Start();
    if (!m_.closed) exec();
    return m_.tag == net::ConnectionTag::SessionOpened;
}

void ConnectionWindow::reject() {
    // Escape or the window's close button: the dialog ends as it stands
    // (Tag 0 unless a session was already hosted).
    Act([this] { m_.CloseButtonClick(); });
}

}  // namespace korvanne
