/*
 * Puts the models of the battles and of the pop-up dialogs on the screen and carries the player's
 * clicks back to them. The two battle panels are built once, by the constructor, inside panes the
 * window already has; their models are made when a battle opens, and a refresh copies the model's
 * state into the widgets. The other dialogs are made afresh for each run: a model on the stack, a
 * DialogPanel with its bound parts, then RunFramedDialog, after which the answer comes from the
 * model or from a local result.
 */
#include "ui/game_dialogs.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QRadioButton>
#include <QSpinBox>
#include <stdexcept>

#include "controls/buttons.h"
#include "controls/fonts.h"
#include "controls/label3d.h"
#include "engine/game_settings.h"
#include "operations/formation_dialogs.h"
#include "operations/hq_dialogs.h"
#include "operations/supply_status.h"
#include "ui/main_window.h"
#include "ui/qt_frontend.h"
#include "ui/text_effects.h"
#include "controls/text.h"

namespace korvanne {

namespace {

using controls::Face;
using controls::GameFont;
using controls::ToLatin1;

// The models' texts are taken as Latin-1, where an accented letter is one byte; read as UTF-8 such
// a byte would not come out as its letter.
QString Latin1(std::string_view s) { return controls::FromLatin1(s); }

// The largest face from 12 down to 9 pixels, each first at its own width and
// then narrowed to seven tenths, at which the caption fits its box on one
// line; the narrowest smallest face when none does.
void FitCaption(controls::TLabel3D& l) {
    // Only the family and weight of the label's present font matter here: size and stretch are set
    // anew on each try. A label that was narrowed for a long caption therefore gets its full face
    // back with a short one.
    QFont f = l.font();
    // The shadow is drawn beside the letters, so it takes its share of the width: with a shadow of
    // 1 pixel, a box 34 wide leaves 33 for the text.
    const int room = l.width() - l.ShadowSize();
    for (int px = 12; px >= 9; --px)
        for (int stretch = 100; stretch >= 70; stretch -= 10) {
            // The tries run 12 pixels at 100, 90, 80 and 70 percent, then 11 pixels at 100 and so
            // on, 16 in all. Narrowing is thus used up before the letters get smaller.
            f.setPixelSize(px);
            f.setStretch(stretch);
            const QFontMetrics m(f);
            // The height may pass the box by one pixel, so a box 16 high still takes a font 17
            // high.
            if (m.horizontalAdvance(l.Caption()) <= room && m.height() <= l.height() + 1) {
                l.setFont(f);
                return;
            }
        }
    // No try fitted, and f is left at the last one, 9 pixels at 70 percent; the caption may then
    // be wider than its box.
    l.setFont(f);
}

controls::TLabel3D* Value(QWidget* parent, const char* name, int x, int y, int w = 34, int h = 16,
                          std::string_view text = {}) {
    // White with a black shadow down and right: sharp on the panel's dark
    // ground.  The box keeps its size; a caption takes a smaller or narrower
    // face to stay inside it (FitCaption).
    auto* l = new controls::TLabel3D(parent);
    l->setObjectName(QString::fromLatin1(name));
    // The label must not resize itself to its caption, since FitCaption measures the caption
    // against the width and height given here.
    l->SetAutoSize(false);
    l->setGeometry(x, y, w, h);
    l->setFont(GameFont(Face::Sans, 12, true));
    l->SetFontColor(Qt::white);
    l->SetShadowColor(Qt::black);
    l->SetBevel(controls::Label3DBevel::Shadow);
    l->SetTransparent(true);
    l->SetShowAccelChar(false);
    l->SetCaption(Latin1(text));
    // Fitting comes last because it reads the font, the box, the shadow and the caption set above.
    FitCaption(*l);
    return l;
}

QLabel* Text(QWidget* parent, const char* name, QRect r, std::string_view text, QColor colour, int px,
             bool wrap = true) {
    // The effect labels of the dialogs share the serif face; only the size, the colour and the
    // wrapping differ from one to the next.
    return MakeEffectLabel(parent, name, r, text, colour, GameFont(Face::Serif, px), wrap);
}

controls::TZK_GradientButton* Button(QWidget* parent, const char* name, const char* caption, int x, int y,
                                     int w, int h) {
    return MakeDialogButton(parent, name, caption, QRect(x, y, w, h), GameFont(Face::Serif, 14));
}

QListWidget* List(QWidget* parent, const char* name, QRect r, QColor colour, int px, int itemHeight,
                  bool bold = false) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    l->setFont(GameFont(Face::Serif, px, bold));
    l->setStyleSheet(QStringLiteral("QListWidget { background: black; color: %1; }").arg(colour.name()));
    l->setUniformItemSizes(true);
    // The row height travels with the list as a property, so that Fill can give it to rows made
    // later without being told it again.
    l->setProperty("itemHeight", itemHeight);
    return l;
}

// Replaces all rows. Clearing drops the selection too, so a caller that refills a list while its
// dialog is open loses the highlighted row.
void Fill(QListWidget* l, const std::vector<std::string>& texts) {
    l->clear();
    for (const std::string& t : texts) {
        // An item made with the list as its parent is added at the end and belongs to the list,
        // which deletes it on the next clear.
        auto* item = new QListWidgetItem(Latin1(t), l);
        // Only the height counts in this hint: a width of 0 asks for no room, so the row does not
        // make the list scroll sideways.
        item->setSizeHint(QSize(0, l->property("itemHeight").toInt()));
    }
}

// Takes the text column out of a model's entries, for Fill. The order is kept, so a row number in
// the list is also the entry's index in the model.
template <typename E>
std::vector<std::string> Texts(const std::vector<E>& entries) {
    std::vector<std::string> v;
    for (const E& e : entries) v.push_back(e.text);
    return v;
}

// A dialog panel that closes with Esc by the given result (Esc is the
// dialog's own key, not a game event).
class DialogPanel : public FramePanel {
public:
    // The backdrop label is made here, before the components of the dialog, so that they lie above
    // it. The size given is the whole form's, and the label covers it.
    explicit DialogPanel(const char* name, int w, int h, QColor colour = Qt::black) {
        setObjectName(QString::fromLatin1(name));
        resize(w, h);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, colour);
        setPalette(p);
        // The panel itself must be able to hold the keyboard, or Esc and Return would not arrive
        // while none of its components has the focus.
        setFocusPolicy(Qt::StrongFocus);
        auto* back = new QLabel(this);
        back->setObjectName(QStringLiteral("Back"));
        back->setGeometry(0, 0, w, h);
        // Lowered to the bottom of the stack, so the picture cannot cover a component.
        back->lower();
        SetBackdrop(back);
    }
    // Run by Esc, usually to call Finish with the dialog's cancelling result. Where "Exit" is the
    // one way out, it gives the same result as that button.
    std::function<void()> onEscape;
    // Return (or Enter) where the dialog takes it; a dialog without it lets
    // the key pass.
    std::function<void()> onReturn;

protected:
    // A key comes here when the component with the focus has let it pass. Esc goes first, then
    // onReturn, and what is left goes to FramePanel with its default button; a dialog that sets
    // onReturn thus takes Return itself even if it also names a default button.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            if (onEscape) onEscape();
            // Esc ends here even without a handler, so it does not travel on to the widgets around
            // the panel.
            return;
        }
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && onReturn) {
            onReturn();
            return;
        }
        FramePanel::keyPressEvent(e);
    }
};

