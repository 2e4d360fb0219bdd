/*
 * Builds the widgets of the army, corps, division and extra panes inside the window's frames, and
 * keeps them in step with a Panes model that holds the state. A click or a changed value does not
 * touch the model directly: it is posted to the game's dispatcher, the model's handler runs from
 * there, and in most cases Refresh then copies the model's items back into the widgets. The
 * widgets are looked up by PaneId, first among the window's own frames and then in the table that
 * Bind fills. Build must therefore run before the first Refresh. The order dialog and the reports
 * viewer are also put together here and run as framed dialogs, each a view over an object that
 * does the actual work.
 */
#include "ui/panes_view.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include "controls/buttons.h"
#include "controls/fonts.h"
#include "controls/label3d.h"
#include "ui/map_input.h"
#include "ui/text_effects.h"
#include "controls/text.h"

namespace korvanne {

using controls::Face;
using controls::GameFont;
using controls::Label3DBevel;
using controls::TLabel3D;
using controls::TZK_GradientButton;

namespace {

// Refresh asks here for colours other than Default, which stands for the label's own face. The
// black at the end answers any value without a case.
QColor ColourOf(PaneColour c) {
    switch (c) {
        case PaneColour::Yellow: return QColor(255, 255, 0);
        case PaneColour::White: return QColor(255, 255, 255);
        case PaneColour::Navy: return QColor(0, 0, 128);
        // The Prussian grey, dark enough to read on a value's silver face.
        case PaneColour::Grey: return QColor(64, 64, 64);
        case PaneColour::Red: return QColor(255, 0, 0);
        default: return QColor(0, 0, 0);
    }
}

// The panes' lines.  Each value label stands at its place with its fixed
// caption just in front of it.  A caption takes the largest size from 12 px
// down to 9 px that leaves the value before it at least kLeastValue pixels;
// each value box then reaches to kGap pixels before the next caption (or the
// line's end), at most its own widest, so no caption ever covers a value.
constexpr int kGap = 3;
constexpr int kLeastValue = 24;
constexpr int kValueHeight = 20;

// One value label of a line. The x and y are the place of the value, not of its caption, which is
// fitted into the space left of x. The widest is an upper limit in pixels, and the next caption
// may cut the box shorter.
struct Slot {
    const char* caption;   // nullptr: none
    PaneId id;
    int x, y;
    int widest;
};

// Right and left bound the caption: it ends exactly at right and does not start before left,
// whatever its text. LayLine reads the x of the returned label to learn where the value before it
// has to stop.
QLabel* CaptionLabel(QWidget* parent, const char* text, int right, int left, int y) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color: yellow; background: transparent;"));
    int px = 12, w = 0;
    // The width gets one pixel more than the text's advance. For "Admin" in the army pane the
    // value stands at 142, so right is 139; the value before it stands at 6 and keeps 24 pixels
    // plus the gap, so left is 33 and the caption has 106 pixels to fit into.
    for (; px >= 9; --px) {
        l->setFont(GameFont(Face::Sans, px));
        w = QFontMetrics(l->font()).horizontalAdvance(l->text()) + 1;
        if (w <= right - left) break;
    }
    if (px < 9) w = right - left;   // the smallest size, cut at the value before it
    l->setGeometry(right - w, y + 2, w, kValueHeight - 4);
    return l;
}

TLabel3D* ValueLabel(QWidget* parent, const char* name, QRect r, QColor face = Qt::black) {
    // Raised on the button face, as the kit's label is by default.
    auto* l = new TLabel3D(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->SetAutoSize(false);
    l->setGeometry(r);
    l->SetAlignment(Qt::AlignHCenter);
    l->SetLayout(Qt::AlignVCenter);
    l->SetFontColor(face);
    // The property marks the label as one of the panes' own and keeps its usual colour. Refresh
    // recolours and resizes a label only if it finds this property, and returns to this colour
    // when the model asks for Default.
    l->setProperty("faceColour", face);
    l->setFont(GameFont(Face::Sans, 13, true));
    return l;
}

// Lays one line of a pane; start is the first pixel the first caption may
// use.  Each value label is handed to bind with its component.
template <typename BindLabel>
void LayLine(const BindLabel& bind, QWidget* pane, int start, std::initializer_list<Slot> line, int end) {
    // Two passes are needed, because a value's right edge depends on where the next caption
    // begins, and that is known only once the caption's font size has been chosen. A slot without
    // a caption enters its own x, so that the indexes of the two passes agree.
    std::vector<int> captionLeft;
    int before = start;
    for (const Slot& s : line) {
        if (s.caption)
            captionLeft.push_back(CaptionLabel(pane, s.caption, s.x - kGap, before, s.y)->x());
        else
            captionLeft.push_back(s.x);
        // The next caption may not start before this point, which leaves this value its least
        // width plus the gap whatever size the caption takes.
        before = s.x + kLeastValue + kGap;
    }
    std::size_t i = 0;
    for (const Slot& s : line) {
        // The last slot has no caption after it and stops at the line's end. The corps pane's
        // "Retreat" value stands at 710 with end 786: right is 783, so the box is min(90, 73) = 73
        // pixels wide and stops three pixels before the check box at 786.
        const int right = (i + 1 < captionLeft.size() ? captionLeft[i + 1] : end) - kGap;
        bind(s.id, ValueLabel(pane, PaneName(s.id), QRect(s.x, s.y, std::min(s.widest, right - s.x), kValueHeight)));
        ++i;
    }
}

// Makes a button without entering it in the table of pane widgets. The dialogs use it directly,
// while the panes go through BindButton, so that Refresh can find theirs.
TZK_GradientButton* Button(QWidget* parent, const char* name, const char* caption, QRect r) {
    auto* b = new TZK_GradientButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(QString::fromLatin1(caption));
    b->setGeometry(r);
    b->setFont(GameFont(Face::Sans, 12));
    return b;
}

QFrame* Row(QWidget* parent, const char* name, QRect r) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(r);
    return f;
}

template <typename T>
T* NoFocus(T* w) {
    // No control of a pane takes the keyboard: Space or Enter never sends.
    w->setFocusPolicy(Qt::NoFocus);
    return w;
}

// The order dialog's form.  Esc closes it as "Abort Orders" does.
class OrderForm : public FramePanel {
public:
    // The form accepts the keyboard focus so that key presses, Esc among them, can arrive at
    // keyPressEvent.
    explicit OrderForm(OrderDialog& d) : d_(d) { setFocusPolicy(Qt::StrongFocus); }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            // The order is taken back before Finish ends the dialog, the same sequence the
            // window's close follows in CloseWatch.
            d_.CloseWithoutSending();
            Finish(kDialogAborted);
            return;
        }
        FramePanel::keyPressEvent(e);
    }

