#include "ui/chat_form.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <algorithm>

#include "controls/buttons.h"
#include "controls/fonts.h"

namespace korvanne {

ChatForm::ChatForm(Game& g, net::NetPlay& net, bool isHost, QWidget* parent)
    // A single border with its caption and no border icons: the window
    // is shown by "Open Chat" and by every line that arrives.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      g_(g),
      net_(net),
      m_(net, isHost) {
    setObjectName(QStringLiteral("TMRVChatForm"));
    setWindowTitle(QString::fromUtf8(m_.caption.c_str()));
    setFixedSize(527, 142);
    // The chat window keeps nothing open: the program ends with its main
    // window, whether the chat is shown or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAutoFillBackground(true);

    log_ = new QPlainTextEdit(this);
    log_->setObjectName(QStringLiteral("MsgLog"));
    log_->setGeometry(0, 0, 527, 117);
    log_->setReadOnly(true);
    log_->setFrameShape(QFrame::NoFrame);
    log_->setFont(controls::GameFont(controls::Face::Serif, 13));
    log_->setStyleSheet(QStringLiteral("QPlainTextEdit#MsgLog { background: black; color: white; }"));
    log_->setFocusPolicy(Qt::NoFocus);

    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("MessageEdit"));
    edit_->setGeometry(0, 118, 427, 24);
    edit_->setFont(controls::GameFont(controls::Face::Sans, 13));
    edit_->setStyleSheet(QStringLiteral("QLineEdit#MessageEdit { background: silver; color: black; }"));

    send_ = new controls::TZK_GradientButton(this);
    send_->setObjectName(QStringLiteral("SendMessageBtn"));
    send_->setGeometry(430, 118, 97, 25);
    send_->SetVertical(true);
    send_->SetCaption(QString::fromUtf8(m_.sendCaption.c_str()));
    send_->SetFontColor(Qt::black);
    send_->setFont(controls::GameFont(controls::Face::Serif, 12));
    QPointer<ChatForm> self(this);
    send_->OnClick = [this, self] {
        // The edit's text as typed; the rules cut it to 40 characters.
        const std::string text = edit_->text().toUtf8().toStdString();
        g_.dispatcher.Post([self, text] {
            if (!self) return;
            self->m_.messageEdit = text;
            self->m_.SendMessageBtnClick();
            self->edit_->setText(QString::fromUtf8(self->m_.messageEdit.c_str()));
        });
    };

    net_.onChat = [self](bool show) {
        if (self) self->Refresh(show);
    };
    Refresh(false);
}

ChatForm::~ChatForm() { net_.onChat = nullptr; }

void ChatForm::Refresh(bool show) {
    const std::vector<std::string>& lines = m_.MsgLog();
    for (; shownLines_ < lines.size(); ++shownLines_) {
        const std::string& line = lines[shownLines_];
        // appendPlainText: the line is never read as markup.
        log_->appendPlainText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    }
    if (show && m_.Shown()) {
        if (!placed_ && anchor_) {
            // The first showing puts the window just under the main window,
            // where it hides nothing of the map, as far as the screen allows.
            placed_ = true;
            const QRect main = anchor_->frameGeometry();
            QPoint at(main.left(), main.bottom() + 1);
            if (QScreen* screen = anchor_->screen()) {
                const QRect r = screen->availableGeometry();
                at.setX(std::clamp(at.x(), r.left(), std::max(r.left(), r.right() - width())));
                at.setY(std::clamp(at.y(), r.top(), std::max(r.top(), r.bottom() - height())));
            }
            move(at);
        }
        if (!isVisible()) QWidget::show();
        raise();
    }
}

void ChatForm::Open() { m_.Show(); }

}  // namespace korvanne