// The dialogs' olive, lightened to read on the effect labels' dark ground.
const QColor kOlive(0xc8, 0xc8, 0x40);

// The ground of a dialog that belongs to one side: navy for France, dark grey for the other side.
QColor SideColour(int s) { return s == kFrance ? QColor(0, 0, 0x80) : QColor(0x40, 0x40, 0x40); }

// Every later change of a panel label's caption goes through here, so that the face is fitted
// again: a strength that grows from three digits to five must still stay inside its 34 pixels.
void SetCaption(controls::TLabel3D* l, std::string_view text) {
    l->SetCaption(Latin1(text));
    FitCaption(*l);
}

// The panels' labels by side (0 the local side) and arm (infantry, cavalry,
// artillery).
constexpr BattlePart kSideLbl[2] = {BattlePart::SideLbl1, BattlePart::SideLbl2};
// The first index of these tables is the side as the model counts it, so kLeaderLbl[j] shows
// leaderLbl[j].
constexpr BattlePart kLeaderLbl[2] = {BattlePart::LdrSide1Lbl, BattlePart::LdrSide2Lbl};
// The column headings are written once, when the panel is built; the refresh does not touch them.
constexpr BattlePart kArmHead[2][3] = {{BattlePart::HeadInf1, BattlePart::HeadCav1, BattlePart::HeadArty1},
                                       {BattlePart::HeadInf2, BattlePart::HeadCav2, BattlePart::HeadArty2}};
// The second index is the row: 0 for the strengths, 1 for the losses.
constexpr BattlePart kRowHead[2][2] = {{BattlePart::StrengthHead1, BattlePart::LossesHead1},
                                       {BattlePart::StrengthHead2, BattlePart::LossesHead2}};
// The second index runs as in the model's strength and losses arrays. A change of order here would
// show one arm's numbers under another arm's heading.
constexpr BattlePart kStrengthLbl[2][3] = {
    {BattlePart::BtlInfStrLbl1, BattlePart::BtlCavStrLbl1, BattlePart::BtlArtyStrLbl1},
    {BattlePart::BtlInfStrLbl2, BattlePart::BtlCavStrLbl2, BattlePart::BtlArtyStrLbl2}};
constexpr BattlePart kLossLbl[2][3] = {
    {BattlePart::BtlInfLostLbl1, BattlePart::BtlCavLostLbl1, BattlePart::BtlArtyLostLbl1},
    {BattlePart::BtlInfLostLbl2, BattlePart::BtlCavLostLbl2, BattlePart::BtlArtyLostLbl2}};
// The cavalry panel's ten values by side: strength, losses, and the
// quality, morale and fatigue modifiers.
constexpr CavalryPart kCavalryValue[2][5] = {
    {CavalryPart::CavBtlSd1Str, CavalryPart::CavBtlSd1Lost, CavalryPart::CavBtlQualLbl1,
     CavalryPart::CavBtlMrlLbl1, CavalryPart::CavBtlFtgLbl1},
    {CavalryPart::CavBtlSd2Str, CavalryPart::CavBtlSd2Lost, CavalryPart::CavBtlQualLbl2,
     CavalryPart::CavBtlMrlLbl2, CavalryPart::CavBtlFtgLbl2}};

}  // namespace


// The panels are built before the frontend learns of this object, so a battle that the frontend
// opens finds its widgets in place. The window's panes must exist by then, or the builders throw.
GameDialogs::GameDialogs(KorvanneWindow& w, QtFrontend& fe) : w_(w), fe_(fe) {
    BuildBattlePanel();
    BuildCavalryPanel();
    fe_.BindBattlePanels(this);

    // The window starts each dialog by its WindowDialog key. The bound functions hold this
    // object's address, so they may run only while it lives.
    w_.BindDialog(WindowDialog::SupplySource, [this] { return RunTownDialog(TownDialogMode::SupplySource); });
    w_.BindDialog(WindowDialog::HospitalTown, [this] { return RunTownDialog(TownDialogMode::Hospital); });
    w_.BindDialog(WindowDialog::DepotToBurn, [this] { return RunTownDialog(TownDialogMode::BurnDepot); });
    w_.BindDialog(WindowDialog::ListDepots, [this] { return RunTownDialog(TownDialogMode::FriendlyDepots); });
    w_.BindDialog(WindowDialog::AttachToCorps, [this] { return RunAttachDialog(); });
    w_.BindDialog(WindowDialog::SupplyStatus, [this] { return RunSupplyStatus(); });
    w_.BindDialog(WindowDialog::DivisionTransfer, [this] { return RunTransfer(); });
    w_.BindDialog(WindowDialog::GameSettings, [this] { return RunSettings(); });
    w_.BindFormationFinder([this](FindFormationKind kind) { return RunFindFormation(kind); });
}

GameDialogs::~GameDialogs() {
    // Takes back the pointer given in the constructor, so the frontend is not left with the
    // address of an object that is gone.
    fe_.BindBattlePanels(nullptr);
}

// ---- The battle panel -----------------------------------------------------