private:
    OrderDialog& d_;
};

// The window's own close while the order dialog is open takes the order
// back and ends the dialog; the window closes once the dialog's handler has
// returned.
class CloseWatch : public QObject {
public:
    // The filter works for as long as this object lives, as Qt drops an event filter whose object
    // is destroyed. RunOrderDialog therefore keeps the watch on the stack just around the running
    // dialog.
    CloseWatch(QObject* window, OrderDialog& d, FramePanel* form) : d_(d), form_(form) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // An order that is already closed is left alone, so a close event that comes after a
        // button has settled the order neither takes it back nor finishes the form again.
        if (e->type() == QEvent::Close && !d_.closed()) {
            d_.CloseWithoutSending();
            form_->Finish(kDialogAborted);
        }
        // The close event is passed on and not swallowed, so the window still gets to handle its
        // own closing.
        return QObject::eventFilter(watched, e);
    }

private:
    OrderDialog& d_;
    FramePanel* form_;
};

// "Next  Report": the press of a double click's second half is known, so
// that a double click reads one report.
class ReportButton : public TZK_GradientButton {
public:
    using TZK_GradientButton::TZK_GradientButton;
    // Set by the second press of a double click, then read and cleared by the click handler in
    // RunReportsViewer.
    bool secondOfDouble = false;

protected:
    // Qt delivers the second press of a double click as this event in place of a press. It is
    // marked and then handed on as an ordinary press, so the button reacts to it like any other.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        secondOfDouble = true;
        mousePressEvent(e);
    }
};

}  // namespace

// The table is indexed by the value of PaneId, so its order must be that of the enum. The
// assertion below checks just the count: two swapped names would compile, and widgets would then
// carry each other's object names.
const char* PaneName(PaneId id) {
    static constexpr const char* names[] = {
        "AHQPanel", "CHQPanel", "BrigadePanel", "DisplayPanel", "BattlePanel", "CavBtlPanel", "BtlTypeLbl",
        "ArmyText0", "ArmyText1", "ArmyText7", "ArmyText2", "ArmyText3", "ArmyText8", "ArmyBtnPanel",
        "AHQSetObjBtn", "AHQCallSplyBtn", "AHQHospitalBtn", "AHQBurnDepotBtn", "AHQSetLOCBtn",
        "AttachToCorpsBtn", "CorpsText0", "CorpsText2", "CorpsText7", "CorpsText4", "CorpsText1",
        "CorpsText12", "CorpsToTheGunsBox", "CorpsText9", "CorpsText3", "CorpsText5", "CorpsText6",
        "CorpsText8", "CorpsText10", "CorpsText11", "CorpsText13", "FreeDeployBtn", "CorpsBtnPanel",
        "CHQSetObjBtn", "CHQSetRetreatBtn", "CHQRestBtn", "CHQToTheGunsBox", "CHQWithdrawBtn", "CHQHoldBtn",
        "CHQAttackBtn", "PriorityTrack", "CHQSendOrdersBtn", "BrgdText15", "BrgdText4", "BrgdText2",
        "BrgdText6", "BrgdText7", "BrgdText5", "ObjctvTxt1", "BrgdBtnPanel", "DvnSetObjBtn", "DvnTransferBtn",
        "DvnMarchRouteBtn", "DvnOrdersPanel", "DvnObjBtn", "DvnUrgency", "DvnSendOrdersBtn", "DvnFallbackBtn",
        "DvnHoldBtn", "DvnEngageBtn", "DvnScreenBtn", "DisplayText11", "DisplayText12", "DisplayText13",
        "DisplayText1", "DisplayText2", "DisplayText3",
    };
    static_assert(std::size(names) == kPaneIdCount);
    return names[static_cast<std::size_t>(id)];
}

