// The main window's boxes: the message box, the announcement that closes
// by itself, the yes/no question and the victory screen, each a panel run
// by the modal runner.
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <initializer_list>
#include <memory>

#include "controls/buttons.h"
#include "controls/fonts.h"
#include "controls/label3d.h"
#include "controls/timer.h"
#include "controls/text.h"
#include "engine/victory.h"
#include "ui/main_window.h"
#include "ui/text_effects.h"

namespace korvanne {

namespace {

QLabel* MakeBack(FramePanel* parent, const QPixmap& backdrop) {
    auto* back = new QLabel(parent);
    back->setObjectName(QStringLiteral("Back"));
    back->setGeometry(0, 0, backdrop.width(), backdrop.height());
    back->setPixmap(backdrop);
    parent->SetBackdrop(back);
    return back;
}

EffectLabel* MakeEffectLabel(QWidget* parent, const char* name, QRect r, std::string_view text) {
    // Teal with its aqua highlight and navy shadow, on its dark ground, so
    // that the text stays readable over any part of the map.
    return korvanne::MakeEffectLabel(parent, name, r, text, QColor(0x40, 0xd8, 0xd8),
                           controls::GameFont(controls::Face::Blackletter, 27));
}

// The smallest size a box's text takes when the tallest box does not hold
// it at the label's own smallest size.
constexpr int kSmallestBoxText = 9;

// A box shows its whole text, however long the name or path quoted in it:
// where the text, wrapped at the label's width and at its smallest size,
// would run below the label, the box grows downward, as far as most allows,
// and the controls below the text move down with it.  A text that still
// does not fit takes a smaller size, and at last a wider box (the controls
// keep their places from the box's right edge).  A box whose text fits
// keeps its designed size.
void HoldWholeText(FramePanel* panel, EffectLabel* text, QSize most, std::initializer_list<QWidget*> below) {
    const auto grow = [&](int dw, int dh) {
        dw = std::clamp(dw, 0, std::max(0, most.width() - panel->width()));
        dh = std::clamp(dh, 0, std::max(0, most.height() - panel->height()));
        if (dw == 0 && dh == 0) return;
        panel->resize(panel->width() + dw, panel->height() + dh);
        if (QLabel* back = panel->Backdrop()) back->resize(back->width() + dw, back->height() + dh);
        text->resize(text->width() + dw, text->height() + dh);
        for (QWidget* w : below) w->move(w->x() + dw, w->y() + dh);
    };
    if (text->Fits()) return;
    grow(0, text->HeightToHold(text->width()) - text->height());
    if (text->Fits()) return;
    text->SetSmallestSize(kSmallestBoxText);
    grow(0, text->HeightToHold(text->width()) - text->height());
    if (text->Fits()) return;
    const int widest = text->width() + std::max(0, most.width() - panel->width());
    int w = text->width();
    while (w < widest && text->HeightToHold(w) > text->height()) w = std::min(w + 32, widest);
    grow(w - text->width(), 0);
}

}  // namespace

QSize KorvanneWindow::RoomForBox(DialogForm form) const {
    // A box stays over the map: from where it stands to the map's lower and
    // right edges.
    int x = 0, y = 0;
    DialogPosition(FrameOf(form), x, y);
    const QRect map = campaignMap_ ? campaignMap_->geometry() : rect();
    return {map.right() + 1 - x, map.bottom() + 1 - y};
}

void KorvanneWindow::ShowGameMessage(std::string_view text) {
    auto* panel = new FramePanel;
    panel->setObjectName(QStringLiteral("TMsgDialog"));
    panel->resize(313, 170);
    MakeBack(panel, QPixmap(313, 170));
    auto* label = MakeEffectLabel(panel, "MsgTxt", QRect(6, 6, 297, 127), text);
    auto* ok = MakeDialogButton(panel, "OKBtn", "OK", QRect(174, 137, 131, 25),
                                 controls::PlainFont(controls::Face::Serif, 15));
    HoldWholeText(panel, label, RoomForBox(DialogForm::TMsgDialog), {ok});
    ok->OnClick = [panel] { panel->Finish(1); };
    panel->SetDefaultButton(ok);
    RunFramedDialog(DialogForm::TMsgDialog, panel);
}

void KorvanneWindow::ShowAnnouncement(std::string_view text) {
    auto* panel = new FramePanel;
    panel->setObjectName(QStringLiteral("TMessLost"));
    panel->resize(313, 170);
    panel->setStyleSheet(QStringLiteral("QWidget#TMessLost { background: black; }"));
    MakeBack(panel, QPixmap(313, 170));
    auto* label = MakeEffectLabel(panel, "LabelEffect1", QRect(6, 6, 297, 153), text);
    HoldWholeText(panel, label, RoomForBox(DialogForm::TMessLost), {});
    // Its own clock, not a game event: the box closes on its second tick.
    controls::TZK_Timer timer(tickSources ? tickSources() : nullptr);
    timer.SetInterval(static_cast<unsigned>(std::max(announcementTickMs, 1)));
    u16 counter = 0;
    timer.SetOnTimer([panel, &counter](controls::TZK_Timer& t) {
        if (!AnnouncementTick(counter)) return;
        t.SetEnabled(false);
        panel->Finish(1);
    });
    RunFramedDialog(DialogForm::TMessLost, panel);
}

bool KorvanneWindow::AskYesNo(std::string_view question) {
    auto* panel = new FramePanel;
    panel->setObjectName(QStringLiteral("TQuestion"));
    panel->resize(313, 170);
    MakeBack(panel, QPixmap(313, 170));
    auto* text = MakeEffectLabel(panel, "QuestionTxt", QRect(6, 6, 297, 127), question);
    text->setFont(controls::PlainFont(controls::Face::Serif, 20));
    text->SetDesignedSize(20);
    text->SetFace(Qt::white);
    auto* yes = MakeDialogButton(panel, "YesBtn", "Yes", QRect(20, 137, 131, 25),
                                 controls::PlainFont(controls::Face::Serif, 15));
    auto* no = MakeDialogButton(panel, "NoBtn", "No", QRect(174, 137, 131, 25),
                                 controls::PlainFont(controls::Face::Serif, 15));
    HoldWholeText(panel, text, RoomForBox(DialogForm::TMsgDialog), {yes, no});
    yes->OnClick = [panel] { panel->Finish(1); };
    no->OnClick = [panel] { panel->Finish(2); };
    // The question is framed like the message box it stands for.
    return RunFramedDialog(DialogForm::TMsgDialog, panel) == 1;
}

void KorvanneWindow::ShowVictoryScreen() {
    const VictoryScreenContent c = ComposeVictoryScreen(g_);
    auto* panel = new FramePanel;
    panel->setObjectName(QStringLiteral("TVictoryScreenForm"));
    panel->resize(591, 428);
    MakeBack(panel, QPixmap(591, 428));
    struct Line {
        const char* name;
        int x, y;
        const std::string& text;
    };
    const Line lines[] = {
        {"VictoryText1", 10, 2, c.VictoryText1},     {"FrenchCasLbl", 10, 28, c.FrenchCasLbl},
        {"PrussianCasLbl", 10, 54, c.PrussianCasLbl}, {"VictoryText6", 300, 28, c.VictoryText6},
        {"VictoryText2", 300, 54, c.VictoryText2},   {"VictoryText3", 300, 80, c.VictoryText3},
        {"VictoryText4", 10, 80, c.VictoryText4},    {"VictoryText5", 10, 106, c.VictoryText5},
        {"VictoryText12", 10, 132, c.VictoryText12}, {"VictoryText13", 10, 158, c.VictoryText13},
        {"VictoryText7", 10, 184, c.VictoryText7},   {"VictoryText8", 10, 210, c.VictoryText8},
    };
    for (const Line& l : lines) {
        // White bevelled labels with a dark shadow, readable on the dimmed map.
        auto* label = new controls::TLabel3D(panel);
        label->setObjectName(QString::fromLatin1(l.name));
        label->setFont(controls::PlainFont(controls::Face::Sans, 16));
        label->SetFontColor(Qt::white);
        label->SetShadowColor(Qt::black);
        label->SetHighLightColor(QColor(0x80, 0x80, 0x80));
        label->SetBevel(controls::Label3DBevel::Shadow);
        label->SetShadowSize(2);
        label->SetShowAccelChar(false);
        label->SetTransparent(false);
        label->SetColor(QColor(0x10, 0x10, 0x28));
        label->SetCaption(controls::FromLatin1(l.text));
        label->move(l.x, l.y);
        if (l.text.empty()) label->hide();   // an empty line shows nothing
    }
    auto* verdict = MakeEffectLabel(panel, "VictoryText19", QRect(10, 250, 571, 50), c.VictoryText19);
    verdict->setStyleSheet(QStringLiteral("color: #00c0c0; background: rgba(0,0,0,160);"));
    auto* caption = MakeEffectLabel(panel, "LabelEffect1", QRect(40, 308, 400, 34), c.LabelEffect1);
    caption->setFont(controls::PlainFont(controls::Face::Serif, 20));
    caption->setStyleSheet(QStringLiteral("color: white; background: rgba(0,0,0,160);"));
    auto* gauge = new QProgressBar(panel);
    gauge->setObjectName(QStringLiteral("VictoryGauge"));
    gauge->setGeometry(34, 346, 347, 59);
    gauge->setRange(c.GaugeMin, c.GaugeMax);
    gauge->setValue(c.GaugeValue);
    gauge->setTextVisible(false);
    auto* ok = MakeDialogButton(panel, "OKBtn", "OK", QRect(462, 392, 110, 28),
                                 controls::PlainFont(controls::Face::Serif, 15));
    ok->OnClick = [panel] { panel->Finish(1); };
    panel->SetDefaultButton(ok);
    RunFramedDialog(DialogForm::TVictoryScreenForm, panel);
    CloseVictoryScreen(g_);
}

}  // namespace korvanne