void GameDialogs::BuildBattlePanel() {
    // The two panes are the window's own; this function only fills them. The numbers and the log
    // go into the first, the four intensity buttons into the second.
    QWidget* p = w_.Part(MainPart::BattlePanel);
    QWidget* s = w_.Part(MainPart::AtkStrategyPanel);
    if (!p || !s) throw std::logic_error("The battle panel is built before the window's panes");
    BattleParts& b = battleParts_;
    const auto name = [&](BattlePart id) { return b.Name(id); };
    // Makes a label under the part's name and binds it in one step. Binding the same id twice
    // throws, so a copied line with its id left unchanged shows up at the first start.
    const auto value = [&](BattlePart id, int x, int y, int w = 34, int h = 16, std::string_view text = {}) {
        return b.Bind(id, Value(p, name(id), x, y, w, h, text));
    };
    // The selector names the pane, so the ground colour stays with the pane and is not inherited
    // by the labels and buttons in it. It works only while the pane keeps the object name
    // BattlePanel.
    p->setStyleSheet(QStringLiteral("QFrame#BattlePanel { background: #303030; }"));
    value(BattlePart::SideLbl1, 7, 4, 63, 16);
    value(BattlePart::LdrSide1Lbl, 112, 2, 63, 16);
    value(BattlePart::SideLbl2, 198, 4, 70, 16);
    value(BattlePart::LdrSide2Lbl, 291, 4, 63, 16);
    for (int side = 0; side < 2; ++side) {
        // The left edges of the columns by side and arm. The headings stand at 22, the strengths
        // below them at 40 and the losses at 60.
        const int xs[2][3] = {{82, 117, 150}, {262, 294, 325}};
        const char* heads[3] = {"Inf", "Cav", "Arty"};
        for (int i = 0; i < 3; ++i) value(kArmHead[side][i], xs[side][i], 22, 34, 16, heads[i]);
        value(kRowHead[side][0], side == 0 ? 20 : 200, 40, 60, 16, "Strength");
        value(kRowHead[side][1], side == 0 ? 20 : 200, 60, 60, 16, "Losses");
    }
    // The right side has its own left edges for the losses: the infantry loss stands at 264, two
    // pixels right of the strength above it.
    const int x1[3] = {82, 117, 150}, x2s[3] = {262, 294, 325}, x2l[3] = {264, 294, 325};
    for (int i = 0; i < 3; ++i) {
        value(kStrengthLbl[0][i], x1[i], 40);
        value(kLossLbl[0][i], x1[i], 60);
        value(kStrengthLbl[1][i], x2s[i], 40);
        value(kLossLbl[1][i], x2l[i], 60);
    }
    // This label is bound to the window's parts and not to battleParts_, so the refresh has to
    // fetch it from the window as well.
    w_.BindPart(MainPart::BtlTypeLbl, Value(p, MainPartName(MainPart::BtlTypeLbl), 376, 4, 114, 12));
    auto* select = b.Bind(BattlePart::SelectStrategyBtn,
                          Button(p, name(BattlePart::SelectStrategyBtn), "Select Intensity", 374, 25, 114, 17));
    auto* resolve = b.Bind(BattlePart::ResolveBattleRoundBtn,
                           Button(p, name(BattlePart::ResolveBattleRoundBtn), "Resolve Round", 374, 47, 114, 18));
    auto* cont = b.Bind(BattlePart::EndOfBattleBtn,
                        Button(p, name(BattlePart::EndOfBattleBtn), "Continue", 374, 71, 114, 18));
    // Hidden until a refresh finds that the model offers them; before the first battle there is no
    // model to ask.
    for (QWidget* btn : {static_cast<QWidget*>(select), static_cast<QWidget*>(resolve), static_cast<QWidget*>(cont)})
        btn->hide();
    auto* memo = b.Bind(BattlePart::BtlMemo, List(p, name(BattlePart::BtlMemo), QRect(508, 6, 379, 83), Qt::white, 11, 13));
    // The list is a log to read, so its lines cannot be selected.
    memo->setSelectionMode(QAbstractItemView::NoSelection);
    // The buttons differ only in the model method they name; BattleClick does the posting and the
    // refresh for all of them.
    select->OnClick = [this] { BattleClick(&BattlePanel::SelectStrategyBtnClick); };
    resolve->OnClick = [this] { BattleClick(&BattlePanel::ResolveBattleRoundBtnClick); };
    cont->OnClick = [this] { BattleClick(&BattlePanel::EndOfBattleBtnClick); };

    s->setStyleSheet(QStringLiteral("QFrame#AtkStrategyPanel { background: navy; }"));
    struct StrategyButton {
        BattlePart id;
        const char* caption;
        int top;
        void (BattlePanel::*click)();
    };
    // The tops are 21 apart and the buttons 21 high, so the four stand on each other without a
    // gap: 1, 22, 43, 64. The caption of the second is only a start, as the refresh replaces it by
    // the model's.
    const StrategyButton buttons[] = {
        {BattlePart::StrategyWithdrawBtn, "Withdraw", 1, &BattlePanel::StrategyWithdrawBtnClick},
        {BattlePart::StrategyPinningBtn, "Pinning Attack/Hold", 22, &BattlePanel::StrategyPrepareBtnClick},
        {BattlePart::StrategyPitchedBtn, "Pitched/Attack", 43, &BattlePanel::StrategyPitchedBtnClick},
        {BattlePart::StrategyChargeBtn, "Cavalry Charge", 64, &BattlePanel::StrategyChargeBtnClick},
    };
    for (const StrategyButton& sb : buttons) {
        auto* btn = b.Bind(sb.id, Button(s, name(sb.id), sb.caption, 2, sb.top, 133, 21));
        // The method pointer is copied into the handler because the table is a local one and is
        // gone when the button is pressed.
        btn->OnClick = [this, click = sb.click] { BattleClick(click); };
    }
    // A part added to BattlePart but not built above throws here, when the program starts, and not
    // at the first battle.
    b.CheckComplete();
}

// The one way from a battle button to the model: the method is posted, run on the panel model of
// that moment, and followed by a refresh.
void GameDialogs::BattleClick(void (BattlePanel::*click)()) {
    // The click is a game event: it runs when the dispatcher gets to it, and
    // the model decides whether the button is still on offer then.
    w_.Post([this, click] {
        // Asked when the event runs and not when the button is pressed, since the model may have
        // been replaced in between; the click then goes to the new one.
        if (!battle_) return;
        ((*battle_).*click)();
        RefreshBattlePanel();
    });
}

void GameDialogs::OpenBattlePanel(Game& g) {
    // A new model takes the place of the last battle's, which is destroyed here. No reference to
    // the old one may be kept across this call.
    battle_ = std::make_unique<BattlePanel>(g);
    // The round shows its log line by line while its pauses let the window
    // paint.
    battle_->changed = [this] { RefreshBattlePanel(); };
    // The callback was set only after the model was made, so whatever the constructor prepared has
    // not been shown yet.
    RefreshBattlePanel();
}

void GameDialogs::OpenStrategyChoice(Game& g) {
    // The tag argument picks the constructor for the choice of an intensity alone. The model is
    // held in the same battle_, so the buttons and the refresh work for both ways of opening.
    battle_ = std::make_unique<BattlePanel>(g, BattlePanel::StrategyChoiceOnly{});
    battle_->changed = [this] { RefreshBattlePanel(); };
    // The panel is shown even where the local fog hid the battle's
    // location: the player commands this battle.
    g.frontend->SetBottomPanelMode(BottomPanelMode::Battle);
    // As in OpenBattlePanel, the first state has to be shown by hand.
    RefreshBattlePanel();
}