// Steps down from the largest size until the caption fits in both width and height, and sets the
// result on the label. The caption, geometry and word wrap must be in place before the call, since
// they are what is measured. A label 80 pixels wide with a shadow of 1 leaves 78 for the text.
void FitLabelFont(controls::TLabel3D& label, int largest, int smallest, const TextMeasure& measure) {
    // Room for the copies on both sides of the face.
    const int room = label.width() - 2 * label.ShadowSize();
    const int flags = Qt::AlignLeft | Qt::AlignTop | (label.WordWrap() ? Qt::TextWordWrap : 0);
    QFont f = label.font();
    const TextMeasure fontMeasure = [&f](int px, int width, int fl, const QString& text) {
        QFont sized = f;
        sized.setPixelSize(px);
        return QFontMetrics(sized).boundingRect(QRect(0, 0, width, 1000), fl, text).size();
    };
    const TextMeasure& size = measure ? measure : fontMeasure;
    int px = largest;
    // The smallest size is never measured: when nothing above it fits, it is taken as it is and
    // the text may still run over.
    for (; px > smallest; --px) {
        const QSize r = size(px, room, flags, label.Caption());
        if (r.width() <= room && r.height() <= label.height()) break;
    }
    f.setPixelSize(px);
    label.setFont(f);
}

// The order matters. The model exists before the widgets whose handlers call it, and the widgets
// exist before the window is given the view, so that a PaneShown from the window finds something
// to fill. The closing Refresh puts the model's first state on screen. As the parent, the window's
// widget owns the view.
PanesView::PanesView(PaneHost& window) : QObject(window.HostWidget()), w_(window) {
    panes_ = std::make_unique<Panes>(w_.game(), *this);
    Build();
    w_.BindPanes(this);
    w_.BindDialog(WindowDialog::ReportsViewer, [this] { return RunReportsViewer(); });
    Refresh();
}

// The view is a child of the window and goes with it; the window's hooks
// into it go first, with the window's own members.
PanesView::~PanesView() = default;

void PanesView::ClearDisplayTexts() {
    panes_->ClearDisplayTexts();
    Refresh();
}

// Lets the model fill itself for the mode and then copies the result out. Refresh also passes the
// model's mode on to the map display, so the fill has to come first.
void PanesView::PaneShown(BottomPanelMode mode) {
    Game& g = w_.game();
    switch (mode) {
        case BottomPanelMode::Extra: panes_->ShowSupplyTrainInfo(g.vars.SelectedSupplyTrain); break;
        case BottomPanelMode::SecondExtra:
            // A town opens the extra pane as the second extra mode.
            panes_->ShowTownInfo();
            break;
        default: panes_->OpenPane(mode); break;
    }
    Refresh();
}

// The handler runs when the dispatcher takes the event, not inside the click. Refresh runs in the
// same event straight after it, so the widgets show what the handler changed. The event holds this
// view by pointer and must run while the view exists.
void PanesView::Post(void (Panes::*handler)()) {
    w_.Post([this, handler] {
        (panes_.get()->*handler)();
        Refresh();
    });
}

// PaintedPane gives nullptr when the window has no frame for the id, and that pane is then not
// built.
void PanesView::Build() {
    if (QFrame* a = PaintedPane(PaneId::AHQPanel, "black")) BuildArmyPane(a);
    if (QFrame* c = PaintedPane(PaneId::CHQPanel, "navy")) BuildCorpsPane(c);
    if (QFrame* b = PaintedPane(PaneId::BrigadePanel, "#202020")) BuildDivisionPane(b);
    if (QFrame* d = PaintedPane(PaneId::DisplayPanel, "black")) BuildExtraPane(d);
}

// The army pane: its values, and the row of the army headquarters' orders.
void PanesView::BuildArmyPane(QFrame* a) {
    const auto bindLabel = [this](PaneId id, TLabel3D* l) { Bind(id, l); };
    LayLine(bindLabel, a, 2,
            {{nullptr, PaneId::ArmyText0, 6, 4, 130},
             {"Admin", PaneId::ArmyText1, 142, 4, 50},
             {"Replacements", PaneId::ArmyText7, 332, 4, 60},
             {"LOC Operating", PaneId::ArmyText2, 458, 4, 50},
             {"Hospital", PaneId::ArmyText3, 576, 4, 110},
             {"Opns Center", PaneId::ArmyText8, 726, 4, 150}},
            886);
    QFrame* row = BindRow(a, PaneId::ArmyBtnPanel, QRect(6, 52, 873, 31));
    struct B {
        PaneId id;
        const char* caption;
        QRect r;
        void (Panes::*click)();
    } buttons[] = {
        {PaneId::AHQSetObjBtn, "Set Objective", QRect(6, 4, 105, 21), &Panes::AHQSetObjBtnClick},
        {PaneId::AHQCallSplyBtn, "Supply Train", QRect(114, 4, 155, 21), &Panes::AHQCallSplyBtnClick},
        {PaneId::AHQHospitalBtn, "Setup Hospital", QRect(272, 4, 119, 21), &Panes::AHQHospitalBtnClick},
        {PaneId::AHQBurnDepotBtn, "Burn Depot", QRect(392, 4, 155, 21), &Panes::AHQBurnDepotBtnClick},
        {PaneId::AHQSetLOCBtn, "Set Line of Comm Head", QRect(550, 4, 171, 21), &Panes::AHQSetLOCBtnClick},
        {PaneId::AttachToCorpsBtn, "Attach to Corps", QRect(724, 4, 141, 21), &Panes::AttachToCorpsBtnClick},
    };
    // The handler pointer is copied into the closure, because the table it comes from is local and
    // gone by the time a button is clicked.
    for (const B& b : buttons) BindButton(row, b.id, b.caption, b.r)->OnClick = [this, c = b.click] { Post(c); };
}

// The corps pane: its values, To the Guns, Deployment, and the row of the
// corps' orders with its stances and urgency.
void PanesView::BuildCorpsPane(QFrame* c) {
    const auto bindLabel = [this](PaneId id, TLabel3D* l) { Bind(id, l); };
    LayLine(bindLabel, c, 2,
            {{nullptr, PaneId::CorpsText0, 6, 4, 130},
             {"Supply", PaneId::CorpsText2, 142, 4, 60},
             {"Morale", PaneId::CorpsText7, 286, 4, 90},
             {"Fatigue", PaneId::CorpsText4, 422, 4, 60},
             {"Depot", PaneId::CorpsText1, 566, 4, 110},
             {"Retreat", PaneId::CorpsText12, 710, 4, 90}},
            786);
    auto* guns = NoFocus(new QCheckBox(QStringLiteral("To the Guns"), c));
    Bind(PaneId::CorpsToTheGunsBox, guns);
    guns->setGeometry(786, 4, 100, 18);
    guns->setFont(GameFont(Face::Sans, 12));
    // This box only shows the corps' state and has no signal connected. Refresh sets its tick but
    // leaves its enabled state alone, so it stays disabled. The box in the row of orders below is
    // the one the player uses.
    guns->setEnabled(false);
    guns->setStyleSheet(QStringLiteral("color: yellow;"));
    LayLine(bindLabel, c, 2,
            {{"Objective", PaneId::CorpsText9, 70, 30, 60},
             {"Inf", PaneId::CorpsText3, 174, 30, 50},
             {"Cav", PaneId::CorpsText5, 228, 30, 50},
             {"Arty", PaneId::CorpsText6, 286, 30, 50},
             {"Stragglers", PaneId::CorpsText8, 386, 30, 50},
             {"Wounded", PaneId::CorpsText10, 476, 30, 50},
             {"Command", PaneId::CorpsText11, 580, 30, 50},
             {"Stance", PaneId::CorpsText13, 698, 30, 85}},
            786);
    BindButton(c, PaneId::FreeDeployBtn, "Deployment", QRect(786, 31, 96, 20))->OnClick = [this] {
        Post(&Panes::FreeDeployBtnClick);
    };
    QFrame* row = BindRow(c, PaneId::CorpsBtnPanel, QRect(6, 54, 877, 31));
    BindButton(row, PaneId::CHQSetObjBtn, "Set Objective", QRect(6, 4, 105, 21))->OnClick = [this] {
        Post(&Panes::SetObjectiveButtonClick);
    };
    BindButton(row, PaneId::CHQSetRetreatBtn, "Set Retreat Point", QRect(116, 4, 139, 21))->OnClick = [this] {
        Post(&Panes::CHQSetRetreatBtnClick);
    };
    BindButton(row, PaneId::CHQRestBtn, "Rest next day", QRect(260, 4, 105, 21))->OnClick = [this] {
        Post(&Panes::CHQRestBtnClick);
    };
    auto* box = NoFocus(new QCheckBox(QStringLiteral("To the Guns"), row));
    Bind(PaneId::CHQToTheGunsBox, box);
    box->setGeometry(375, 5, 94, 18);
    box->setStyleSheet(QStringLiteral("color: yellow;"));
    box->setFont(GameFont(Face::Sans, 12));
    // The new state has to travel with the event, which the Post for plain handlers cannot do, so
    // the event and its Refresh are written out here. The clicked signal comes from the player's
    // action and not from the setChecked in Refresh.
    QObject::connect(box, &QCheckBox::clicked, this, [this](bool checked) {
        w_.Post([this, checked] {
            panes_->CHQToTheGunsBoxClick(checked);
            Refresh();
        });
    });
    struct R {
        PaneId id;
        const char* caption;
        QRect r;
        void (Panes::*click)();
    } radios[] = {{PaneId::CHQWithdrawBtn, "Fallback", QRect(472, 4, 76, 20), &Panes::CHQWithdrawBtnClick},
                  {PaneId::CHQHoldBtn, "Hold", QRect(550, 4, 50, 20), &Panes::CHQHoldBtnClick},
                  {PaneId::CHQAttackBtn, "Engage", QRect(602, 4, 72, 20), &Panes::CHQAttackBtnClick}};
    for (const R& r : radios) {
        auto* b = NoFocus(new QRadioButton(QString::fromLatin1(r.caption), row));
        Bind(r.id, b);
        b->setGeometry(r.r);
        b->setAutoExclusive(false);   // the model says which is checked
        b->setStyleSheet(QStringLiteral("color: yellow;"));
        b->setFont(GameFont(Face::Sans, 12));
        // With auto-exclusion off, a click flips just the button that was hit, and the other two
        // keep their marks. The Refresh after the handler then sets all three from the model,
        // which settles which one is checked.
        QObject::connect(b, &QRadioButton::clicked, this, [this, c = r.click] { Post(c); });
    }
    auto* track = NoFocus(new QSlider(Qt::Horizontal, row));
    Bind(PaneId::PriorityTrack, track);
    track->setGeometry(678, 4, 100, 20);
    track->setRange(1, 9);
    track->setValue(5);
    track->setTickPosition(QSlider::TicksBothSides);
    track->setToolTip(QStringLiteral("Urgency"));
    // Connected after the range and the starting value are set, so neither of those posts a
    // change. No Refresh follows the handler, as the slider already shows the value it sent.
    QObject::connect(track, &QSlider::valueChanged, this, [this](int v) {
        w_.Post([this, v] { panes_->PriorityTrackChange(v); });
    });
    BindButton(row, PaneId::CHQSendOrdersBtn, "Send Orders", QRect(784, 4, 89, 21))->OnClick = [this] {
        Post(&Panes::CHQSendOrdersBtnClick);
    };
}