// Copies everything the panel shows from the model and keeps nothing of its own, so it may be
// called at any time and as often as wanted. Without a model it leaves the widgets as they are.
void GameDialogs::RefreshBattlePanel() {
    if (!battle_) return;
    const BattlePanel& b = *battle_;
    const BattleParts& parts = battleParts_;
    using controls::TLabel3D;
    using controls::TZK_GradientButton;
    for (int j = 0; j < 2; ++j) {
        SetCaption(parts.Get<TLabel3D>(kSideLbl[j]), b.sideLbl[j]);
        SetCaption(parts.Get<TLabel3D>(kLeaderLbl[j]), b.leaderLbl[j]);
    }
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) {
            SetCaption(parts.Get<TLabel3D>(kStrengthLbl[j][i]), IntText(b.strength[j][i]));
            SetCaption(parts.Get<TLabel3D>(kLossLbl[j][i]), IntText(b.losses[j][i]));
        }
    // The window hands its parts out as plain widgets, so the kind is checked here as FormParts
    // does for the panel's own parts.
    auto* type = dynamic_cast<TLabel3D*>(w_.Part(MainPart::BtlTypeLbl));
    if (!type) throw std::logic_error("The battle panel's type label is not bound to the window");
    SetCaption(type, b.btlTypeLbl);
    // A closed battle hides its buttons whatever the single flags still say, so a finished model
    // offers nothing more to press.
    parts.Get(BattlePart::SelectStrategyBtn)->setVisible(b.selectStrategyShown && !b.closed);
    parts.Get(BattlePart::ResolveBattleRoundBtn)->setVisible(b.resolveRoundShown && !b.closed);
    parts.Get(BattlePart::EndOfBattleBtn)->setVisible(b.endOfBattleShown && !b.closed);
    auto* memo = parts.Get<QListWidget>(BattlePart::BtlMemo);
    // The log is written afresh each time, so a line cannot appear twice however often the model
    // reports a change. Clearing moves the list to its top, hence the scroll to the newest line.
    Fill(memo, b.memo);
    memo->scrollToBottom();
    parts.Get<TZK_GradientButton>(BattlePart::StrategyPinningBtn)->SetCaption(Latin1(b.pinningCaption));
    // These four follow the model's flags alone; a closed battle takes them away through their
    // panel, below.
    parts.Get(BattlePart::StrategyWithdrawBtn)->setVisible(b.withdrawShown);
    parts.Get(BattlePart::StrategyPinningBtn)->setVisible(b.pinningShown);
    parts.Get(BattlePart::StrategyPitchedBtn)->setVisible(b.pitchedShown);
    parts.Get(BattlePart::StrategyChargeBtn)->setVisible(b.chargeShown);
    QWidget* s = w_.Part(MainPart::AtkStrategyPanel);
    s->setVisible(b.strategyPanelShown && !b.closed);
    // isVisible also asks the widgets around the panel, so it is raised only when it is really on
    // the screen.
    if (s->isVisible()) s->raise();
}

// ---- The cavalry battle panel ---------------------------------------------

void GameDialogs::BuildCavalryPanel() {
    // Follows the plan of the battle panel, but all its parts lie in one pane and are bound to
    // cavalryParts_.
    QWidget* p = w_.Part(MainPart::CavBtlPanel);
    if (!p) throw std::logic_error("The cavalry panel is built before the window's panes");
    CavalryParts& c = cavalryParts_;
    const auto name = [&](CavalryPart id) { return c.Name(id); };
    const auto value = [&](CavalryPart id, int x, int y, int w = 34, int h = 16, std::string_view text = {}) {
        return c.Bind(id, Value(p, name(id), x, y, w, h, text));
    };
    p->setStyleSheet(QStringLiteral("QFrame#CavBtlPanel { background: #303030; }"));
    value(CavalryPart::CavBtlTxt1, 64, 3, 70, 16);
    value(CavalryPart::CavBtlTxt2, 420, 5, 70, 16);
    // The second side's strength has the heading "Est. Strength", the first side's "Total
    // Strength"; the refresh changes only the numbers beside them.
    value(CavalryPart::CavBtlSd1StrHead, 8, 27, 98, 16, "Total Strength");
    value(CavalryPart::CavBtlSd1LostHead, 8, 51, 98, 16, "Losses");
    value(CavalryPart::CavBtlSd2StrHead, 367, 29, 98, 16, "Est. Strength");
    value(CavalryPart::CavBtlSd2LostHead, 367, 55, 98, 16, "Losses");
    value(CavalryPart::CavBtlSd1Str, 108, 27);
    value(CavalryPart::CavBtlSd1Lost, 108, 51);
    value(CavalryPart::CavBtlSd2Str, 467, 29);
    value(CavalryPart::CavBtlSd2Lost, 467, 55);
    struct Mod {
        CavalryPart head;
        CavalryPart id;
        int x, y;
        const char* caption;
    };
    // Only the place of the value is listed; the heading's place is worked out from it in the
    // loop.
    const Mod mods[] = {
        {CavalryPart::CavBtlQualHead1, CavalryPart::CavBtlQualLbl1, 223, 7, "Quality Mod"},
        {CavalryPart::CavBtlMrlHead1, CavalryPart::CavBtlMrlLbl1, 223, 35, "Morale Mod"},
        {CavalryPart::CavBtlFtgHead1, CavalryPart::CavBtlFtgLbl1, 221, 58, "Fatigue Mod"},
        {CavalryPart::CavBtlQualHead2, CavalryPart::CavBtlQualLbl2, 603, 9, "Quality Mod"},
        {CavalryPart::CavBtlMrlHead2, CavalryPart::CavBtlMrlLbl2, 601, 33, "Morale Mod"},
        {CavalryPart::CavBtlFtgHead2, CavalryPart::CavBtlFtgLbl2, 601, 58, "Fatigue Mod"},
    };
    for (const Mod& m : mods) {
        // The heading starts 90 pixels left of its value and is 88 wide, which leaves a gap of 2:
        // for a value at 223 it runs from 133 to 221.
        value(m.head, m.x - 90, m.y, 88, 16, m.caption);
        value(m.id, m.x, m.y);
    }
    auto* exit =
        c.Bind(CavalryPart::CavBtlExitBtn, Button(p, name(CavalryPart::CavBtlExitBtn), "Exit", 741, 65, 141, 22));
    // The model decides when the battle may be left, and the refresh shows the button then.
    exit->hide();
    exit->OnClick = [this] {
        // Posted like the clicks of the battle panel, with the model looked up only when the event
        // runs.
        w_.Post([this] {
            if (!cavalry_) return;
            cavalry_->CavBtlExitBtnClick();
            RefreshCavalryPanel();
        });
    };
    c.CheckComplete();
}

void GameDialogs::ShowCavalryBattle(Game& g, const CavalryBattleValues& v) {
    // Each cavalry battle gets a new model and the one before is destroyed. This model has no
    // callback here, so the panel is refreshed on opening and after "Exit" only.
    cavalry_ = std::make_unique<CavalryBattlePanel>(g, v);
    RefreshCavalryPanel();
}

void GameDialogs::RefreshCavalryPanel() {
    if (!cavalry_) return;
    const CavalryBattlePanel& c = *cavalry_;
    const CavalryParts& parts = cavalryParts_;
    using controls::TLabel3D;
    SetCaption(parts.Get<TLabel3D>(CavalryPart::CavBtlTxt1), c.sideName[0]);
    SetCaption(parts.Get<TLabel3D>(CavalryPart::CavBtlTxt2), c.sideName[1]);
    for (int j = 0; j < 2; ++j) {
        const CavalrySideValues& s = c.shown[j];
        // The order must be that of kCavalryValue's columns, which are matched by position: the
        // third number goes to the quality label, the fourth to the morale label.
        const int values[5] = {s.strength, s.hitsTaken, s.quality, s.morale, s.fatigue};
        for (int i = 0; i < 5; ++i) SetCaption(parts.Get<TLabel3D>(kCavalryValue[j][i]), IntText(values[i]));
    }
    parts.Get(CavalryPart::CavBtlExitBtn)->setVisible(c.exitShown);
}

// ---- The army's town dialogs and the attach dialog --------------------------

int GameDialogs::RunTownDialog(TownDialogMode mode) {
    // One form serves the four town dialogs. The mode goes to the model, which supplies the title,
    // the rows and whether a feedback line is shown.
    Game& g = w_.game();
    TownDialog model(g, mode);
    // The handlers below refer to the model on this function's stack, so they may run only until
    // RunFramedDialog returns. The other dialogs are built on the same rule.
    auto* panel = new DialogPanel("THospDepForm", 331, 312);
    FormParts<TownDialogPart, kTownDialogPartCount> parts("THospDepForm", kTownDialogPartNames);
    using P = TownDialogPart;
    parts.Bind(P::LabelEffect2,
               Text(panel, parts.Name(P::LabelEffect2), QRect(18, 12, 305, 21), model.title, kOlive, 21, false));
    auto* list = parts.Bind(P::DepotListBox, List(panel, parts.Name(P::DepotListBox), QRect(16, 38, 287, 151),
                                                  QColor(0, 0xff, 0xff), 13, 15, true));
    Fill(list, Texts(model.entries));
    list->setEnabled(model.listEnabled);
    auto* feedback =
        parts.Bind(P::LabelEffect1, Text(panel, parts.Name(P::LabelEffect1), QRect(12, 194, 305, 61), "", kOlive, 16));
    // Whether the feedback line shows is settled once, on opening; a click changes only its text.
    feedback->setVisible(model.feedbackShown);
    // A click with the mouse chooses; moving through the list with the
    // arrow keys sends nothing.
    QObject::connect(list, &QListWidget::itemClicked, panel, [&model, list, feedback](QListWidgetItem* item) {
        model.Click(list->row(item));
        feedback->setText(Latin1(model.feedback));
    });
    auto* ok = parts.Bind(P::OKBtn, Button(panel, parts.Name(P::OKBtn), "OK", 200, 274, 123, 25));
    ok->OnClick = [panel] { panel->Finish(1); };
    // Return, Enter and Space work as "OK" when the list does not use them itself.
    panel->SetDefaultButton(ok);
    panel->onEscape = [panel] { panel->Finish(2); };
    parts.CheckComplete();
    w_.RunFramedDialog(DialogForm::THospDepForm, panel);
    // The result of the run is not asked for: "OK" and Esc both lead to the slot the model holds
    // at the end.
    return model.messengerSlot();
}

int GameDialogs::RunAttachDialog() {
    Game& g = w_.game();
    // The army is noted on opening, so the attachment is written to the army the dialog was opened
    // for.
    const int a = g.vars.SelectedArmy;
    AttachDialog model(g, a);
    auto* panel = new DialogPanel("THQAttachForm", 255, 265);
    FormParts<AttachPart, kAttachPartCount> parts("THQAttachForm", kAttachPartNames);
    using P = AttachPart;
    auto* list = parts.Bind(P::ListView, List(panel, parts.Name(P::ListView), QRect(0, 0, 255, 239), Qt::yellow, 13, 15));
    Fill(list, model.entries);
    // The present choice is marked before the signal is connected, so that showing it does not
    // count as a choice of the player's.
    list->setCurrentRow(model.selected);
    QObject::connect(list, &QListWidget::currentRowChanged, panel, [&model](int row) { model.Select(row); });
    // The answer starts as the cancelling one, taken before the player can touch the list. Only
    // "OK" replaces it, so any other ending gives this value.
    int result = model.Escape();
    auto* ok = parts.Bind(P::SendOrdersToCorpsBtn1,
                          Button(panel, parts.Name(P::SendOrdersToCorpsBtn1), "OK", -2, 240, 255, 25));
    ok->OnClick = [panel, &model, &result] {
        result = model.Ok();
        panel->Finish(1);
    };
    panel->SetDefaultButton(ok);
    // Esc keeps the attachment as it was.
    panel->onEscape = [panel] { panel->Finish(2); };
    parts.CheckComplete();
    w_.RunFramedDialog(DialogForm::THQAttachForm, panel);
    // Written in both cases; after Esc the value is the one from model.Escape().
    SetArmyAttachment(g, a, result);
    return result;
}

// ---- The supply status ---------------------------------------------------