// The division pane: its name and values, the detach, transfer and march
// route row, and the division's orders with their postures and urgency.
void PanesView::BuildDivisionPane(QFrame* b) {
    const auto bindLabel = [this](PaneId id, TLabel3D* l) { Bind(id, l); };
    // Name and commander, on two lines when one is too short; it ends
    // above the division's order row.
    TLabel3D* name = BindValue(b, PaneId::BrgdText15, QRect(7, 4, 153, 34), Qt::white);
    name->SetColor(QColor(0, 0, 255));
    name->SetBevel(Label3DBevel::Shadow);
    name->SetShadowColor(Qt::black);
    name->SetWordWrap(true);
    // The name label covers 7 to 160, so the first caption of this line may begin at 163.
    LayLine(bindLabel, b, 160 + kGap,
            {{"Fatigue :", PaneId::BrgdText4, 226, 4, 80},
             {"Quality :", PaneId::BrgdText2, 359, 4, 80},
             {"Supply :", PaneId::BrgdText6, 486, 5, 50},
             {"Morale :", PaneId::BrgdText7, 606, 5, 90}},
            886);
    // The second line starts right of the division's order row.
    LayLine(bindLabel, b, 409 + kGap,
            {{"Stance :", PaneId::BrgdText5, 484, 33, 80}, {"Objective", PaneId::ObjctvTxt1, 630, 33, 60}}, 886);
    WidgetOf(PaneId::ObjctvTxt1)->hide();
    QFrame* row = BindRow(b, PaneId::BrgdBtnPanel, QRect(412, 64, 427, 24));
    // Both rows start hidden, and Refresh shows them when the model's items for them say so.
    row->hide();
    BindButton(row, PaneId::DvnSetObjBtn, "Detach", QRect(1, 1, 141, 22))->OnClick = [this] {
        Post(&Panes::DvnSetObjctvBtnClick);
    };
    BindButton(row, PaneId::DvnTransferBtn, "Transfer to Other HQ", QRect(142, 1, 142, 22))->OnClick = [this] {
        Post(&Panes::DvnTransferBtnClick);
    };
    BindButton(row, PaneId::DvnMarchRouteBtn, "Show March Route", QRect(284, 1, 141, 22))->OnClick = [this] {
        Post(&Panes::DvnMarchRouteBtnClick);
    };
    QFrame* orders = BindRow(b, PaneId::DvnOrdersPanel, QRect(2, 41, 407, 48));
    orders->hide();
    BindButton(orders, PaneId::DvnObjBtn, "Set Objective", QRect(3, 1, 144, 21))->OnClick = [this] {
        Post(&Panes::DvnObjBtnClick);
    };
    auto* caption = new QLabel(QStringLiteral("Urgency"), orders);
    caption->setGeometry(150, 3, 56, 18);
    caption->setStyleSheet(QStringLiteral("color: yellow;"));
    caption->setFont(GameFont(Face::Sans, 12));
    // The number box and its up-down: 0 to 9, typed or stepped.
    auto* urgency = new QSpinBox(orders);
    Bind(PaneId::DvnUrgency, urgency);
    urgency->setGeometry(208, 1, 36, 21);
    urgency->setRange(0, 9);
    urgency->setValue(0);
    // The same pattern as the corps' slider: the value travels with the event, and no Refresh is
    // run after it.
    QObject::connect(urgency, &QSpinBox::valueChanged, this, [this](int v) {
        w_.Post([this, v] { panes_->DvnUrgencyChange(v); });
    });
    BindButton(orders, PaneId::DvnSendOrdersBtn, "Send Orders", QRect(246, 3, 159, 21))->OnClick = [this] {
        Post(&Panes::DvnSendOrdersBtnClick);
    };
    struct P {
        PaneId id;
        const char* caption;
        int left;
        void (Panes::*click)();
    } postures[] = {{PaneId::DvnFallbackBtn, "Fallback", 3, &Panes::DvnFallbackBtnClick},
                    {PaneId::DvnHoldBtn, "Defend", 103, &Panes::DvnHoldBtnClick},
                    {PaneId::DvnEngageBtn, "Engage ", 204, &Panes::DvnEngageBtnClick},
                    {PaneId::DvnScreenBtn, "Screen", 305, &Panes::DvnScreenBtnClick}};
    for (const P& p : postures)
        BindButton(orders, p.id, p.caption, QRect(p.left, 25, 100, 21))->OnClick = [this, c = p.click] {
            Post(c);
        };
}