int GameDialogs::RunSupplyStatus() {
    Game& g = w_.game();
    // The dialog is the local side's: its supplies, its towns and its corps, on a ground of its
    // colour.
    const int side = g.vars.LocalSide;
    SupplyStatus model(g, side);
    auto* panel = new DialogPanel("TSupplyStatus", 668, 418, side == kFrance ? QColor(0, 0, 0x80) : Qt::darkGray);
    FormParts<SupplyStatusPart, kSupplyStatusPartCount> parts("TSupplyStatus", kSupplyStatusPartNames);
    using P = SupplyStatusPart;
    const QColor white = Qt::white;
    const auto text = [&](P id, QRect r, std::string_view t) {
        return parts.Bind(id, Text(panel, parts.Name(id), r, t, white, 19));
    };
    const auto list = [&](P id, QRect r) { return parts.Bind(id, List(panel, parts.Name(id), r, white, 16, 19)); };
    // Labels made with an empty text here get their words from the first refresh.
    auto* centre = text(P::LabelEffect7, QRect(10, 8, 289, 33), "");
    auto* townsHead = text(P::LabelEffect2, QRect(16, 56, 291, 43), "");
    auto* towns = list(P::CitySupplyListBox, QRect(20, 100, 271, 117));
    text(P::LabelEffect5, QRect(14, 220, 283, 45), "Select corps to send supplies to from the centre of operations.");
    auto* corpsBox = list(P::CorpsSupplyListBox, QRect(18, 266, 271, 117));
    auto* exit = parts.Bind(P::OKBtn, Button(panel, parts.Name(P::OKBtn), "Exit", 66, 386, 199, 25));
    auto* depotsHead = text(P::LabelEffect3, QRect(366, 4, 287, 59), "");
    auto* depots = list(P::DepotListBox, QRect(370, 48, 284, 107));
    auto* choice = text(P::LabelEffect4, QRect(334, 158, 325, 25), "");
    auto* amount = parts.Bind(P::Edit1, new QSpinBox(panel));
    amount->setGeometry(442, 183, 70, 31);
    // The box keeps to the general limits; the limit set by the stock is the model's and is
    // applied when the value changes.
    amount->setRange(0, SupplyStatus::kMaxAmount);
    amount->setFont(GameFont(Face::Serif, 21));
    auto* send =
        parts.Bind(P::SendSupplyBtn, Button(panel, parts.Name(P::SendSupplyBtn), "Form Supply Train", 382, 220, 199, 25));
    text(P::LabelEffect1, QRect(328, 248, 285, 55),
         "Supply units in movement now.       ID      Location   To:ID   Supplies");
    auto* moving = list(P::FindSupply, QRect(304, 296, 353, 105));
    moving->setSelectionMode(QAbstractItemView::NoSelection);

    // Brings the texts, the amount and the visible parts up to date after a click. The lists are
    // left alone, so the row just clicked stays highlighted.
    auto refresh = [&, centre, townsHead, depotsHead, choice, amount, send] {
        centre->setText(Latin1(model.centreText));
        centre->setVisible(model.centreShown);
        townsHead->setText(Latin1(model.townsHeading));
        depotsHead->setText(Latin1(model.depotsHeading));
        choice->setText(Latin1(model.choiceText));
        choice->setVisible(model.choiceShown);
        amount->setVisible(model.amountShown);
        // The amount written here comes from the model. Unblocked, it would return through
        // valueChanged as if the player had pressed an arrow.
        QSignalBlocker block(amount);
        amount->setValue(model.amount);
        send->setVisible(model.sendShown);
    };
    // Rebuilds the four lists and then does all that refresh does. It is needed only when the
    // entries themselves may have changed: on opening and after a train was formed.
    auto refill = [&, towns, corpsBox, depots, moving] {
        Fill(moving, model.movingTrains);
        Fill(depots, Texts(model.depots));
        Fill(towns, Texts(model.towns));
        Fill(corpsBox, Texts(model.corpsList));
        depots->setEnabled(model.depotsEnabled);
        towns->setEnabled(model.townsEnabled);
        corpsBox->setEnabled(model.corpsEnabled);
        refresh();
    };
    refill();
    // The three lists work alike: the row number is the entry's index, the model takes the choice,
    // and the refresh shows what follows from it.
    QObject::connect(depots, &QListWidget::itemClicked, panel, [&, depots](QListWidgetItem* i) {
        model.DepotListBoxClick(depots->row(i));
        refresh();
    });
    QObject::connect(towns, &QListWidget::itemClicked, panel, [&, towns](QListWidgetItem* i) {
        model.CitySupplyListBoxClick(towns->row(i));
        refresh();
    });
    QObject::connect(corpsBox, &QListWidget::itemClicked, panel, [&, corpsBox](QListWidgetItem* i) {
        model.CorpsSupplyListBoxClick(corpsBox->row(i));
        refresh();
    });
    // The arrows cap the amount by the stock; a typed amount is taken into
    // the box's bounds when the train is formed.
    QObject::connect(amount, &QSpinBox::valueChanged, panel, [&, amount](int v) {
        model.UpDown1Click(v);
        // The model may hold less than was asked. If the box goes to 12 and the model stays at 10,
        // the box is put back to 10, blocked so that this is not heard as another step.
        if (model.amount != v) {
            QSignalBlocker block(amount);
            amount->setValue(model.amount);
        }
    });
    send->OnClick = [&, amount] {
        // An empty or half-typed box is first turned into a value within its range, so the text
        // read on the next line is one the box accepts.
        amount->interpretText();
        model.SetAmountText(ToLatin1(amount->cleanText()));
        model.SendSupplyBtnClick();
        // The whole is rebuilt, since a new train belongs in the list of moving ones and the
        // stocks may have changed.
        refill();
    };
    exit->OnClick = [panel] { panel->Finish(1); };
    // The dialog has nothing to cancel on leaving: trains are formed by their own button while it
    // is open, so Esc equals "Exit".
    panel->onEscape = [panel] { panel->Finish(1); };
    parts.CheckComplete();
    w_.RunFramedDialog(DialogForm::TSupplyStatus, panel);
    return 1;
}

// ---- Division transfer and find formation ----------------------------------

int GameDialogs::RunTransfer() {
    Game& g = w_.game();
    // The division is the one selected on opening; the model lists where it may go.
    DivisionTransfer model(g, g.vars.SelectedDivision);
    auto* panel = new DialogPanel("TDvnTransferForm", 390, 282);
    FormParts<TransferPart, kTransferPartCount> parts("TDvnTransferForm", kTransferPartNames);
    using P = TransferPart;
    parts.Bind(P::LabelEffect1, Text(panel, parts.Name(P::LabelEffect1), QRect(14, 4, 363, 61), model.title, kOlive, 21));
    auto* list = parts.Bind(P::ListView, List(panel, parts.Name(P::ListView), QRect(8, 68, 373, 149),
                                              QColor(0, 0xff, 0xff), 16, 19, true));
    std::vector<std::string> texts;
    for (const auto& e : model.entries) texts.push_back(e.text);
    Fill(list, texts);
    auto* transfer = parts.Bind(P::FindBrigade1, Button(panel, parts.Name(P::FindBrigade1), "Transfer", 15, 246, 110, 25));
    // The button follows the model from the start, so it can be pressed only when the marked row
    // allows a transfer.
    transfer->SetButtonEnabled(model.transferEnabled());
    // A negative number stands for no choice. The row is set before the signal is connected, as
    // the model knows it already.
    if (model.selected >= 0) list->setCurrentRow(model.selected);
    QObject::connect(list, &QListWidget::currentRowChanged, panel, [&model, transfer](int row) {
        model.Select(row);
        transfer->SetButtonEnabled(model.transferEnabled());
    });
    // Stays 2, the result of "Cancel" and Esc, until a transfer has been carried out.
    int result = 2;
    transfer->OnClick = [&, panel] {
        // The transfer is made while the dialog is open. If the model refuses it, the panel stays
        // and the player can choose another row.
        if (model.Transfer(g)) {
            result = 1;
            panel->Finish(1);
        }
    };
    auto* cancel = parts.Bind(P::ZK_GradientButton1,
                              Button(panel, parts.Name(P::ZK_GradientButton1), "Cancel", 239, 246, 110, 25));
    cancel->OnClick = [panel] { panel->Finish(2); };
    panel->onEscape = [panel] { panel->Finish(2); };
    parts.CheckComplete();
    w_.RunFramedDialog(DialogForm::TDvnTransferForm, panel);
    return result;
}