// The extra pane: three captions and their values.
void PanesView::BuildExtraPane(QFrame* d) {
    const PaneId captions[] = {PaneId::DisplayText11, PaneId::DisplayText12, PaneId::DisplayText13};
    const PaneId values[] = {PaneId::DisplayText1, PaneId::DisplayText2, PaneId::DisplayText3};
    // The rows stand 24 pixels apart, at 6, 30 and 54. A caption ends at 54 + 98 = 152 and its
    // value begins at 156, so the right-aligned caption sits four pixels from it.
    for (int i = 0; i < 3; ++i) {
        // The captions are the program's too: yellow, right against their values.
        TLabel3D* c = BindValue(d, captions[i], QRect(54, 6 + 24 * i, 98, kValueHeight), Qt::yellow);
        c->SetTransparent(true);
        c->SetBevel(Label3DBevel::None);
        c->SetAlignment(Qt::AlignRight);
        BindValue(d, values[i], QRect(156, 6 + 24 * i, 200, kValueHeight), Qt::black);
    }
}

// The style names the frame by its object name, so that the background applies to the frame and
// not to the rows and labels inside it. This works only if the frame already carries PaneName of
// its id, which is not set here. A widget that is missing or is no QFrame gives nullptr.
QFrame* PanesView::PaintedPane(PaneId id, const char* colour) {
    auto* p = qobject_cast<QFrame*>(WidgetOf(id));
    if (p) p->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; }").arg(QString::fromLatin1(PaneName(id)),
                                                                               QString::fromLatin1(colour)));
    return p;
}

TZK_GradientButton* PanesView::BindButton(QWidget* parent, PaneId id, const char* caption, QRect r) {
    return Bind(id, Button(parent, PaneName(id), caption, r));
}

QFrame* PanesView::BindRow(QWidget* parent, PaneId id, QRect r) { return Bind(id, Row(parent, PaneName(id), r)); }

TLabel3D* PanesView::BindValue(QWidget* parent, PaneId id, QRect r, QColor face) {
    return Bind(id, ValueLabel(parent, PaneName(id), r, face));
}

template <typename W>
W* PanesView::Bind(PaneId id, W* widget) {
    // Enters the widget under its id, which is how Refresh reaches it. The table only points at
    // the widget; its Qt parent owns it. Binding an id a second time replaces the earlier entry.
    widget->setObjectName(QString::fromLatin1(PaneName(id)));
    widgets_[static_cast<std::size_t>(id)] = widget;
    return widget;
}

// The window's own widget comes first, so an id the window answers for is never looked up in the
// table of bound widgets.
QWidget* PanesView::WidgetOf(PaneId id) const {
    if (QWidget* own = w_.PaneFrame(id)) return own;
    return widgets_[static_cast<std::size_t>(id)];
}

// Copies one way, from the model's items to the widgets. An item without a widget is skipped, so a
// pane that was not built does no harm here.
void PanesView::Refresh() {
    for (const auto& [id, item] : panes_->items()) {
        QWidget* widget = WidgetOf(id);
        if (!widget) continue;
        // Without the block, setting the slider or the number box would send valueChanged and post
        // the model's own value back to it as if the player had chosen it. The block ends with
        // each turn of the loop.
        const QSignalBlocker block(widget);
        if (auto* l = qobject_cast<TLabel3D*>(widget)) {
            l->SetCaption(controls::FromLatin1(item.text));
            // Only the panes' own labels take the panes' colours and sizes;
            // the battle panel's type label keeps its white face.
            const QVariant face = l->property("faceColour");
            if (face.isValid()) {
                l->SetFontColor(item.colour != PaneColour::Default ? ColourOf(item.colour) : face.value<QColor>());
                // The caption must be set before this call, since the fit measures it. The search
                // starts again from the largest size each time, so a label shrunk for a long text
                // grows back for a short one.
                FitLabelFont(*l);
            }
        } else if (auto* c = qobject_cast<QCheckBox*>(widget)) {
            c->setChecked(item.checked);
        } else if (auto* r = qobject_cast<QRadioButton*>(widget)) {
            r->setChecked(item.checked);
        } else if (auto* s = qobject_cast<QSlider*>(widget)) {
            s->setValue(item.value);
        } else if (auto* n = qobject_cast<QSpinBox*>(widget)) {
            n->setValue(item.value);
        } else if (auto* b = qobject_cast<TZK_GradientButton*>(widget)) {
            // An empty text means the model has no caption of its own for the button, and the one
            // given when it was built stays.
            if (!item.text.empty()) b->SetCaption(controls::FromLatin1(item.text));
        }
        widget->setVisible(item.shown);
        if (id != PaneId::CorpsToTheGunsBox) widget->setEnabled(item.enabled);
    }
    // The map display learns the open pane's mode here, so it is brought up to date with every
    // Refresh.
    w_.display().PaneMode = panes_->mode();
}

void PanesView::SetMapTarget(MapTarget mode, MapPointer pointer) {
    SetMapTargetMode(w_.game(), w_.display(), w_.MapPort(), mode);
    // For None the pointer argument goes unused, and this call leaves the cursor alone.
    if (mode != MapTarget::None) w_.MapPort().SetMapCursor(pointer);
}

void PanesView::ShowMarchRouteOnce() { w_.display().ShowMarchRouteOnce = true; }

void PanesView::StartDeployPlacing() {
    w_.display().ShowGrid = true;
    w_.display().DeployPlacing = true;
}

void PanesView::DisableScrollHotspots() { w_.DisableScrollHotspots(); }
void PanesView::EnableScrollHotspots() { w_.EnableScrollHotspots(); }