std::optional<Hex> GameDialogs::RunFindFormation(FindFormationKind kind) {
    Game& g = w_.game();
    // Only the local side's formations are listed, and the panel has that side's colour.
    const int side = g.vars.LocalSide;
    FindFormationList model(g, side, kind);
    auto* panel = new DialogPanel("TFindFormation", 397, 284, SideColour(side));
    FormParts<FindPart, kFindPartCount> parts("TFindFormation", kFindPartNames);
    using P = FindPart;
    auto* title =
        parts.Bind(P::LabelEffect1, Text(panel, parts.Name(P::LabelEffect1), QRect(8, 6, 299, 29), model.title, kOlive, 21));
    auto* list = parts.Bind(P::FindLB, List(panel, parts.Name(P::FindLB), QRect(54, 36, 271, 165), Qt::white, 19, 21));
    Fill(list, model.entries);
    // A notice from the model takes the place of the title, for the dialog has no other line to
    // show it in.
    if (!model.notice.empty()) title->setText(Latin1(model.notice));
    auto* ok = parts.Bind(P::OKbtn, Button(panel, parts.Name(P::OKbtn), "OK", 37, 246, 110, 25));
    // Disabled until a row is chosen, whatever the model would answer before that.
    ok->SetButtonEnabled(false);
    // The row the list highlights is the choice, whether the mouse or the
    // arrow keys put it there; Return takes it as "OK" does, a double click
    // at once.  The list has the keyboard from the start, with no row
    // chosen until the player chooses one.
    list->setCurrentIndex(QModelIndex());
    // Giving the panel the keyboard gives it to the list. The keys the list does not use still
    // climb to the panel, where Esc and Return are handled.
    panel->setFocusProxy(list);
    QObject::connect(list, &QListWidget::itemSelectionChanged, panel, [&model, list, ok] {
        const QList<QListWidgetItem*> chosen = list->selectedItems();
        // The signal also comes when a selection is cleared. Such a change is passed over, and the
        // model keeps the row it had.
        if (chosen.size() != 1) return;
        model.Click(list->row(chosen.front()));
        ok->SetButtonEnabled(model.okEnabled());
    });
    // Return and the double click do not go through the button, so they ask the model themselves
    // whether the choice may be taken.
    const auto take = [&model, panel] {
        if (model.okEnabled()) panel->Finish(1);
    };
    QObject::connect(list, &QListWidget::itemDoubleClicked, panel, [&model, list, take](QListWidgetItem* i) {
        // The row is passed on again so that the choice is surely the one under the mouse before
        // it is taken.
        model.Click(list->row(i));
        take();
    });
    panel->onReturn = take;
    ok->OnClick = [panel] { panel->Finish(1); };
    auto* cancel = parts.Bind(P::CancelBtn, Button(panel, parts.Name(P::CancelBtn), "Cancel", 239, 246, 110, 25));
    cancel->OnClick = [panel] { panel->Finish(2); };
    panel->onEscape = [panel] { panel->Finish(2); };
    parts.CheckComplete();
    // Any ending other than 1, "Cancel" and Esc included, leaves the selection as it was.
    if (w_.RunFramedDialog(DialogForm::TFindFormation, panel) != 1) return std::nullopt;
    // The model works out the formation's place only now, after the dialog has closed. If it finds
    // none, its notice goes to the message line of the main window, the title being gone.
    const FormationPick pick = model.Ok();
    if (!pick.found) {
        if (!model.notice.empty()) g.frontend->SetLabel(Label::MessageText, model.notice);
        return std::nullopt;
    }
    // The formation is selected first; the hex returned tells the caller where it stands.
    SelectPickedFormation(g, pick);
    return Hex{pick.x, pick.y};
}

// ---- Game settings ---------------------------------------------------------