void PanesView::RunOrderDialog(OrderDialog& d) {
    // The call below returns only when the dialog has ended, so the panes are brought up to date
    // before it opens.
    Refresh();
    auto* form = new OrderForm(d);
    form->setObjectName(QStringLiteral("TCorpsHQDlg"));
    form->resize(369, 393);
    form->setStyleSheet(QStringLiteral("background: #c0c0c0;"));
    auto* back = new QLabel(form);
    back->setObjectName(QStringLiteral("Back"));
    back->setGeometry(0, 0, 372, 363);
    form->SetBackdrop(back);
    const struct {
        const char* name;
        int top;
        const std::string& text;
    } texts[] = {{"Text1", 4, d.Text1},    {"Text2", 36, d.Text2},  {"Text6", 64, d.Text6},
                 {"Text3", 94, d.Text3},   {"Text7", 124, d.Text7}, {"Text4", 158, d.Text4},
                 {"Text5", 190, d.Text5},  {"Text8", 226, d.Text8}};
    for (const auto& t : texts) {
        // Teal, a shade lighter than the design's, to stand out on its ground.
        MakeEffectLabel(form, t.name, QRect(10, t.top, 300, 29), t.text, QColor(0x20, 0xb8, 0xb8),
                        GameFont(Face::Serif, 24), false);
    }
    auto* list = new QListWidget(form);
    list->setObjectName(QStringLiteral("BrgdsCLB"));
    list->setGeometry(2, 268, 365, 97);
    // The entries run down and then wrap into a new column. Cells of 180 by 13 in a list of 365 by
    // 97 give about seven entries to a column and two columns side by side.
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setGridSize(QSize(180, 13));
    list->setFont(GameFont(Face::Sans, 11));
    list->setFocusPolicy(Qt::NoFocus);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    for (const OrderDialog::Entry& e : d.divisions) {
        auto* item = new QListWidgetItem(controls::FromLatin1(e.text), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(e.ticked ? Qt::Checked : Qt::Unchecked);
    }
    // Connected after the list is filled, because setCheckState on an item already in the list
    // sends itemChanged too. The row serves as the index into d.divisions, which holds as long as
    // the entries are added in that order and not sorted.
    QObject::connect(list, &QListWidget::itemChanged, form, [&d, list](QListWidgetItem* item) {
        d.SetTicked(list->row(item), item->checkState() == Qt::Checked);
    });
    // The same flag picks the dialog form further down: with the list hidden the dialog runs as
    // the one for a division.
    list->setVisible(d.listShown);
    // Each of the three buttons lets the order dialog settle the order first and then ends the
    // form. The handlers hold d by reference, so it must outlive the running dialog.
    Button(form, "SendOrdersToCorpsBtn1", "Send/Replace", QRect(0, 368, 130, 25))->OnClick = [&d, form] {
        d.SendOrdersToCorpsBtn1Click();
        form->Finish(kDialogSent);
    };
    Button(form, "SendOrdersToCorpsBtn2", "Send/Additional", QRect(131, 368, 130, 25))->OnClick = [&d, form] {
        d.SendOrdersToCorpsBtn2Click();
        form->Finish(kDialogSent);
    };
    Button(form, "SendOrdersToCorpsBtn4", "Abort Orders", QRect(262, 368, 107, 25))->OnClick = [&d, form] {
        d.SendOrdersToCorpsBtn4Click();
        form->Finish(kDialogAborted);
    };
    {
        // The inner block ends the watch right after the dialog returns, so no later close event
        // of the window can reach this form through it.
        CloseWatch watch(w_.HostWidget(), d, form);
        w_.RunFramedDialog(d.listShown ? DialogForm::TCorpsHQDlg : DialogForm::TCorpsHQDlgDivision, form);
    }
    // However the dialog ended, an order not sent is taken back.
    if (!d.closed()) d.CloseWithoutSending();
}

// The viewer holds the reports and the count text, and the form just displays them. The viewer and
// the show lambda live in this call and the handlers use them by reference, which works because
// RunFramedDialog returns only once the dialog is over.
int PanesView::RunReportsViewer() {
    ReportsViewer viewer(w_.game());
    auto* form = new FramePanel;
    form->setObjectName(QStringLiteral("TReadReportsForm"));
    form->resize(411, 471);
    form->setStyleSheet(QStringLiteral("background: #d8d0b0;"));
    auto* memo = new QPlainTextEdit(form);
    memo->setObjectName(QStringLiteral("ReportMemo"));
    memo->setGeometry(2, 0, 407, 419);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f = GameFont(Face::Blackletter, 19);
    f.setItalic(true);
    memo->setFont(f);
    memo->setStyleSheet(QStringLiteral("color: black;"));
    // The bevelled count label: white on navy, raised, with a black shadow.
    auto* count = new TLabel3D(form);
    count->setObjectName(QStringLiteral("NmbrRptsLbl"));
    count->SetAutoSize(false);
    count->setGeometry(3, 420, 410, 26);
    count->SetShowAccelChar(false);
    count->SetAlignment(Qt::AlignHCenter);
    count->SetLayout(Qt::AlignVCenter);
    count->SetTransparent(false);
    count->SetColor(QColor(0, 0, 0x80));
    count->SetFontColor(Qt::white);
    count->SetHighLightColor(QColor(0x50, 0x50, 0xc8));
    count->SetShadowColor(Qt::black);
    count->SetBevel(Label3DBevel::Raised);
    count->setFont(GameFont(Face::Serif, 18, true));
    // Rewrites the memo and the count from the viewer. It runs once before the dialog opens and
    // again after each press of the report button, as the viewer does not update the widgets
    // itself.
    const auto show = [&] {
        QStringList lines;
        for (const std::string& l : viewer.memo) lines << controls::FromLatin1(l);
        memo->setPlainText(lines.join(QLatin1Char('\n')));
        count->SetCaption(controls::FromLatin1(viewer.NmbrRptsLbl));
    };
    auto* next = new ReportButton(form);
    next->setObjectName(QStringLiteral("NextReportBtn"));
    next->SetCaption(QStringLiteral("Next  Report"));
    next->setGeometry(3, 446, 205, 25);
    next->setFont(GameFont(Face::Blackletter, 24));
    next->OnClick = [&viewer, &show, next] {
        // The mark is read and cleared before the viewer is called, so it counts for this click
        // alone and the next single click is taken as a first one.
        const bool second = next->secondOfDouble;
        next->secondOfDouble = false;
        viewer.NextReportBtnClick(second);
        show();
    };
    auto* exit = Button(form, "ExitReportsBtn", "Exit Reports", QRect(207, 446, 205, 25));
    exit->setFont(GameFont(Face::Blackletter, 24));
    exit->OnClick = [&viewer, form] {
        viewer.ExitReportsBtnClick();
        // The result is read after the viewer's exit handler has run, so a value set there is the
        // one the dialog ends with.
        form->Finish(viewer.modalResult);
    };
    show();
    const int result = w_.RunFramedDialog(DialogForm::TReadReportsForm, form);
    return result;
}

}  // namespace korvanne