int GameDialogs::RunSettings() {
    Game& g = w_.game();
    // The scrolling setting belongs to the window's display and not to the game, so it is handed
    // in here and comes back from Close.
    GameSettings model(g, w_.display().EdgeScrolling);
    auto* panel = new DialogPanel("TGameParaForm", 801, 593, QColor(0x20, 0x20, 0x28));
    FormParts<SettingsPart, kSettingsPartCount> parts("TGameParaForm", kSettingsPartNames);
    using P = SettingsPart;
    // The decorated panels' background picture fills the form; the grouped
    // parts show it through their frames.
    if (!w_.art().settingsBack.isNull())
        panel->Backdrop()->setPixmap(QPixmap::fromImage(w_.art().settingsBack.copy(0, 0, 801, 593)));
    const QColor silver(0xc0, 0xc0, 0xc0);
    const auto text = [&](QWidget* parent, P id, QRect r, std::string_view t, int px) {
        return parts.Bind(id, Text(parent, parts.Name(id), r, t, silver, px));
    };
    // The frames hold the grouped parts, whose places are counted from the frame's corner and not
    // from the panel's.
    const auto frame = [&](QWidget* parent, P id, QRect r) {
        auto* f = parts.Bind(id, new QFrame(parent));
        f->setGeometry(r);
        return f;
    };
    text(panel, P::LabelEffect6, QRect(22, 8, 403, 41), "Game Settings", 27);
    auto* dates = frame(panel, P::MegaPanel2, QRect(16, 50, 447, 73));
    text(dates, P::LabelEffect1, QRect(12, 12, 116, 24), "Start Date :", 19);
    text(dates, P::LabelEffect3, QRect(10, 40, 116, 24), "Concludes:", 19);
    text(dates, P::LabelEffect5, QRect(130, 16, 273, 27), model.startDate, 19);
    text(dates, P::LabelEffect15, QRect(128, 38, 307, 27), model.endDate, 19);

    // Most boxes only show how the game was set up and are made disabled; "Autosave" and
    // "Scrolling" are the two that can be changed.
    auto check = [&](QWidget* parent, P id, const char* caption, int x, int y, bool on, bool enabled) {
        auto* c = parts.Bind(id, new QCheckBox(Latin1(caption), parent));
        c->move(x, y);
        c->setFont(GameFont(Face::Serif, 19));
        c->setStyleSheet(QStringLiteral("color: #c0c0c0;"));
        c->setChecked(on);
        c->setEnabled(enabled);
        // The size is taken last, when the font and the caption are known; until then only the
        // corner was set.
        c->adjustSize();
        return c;
    };
    auto radio = [&](QWidget* parent, P id, const char* caption, int x, int y, bool on) {
        auto* r = parts.Bind(id, new QRadioButton(Latin1(caption), parent));
        r->move(x, y);
        r->setFont(GameFont(Face::Serif, 17));
        r->setStyleSheet(QStringLiteral("color: #c0c0c0;"));
        // Qt lets only one radio button of a parent be on. Here each shows its own flag from the
        // model, so that rule is switched off and no button changes another.
        r->setAutoExclusive(false);
        r->setChecked(on);
        // The radio buttons show the sides and the fog but cannot be changed during the game.
        r->setEnabled(false);
        r->adjustSize();
        return r;
    };
    auto* rules = frame(panel, P::MegaPanel7, QRect(18, 140, 277, 201));
    check(rules, P::FreeDeployBox, "Free Deployment", 6, 12, model.freeDeployment, false);
    check(rules, P::RussianInterventionBox, "Russian Intervention", 6, 48, model.russianIntervention, false);
    check(rules, P::PrussianMobilizationBox, "L'Estocq Arrives", 6, 82, model.lestocqArrives, false);
    check(rules, P::PrussianCommandDelaysBox, "Pru. Command Delays", 6, 114, model.prussianCommandDelays, false);
    check(rules, P::PrussianLeadershipImprovedBox, "Better Pru. Command", 6, 148, model.betterPrussianCommand,
          false);

    text(panel, P::LabelEffect16, QRect(308, 146, 97, 27), "Set Speed", 19);
    auto* speed = parts.Bind(P::SetSpeed, new QSpinBox(panel));
    speed->setGeometry(410, 141, 52, 39);
    // The range comes before the value, because a spin box cuts a value to the range it has at
    // that moment.
    speed->setRange(1, 10);
    speed->setWrapping(false);
    speed->setValue(model.speed);
    speed->setFont(GameFont(Face::Serif, 27));
    // The speed changes by the arrows only: its box is read-only, white on
    // black, and the arrows are drawn dark on their silver buttons (the
    // window's white text would leave them invisible).
    if (auto* edit = speed->findChild<QLineEdit*>()) edit->setReadOnly(true);
    QPalette speedColours = speed->palette();
    speedColours.setColor(QPalette::Base, Qt::black);
    speedColours.setColor(QPalette::Text, Qt::white);
    speedColours.setColor(QPalette::Button, QColor(0xc0, 0xc0, 0xc0));
    speedColours.setColor(QPalette::ButtonText, Qt::black);
    speedColours.setColor(QPalette::WindowText, Qt::black);
    speed->setPalette(speedColours);
    // Connected after the value was set, so that opening the dialog does not count as a change of
    // speed.
    QObject::connect(speed, &QSpinBox::valueChanged, panel, [&model](int v) { model.SetSpeed(v); });
    text(panel, P::LabelEffect27, QRect(314, 194, 100, 24), "Autosave", 19);
    auto* autoBox = check(panel, P::AutoCheckBox, "", 418, 200, model.autoSave, true);
    // The two check boxes write to the model only; the game and the window take the values after
    // the dialog has closed.
    QObject::connect(autoBox, &QCheckBox::toggled, panel, [&model](bool on) { model.autoSave = on; });
    text(panel, P::LabelEffect28, QRect(314, 236, 100, 24), "Scrolling", 19);
    auto* scrollBox = check(panel, P::ScrollCheckBox, "", 418, 242, model.scrolling, true);
    QObject::connect(scrollBox, &QCheckBox::toggled, panel, [&model](bool on) { model.scrolling = on; });

    text(panel, P::LabelEffect26, QRect(530, 16, 209, 35), "Fog of War", 24);
    text(panel, P::LabelEffect7, QRect(514, 64, 120, 24), "French", 19);
    text(panel, P::LabelEffect21, QRect(652, 64, 120, 24), "Prussian", 19);
    const char* labels[3] = {"Full", "Enemy", "Minimal"};
    const P french[3] = {P::FrenchFogFull, P::FrenchFogEnemy, P::FrenchFogMinimal};
    const P prussian[3] = {P::PrussianFogFull, P::PrussianFogEnemy, P::PrussianFogMinimal};
    auto* fogF = frame(panel, P::MegaPanel5, QRect(508, 96, 125, 89));
    auto* fogP = frame(panel, P::MegaPanel6, QRect(654, 96, 125, 89));
    const int topsF[3] = {14, 40, 64}, topsP[3] = {14, 36, 58};
    for (int i = 0; i < 3; ++i) {
        // The model holds one number for each side, compared with the button's place: 1 puts on
        // "Enemy" and leaves "Full" and "Minimal" off.
        radio(fogF, french[i], labels[i], 6, topsF[i], model.fogButton[kFrance] == i);
        radio(fogP, prussian[i], labels[i], 6, topsP[i], model.fogButton[kPrussia] == i);
    }
    text(panel, P::LabelEffect2, QRect(560, 194, 177, 27), "Players", 24);
    auto* solo = frame(panel, P::MegaPanel4, QRect(494, 232, 287, 117));
    check(solo, P::SolitaireBox, "Solitaire Game", 40, 16, model.solitaireBox, false);
    // The two frames of the player choice have a flag for each button, so the pair of the kind of
    // game not being played can stay off altogether.
    radio(solo, P::PlayerRB1, "You are Prussia", 60, 46, model.playerRB1);
    radio(solo, P::PlayerRB2, "You are France", 60, 80, model.playerRB2);
    auto* net = frame(panel, P::MegaPanel3, QRect(492, 358, 287, 121));
    check(net, P::NetworkBox, "Networked Game", 42, 18, model.networkBox, false);
    radio(net, P::PlayerRB3, "You are Prussia", 62, 50, model.playerRB3);
    radio(net, P::PlayerRB4, "You are France", 62, 84, model.playerRB4);
    auto* bevel = frame(panel, P::Bevel1, QRect(20, 352, 463, 211));
    bevel->setFrameStyle(QFrame::Box | QFrame::Raised);
    text(bevel, P::Credits, QRect(12, 12, 439, 187),
         "Korvanne : 1806\n\nThe campaign of Jena and Auerstedt, France against Prussia, "
         "October and November 1806.",
         17);
    auto* exit = parts.Bind(P::NextScenBtn, Button(panel, parts.Name(P::NextScenBtn), "Exit", 532, 534, 223, 27));
    exit->setFont(GameFont(Face::Blackletter, 19));
    exit->OnClick = [panel] { panel->Finish(1); };
    // Return, Enter and Space leave the dialog as "Exit" does, unless a check box with the focus
    // uses the key itself.
    panel->SetDefaultButton(exit);
    // Esc closes the dialog as "Exit" does: the settings are applied.
    panel->onEscape = [panel] { panel->Finish(1); };
    parts.CheckComplete();
    w_.RunFramedDialog(DialogForm::TGameParaForm, panel);
    // Close applies the settings to the game and gives back the scrolling choice.
    const bool scrolling = model.Close(g);
    // Kept in the display, so the next opening starts from it; the hotspots are then switched to
    // match. The frame table names this form's rule FromSettings, and this is where the setting
    // takes effect.
    w_.display().EdgeScrolling = scrolling;
    if (scrolling)
        w_.EnableScrollHotspots();
    else
        w_.DisableScrollHotspots();
    return 1;
}

}  // namespace korvanne
