#include "ui/main_window.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFont>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "controls/buttons.h"
#include "controls/fonts.h"
#include "controls/hotspot.h"
#include "controls/label3d.h"
#include "engine/files.h"
#include "engine/peer.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "engine/victory.h"
#include "ui/painter_canvas.h"
#include "ui/qt_frontend.h"
#include "ui/qt_scheduler.h"
#include "ui/text_effects.h"
#include "controls/text.h"

namespace korvanne {

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, const char* text, int px = 13) {
    return MakeCaption(parent, name, text, QPoint(x, y), controls::PlainFont(controls::Face::Sans, px), Qt::white);
}

// A widget that blits a picture the window composed; its paint never
// composes.  Mouse events go to the given handlers.
class PictureView : public QWidget {
public:
    PictureView(QWidget* parent, const QImage& picture) : QWidget(parent), picture_(picture) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }
    std::function<void(QMouseEvent*)> onPress, onMove;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        p.drawImage(0, 0, picture_);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (onPress) onPress(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (onMove) onMove(e);
    }

private:
    const QImage& picture_;
};

// The window's control that has the keyboard when it is one the player
// types into: a line edit, a number box or a text that is not read-only.
QWidget* EditableFocus(QWidget* window) {
    QWidget* f = QApplication::focusWidget();
    if (!f || f->window() != window || !f->isVisible() || !f->isEnabled()) return nullptr;
    // The line edit inside a number box has the focus as the box's own.
    if (auto* box = qobject_cast<QAbstractSpinBox*>(f->parentWidget())) return box->isReadOnly() ? nullptr : box;
    if (auto* box = qobject_cast<QAbstractSpinBox*>(f)) return box->isReadOnly() ? nullptr : f;
    if (auto* line = qobject_cast<QLineEdit*>(f)) return line->isReadOnly() ? nullptr : f;
    if (auto* text = qobject_cast<QPlainTextEdit*>(f)) return text->isReadOnly() ? nullptr : f;
    if (auto* text = qobject_cast<QTextEdit*>(f)) return text->isReadOnly() ? nullptr : f;
    return nullptr;
}

}  // namespace

void ComposeMapView(Game& g, MapDisplay& d, const Art& art, QImage& back, QImage& jump,
                    CounterTextCache* texts) {
    {
        MapPainterCanvas canvas(back, art, nullptr, texts);
        DrawCampaignMap(g, d, canvas);
    }
    jump.fill(Qt::black);
    {
        QPainter p(&jump);
        p.drawImage(QPoint(0, 0), art.jump,
                    QRect(art.jumpOrigin, art.jumpOrigin, kJumpViewWidth, kJumpViewHeight));
    }
    MapPainterCanvas marks(jump, art, &art.jump);
    DrawJumpMapMarks(g, marks);
}

const char* MainPartName(MainPart part) {
    static constexpr const char* names[] = {
        "PhaseText",    "TimeCap",       "DateCap",         "TerraTxt",        "Location",
        "MessageText",  "AHQPanel",      "CHQPanel",        "BrigadePanel",    "DisplayPanel",
        "BattlePanel",  "CavBtlPanel",   "AtkStrategyPanel", "BtlTypeLbl",      "EndOrdersBtn",    "FindArmyBtn",     "FindCorpsBtn",
        "FindDvnBtn",   "FindCityBtn",   "ListDepotsBtn",   "SetSpeedBtn",     "LoadGameBtn",
        "SaveGameBtn",  "VictoryReportBtn", "ShowMapNamesBtn", "OpenChatBtn",  "ShowForcesBtn",
        "ShowHexGridBtn", "RequestOrdersBtn"};
    static_assert(std::size(names) == kMainPartCount);
    return names[static_cast<std::size_t>(part)];
}

MainPart MainPartOf(Label label) {
    switch (label) {
        case Label::PhaseText: return MainPart::PhaseText;
        case Label::TimeCap: return MainPart::TimeCap;
        case Label::DateCap: return MainPart::DateCap;
        case Label::MessageText: return MainPart::MessageText;
    }
    throw std::logic_error("No window label for label " + std::to_string(static_cast<int>(label)));
}

MainPart MainPartOf(Control control) {
    switch (control) {
        case Control::AHQPanel: return MainPart::AHQPanel;
        case Control::CHQPanel: return MainPart::CHQPanel;
        case Control::BrigadePanel: return MainPart::BrigadePanel;
        case Control::DisplayPanel: return MainPart::DisplayPanel;
        case Control::EndOrdersBtn: return MainPart::EndOrdersBtn;
        case Control::RequestOrdersBtn: return MainPart::RequestOrdersBtn;
        case Control::ShowMapNamesBtn: return MainPart::ShowMapNamesBtn;
        case Control::VictoryReportBtn: return MainPart::VictoryReportBtn;
        case Control::SaveGameBtn: return MainPart::SaveGameBtn;
        case Control::LoadGameBtn: return MainPart::LoadGameBtn;
        case Control::SetSpeedBtn: return MainPart::SetSpeedBtn;
        case Control::ListDepotsBtn: return MainPart::ListDepotsBtn;
        case Control::FindCityBtn: return MainPart::FindCityBtn;
        case Control::FindDvnBtn: return MainPart::FindDvnBtn;
        case Control::FindCorpsBtn: return MainPart::FindCorpsBtn;
        case Control::FindArmyBtn: return MainPart::FindArmyBtn;
    }
    throw std::logic_error("No window part for control " + std::to_string(static_cast<int>(control)));
}

KorvanneWindow::KorvanneWindow(Game& g, QtFrontend& frontend, QtScheduler& scheduler,
                               const QString& dataDir)
    : g_(g), frontend_(frontend), scheduler_(scheduler), dataDir_(dataDir) {
    setObjectName(QStringLiteral("Korvanne"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setFont(controls::PlainFont(controls::Face::Sans, 13));
    setMouseTracking(true);

    // The display variables of a fresh window.
    GameVars& v = g_.vars;
    v.ClickHexX = v.ClickHexY = 0;
    v.ViewCol = 5;
    v.ViewRow = 19;
    v.ViewCols = kViewColsDefault;
    v.ViewRows = kViewRowsDefault;

    art_ = LoadArt(g_, dataDir_);
    counterTexts_ = std::make_unique<CounterTextCache>();
    back_ = QImage(kMapViewWidth, kMapViewHeight, QImage::Format_RGB32);
    back_.fill(Qt::black);
    jumpBuffer_ = QImage(kJumpViewWidth, kJumpViewHeight, QImage::Format_RGB32);
    jumpBuffer_.fill(Qt::black);

    BuildStatusBar();

    auto* map = new PictureView(this, back_);
    map->setObjectName(QStringLiteral("CampaignMap"));
    map->setGeometry(0, 38, kMapViewWidth, kMapViewHeight);
    // A click on the map takes the keyboard back from a field typed into.
    map->setFocusPolicy(Qt::ClickFocus);
    map->onPress = [this](QMouseEvent* e) {
        const MouseButton b = e->button() == Qt::RightButton ? MouseButton::Right
                              : e->button() == Qt::LeftButton ? MouseButton::Left
                                                              : MouseButton::Middle;
        const QPoint at = e->position().toPoint();
        Post([this, b, at] { CampaignMapMouseDown(g_, d_, *this, b, at.x(), at.y()); });
    };
    map->onMove = [this](QMouseEvent* e) { PointerOverMap(e->position().toPoint()); };
    campaignMap_ = map;

    BuildToolbar();
    BuildBottomPanel();

    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel44"));
    bevel->setGeometry(895, 640, 120, 96);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* jump = new PictureView(this, jumpBuffer_);
    jump->setObjectName(QStringLiteral("JumpMap"));
    jump->setGeometry(896, 640, kJumpViewWidth, kJumpViewHeight);
    jump->onPress = [this](QMouseEvent* e) {
        const QPoint at = e->position().toPoint();
        Post([this, at] { JumpMapMouseDown(g_, d_, at.x(), at.y()); });
    };
    jumpMap_ = jump;

    auto* strategy = Bind(MainPart::AtkStrategyPanel, new QFrame(this));
    strategy->setObjectName(QString::fromLatin1(MainPartName(MainPart::AtkStrategyPanel)));
    strategy->setGeometry(400, 548, 137, 89);
    strategy->hide();

    BuildHotspots();
    qApp->installEventFilter(this);
}

KorvanneWindow::~KorvanneWindow() {
    closing_ = true;
    qApp->removeEventFilter(this);
    DisableScrollHotspots();
}

void KorvanneWindow::BuildStatusBar() {
    auto* back = new QFrame(this);
    back->setObjectName(QStringLiteral("BackPanel"));
    back->setGeometry(0, 0, 971, 36);
    back->setStyleSheet(QStringLiteral("QFrame#BackPanel { background: #202020; }"));
    const auto label = [&](MainPart part, int x, int y, int px = 13) {
        Bind(part, MakeLabel(back, MainPartName(part), x, y, "", px));
    };
    label(MainPart::PhaseText, 8, 4);
    label(MainPart::TimeCap, 154, 4);
    label(MainPart::DateCap, 216, 4);
    label(MainPart::TerraTxt, 346, 4);
    MakeLabel(back, "Label1", 402, 4, "Location");
    label(MainPart::Location, 462, 4);
    auto* bevel = new QFrame(back);
    bevel->setObjectName(QStringLiteral("Bevel5"));
    bevel->setGeometry(555, 4, 408, 29);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bevel->setStyleSheet(QStringLiteral("QFrame#Bevel5 { border: 1px outset #808080; }"));
    label(MainPart::MessageText, 564, 8, 16);
    auto* bar = new QProgressBar(back);
    bar->setObjectName(QStringLiteral("ProgressBar"));
    bar->setGeometry(4, 22, 514, 10);
    bar->setRange(0, 768);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setEnabled(false);
    progressBar_ = bar;
}

void KorvanneWindow::BuildBottomPanel() {
    auto* bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("BottomPanel"));
    bottom->setGeometry(2, 640, 891, 94);
    bottom->setStyleSheet(QStringLiteral("QFrame#BottomPanel { background: #303030; }"));
    // The panes fill the panel; each is filled by its own part of the game.
    for (MainPart part : {MainPart::AHQPanel, MainPart::CHQPanel, MainPart::DisplayPanel, MainPart::BrigadePanel,
                          MainPart::BattlePanel, MainPart::CavBtlPanel}) {
        auto* pane = Bind(part, new QFrame(bottom));
        pane->setObjectName(QString::fromLatin1(MainPartName(part)));
        pane->setGeometry(1, 1, 889, 92);
        pane->hide();
    }
}

void KorvanneWindow::BuildHotspots(std::function<std::unique_ptr<controls::TickSource>()> ticks) {
    if (!pointer_) pointer_ = controls::DefaultPointerSource(new controls::PointerTracker(this));
    if (!buttons_) buttons_ = controls::DefaultButtonSource();
    // The four screen-edge hotspots poll the pointer every 250 ms; while it
    // stays in a strip its edge scrolls (a tick at a time through the
    // dispatcher, never two waiting at once), whatever lies under it: the
    // status bar, the toolbar, the bottom panel or the map.  A mouse button
    // held scrolls nothing, so that a press dragged to an edge never moves
    // the map from under it.
    for (int i = 0; i < 4; ++i) {
        auto h = std::make_unique<controls::TZK_Hotspot>(this, [this] { return pointer_(); },
                                                         ticks ? ticks() : nullptr);
        h->SetInterval(250);
        h->OnInHotspot = [this, i](QPoint) {
            if (!hotspotsOn_ || closing_ || hotspotQueued_[i] || MouseButtonHeld()) return;
            hotspotQueued_[i] = true;
            Post([this, i] {
                hotspotQueued_[i] = false;
                // The button may have gone down while the tick waited.
                if (MouseButtonHeld()) return;
                HotspotEnter(g_, d_, *this, static_cast<Edge>(i));
            });
        };
        hotspots_[i] = std::move(h);
    }
}

void KorvanneWindow::SetEdgePointer(controls::PointerSource pointer, controls::ButtonSource buttons,
                                    std::function<std::unique_ptr<controls::TickSource>()> ticks) {
    const bool on = hotspotsOn_;
    DisableScrollHotspots();
    pointer_ = std::move(pointer);
    buttons_ = std::move(buttons);
    BuildHotspots(std::move(ticks));
    if (on) EnableScrollHotspots();
}

bool KorvanneWindow::MouseButtonHeld() const { return buttons_ && buttons_() != Qt::NoButton; }

void KorvanneWindow::PlaceHotspots() {
    // The strips follow the window wherever it stands.
    const auto strips = controls::WindowEdgeStrips(frameGeometry());
    for (int i = 0; i < 4; ++i) hotspots_[i]->SetRect(strips[static_cast<std::size_t>(i)]);
}

controls::EdgeRect KorvanneWindow::HotspotRect(int edge) const {
    if (edge < 0 || edge > 3 || !hotspots_[edge]) return {};
    return hotspots_[edge]->Rect();
}

void KorvanneWindow::EnableScrollHotspots() {
    hotspotsOn_ = true;
    PlaceHotspots();
    for (auto& h : hotspots_) h->SetActive(true);
}

void KorvanneWindow::DisableScrollHotspots() {
    hotspotsOn_ = false;
    for (auto& h : hotspots_)
        if (h) h->SetActive(false);
}

void KorvanneWindow::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (hotspots_[0]) PlaceHotspots();
}

void KorvanneWindow::Post(std::function<void()> event) {
    if (closing_) return;
    g_.dispatcher.Post([this, event = std::move(event)] {
        if (closing_) return;
        event();
    });
}

void KorvanneWindow::Repaint() {
    mapDirty_ = true;
    FlushAfterEvent();
}

void KorvanneWindow::FlushAfterEvent() {
    if (!g_.dispatcher.InHandler()) {
        FlushRepaint();
        return;
    }
    if (flushQueued_) return;
    flushQueued_ = true;
    // Queued behind the running event, it runs as soon as that returns.
    Post([this] {
        flushQueued_ = false;
        FlushRepaint();
    });
}

void KorvanneWindow::FlushRepaint() {
    if (progressBar_ && progressBar_->value() != progress_) {
        // The bar is painted with the window's next paint, not here.
        progressBar_->setUpdatesEnabled(false);
        progressBar_->setValue(progress_);
        progressBar_->setUpdatesEnabled(true);
    }
    if (!mapDirty_) return;
    mapDirty_ = false;
    ++repaints_;
    ComposeMapView(g_, d_, art_, back_, jumpBuffer_, counterTexts_.get());
    if (campaignMap_) campaignMap_->update();
    if (jumpMap_) jumpMap_->update();
}

void KorvanneWindow::Pause(int ms) { frontend_.Pause(ms); }

void KorvanneWindow::ShowPane(BottomPanelMode mode) {
    d_.PaneMode = mode;
    constexpr MainPart panes[] = {MainPart::AHQPanel,     MainPart::CHQPanel,    MainPart::BrigadePanel,
                                  MainPart::DisplayPanel, MainPart::BattlePanel, MainPart::CavBtlPanel};
    std::optional<MainPart> shown;
    switch (mode) {
        case BottomPanelMode::Army: shown = MainPart::AHQPanel; break;
        case BottomPanelMode::Corps: shown = MainPart::CHQPanel; break;
        case BottomPanelMode::Division: shown = MainPart::BrigadePanel; break;
        case BottomPanelMode::Extra:
        case BottomPanelMode::SecondExtra: shown = MainPart::DisplayPanel; break;
        case BottomPanelMode::Battle: shown = MainPart::BattlePanel; break;
        case BottomPanelMode::CavalryBattle: shown = MainPart::CavBtlPanel; break;
        default: break;   // none
    }
    for (MainPart p : panes) SetPartShown(p, shown == p);
    panes_->PaneShown(mode);
}

void KorvanneWindow::SetLocation(std::string_view text) { SetLabelText(MainPart::Location, text); }
void KorvanneWindow::SetTerraTxt(std::string_view text) { SetLabelText(MainPart::TerraTxt, text); }

void KorvanneWindow::SetMapCursor(int shape) {
    d_.MapCursor = shape;
    if (!campaignMap_) return;
    // Pointer numbers 2, 3 and 4 have pictures of their own; any other
    // target pointer is a cross.
    const int picture = shape - 2;
    if (shape == 0)
        campaignMap_->setCursor(Qt::ArrowCursor);
    else if (picture >= 0 && picture < static_cast<int>(art_.pointers.size()))
        campaignMap_->setCursor(QCursor(QPixmap::fromImage(art_.pointers[picture]), 15, 15));
    else
        campaignMap_->setCursor(Qt::CrossCursor);
}

void KorvanneWindow::CloseWindow() {
    // The close runs once the handler that asked for it has returned.
    QTimer::singleShot(0, this, [this] { close(); });
}

std::optional<Hex> KorvanneWindow::ChooseFormation(FindFormationKind kind) {
    if (!findFormation_) throw std::logic_error("The Find dialog is not bound to the window");
    return findFormation_(kind);
}

void KorvanneWindow::SetLabelText(MainPart label, std::string_view latin1) {
    if (auto* l = qobject_cast<QLabel*>(Part(label))) {
        l->setText(controls::FromLatin1(latin1));
        l->adjustSize();
    }
}

void KorvanneWindow::SetPartShown(MainPart part, bool shown) {
    if (QWidget* w = Part(part)) w->setVisible(shown);
}

void KorvanneWindow::SetProgress(int value) {
    // Set once a division in a movement tick: the bar shows where the tick
    // stands when the window next paints.
    progress_ = std::clamp(value, 0, 768);
    FlushAfterEvent();
}

void KorvanneWindow::BindDialog(WindowDialog id, std::function<int()> run) {
    dialogs_[static_cast<std::size_t>(id)] = std::move(run);
}

void KorvanneWindow::BindFormationFinder(std::function<std::optional<Hex>(FindFormationKind)> find) {
    findFormation_ = std::move(find);
}

int KorvanneWindow::RunDialog(WindowDialog id) {
    const auto& run = dialogs_[static_cast<std::size_t>(id)];
    if (!run) throw std::logic_error(std::string("The dialog ") + WindowDialogName(id) + " is not bound to the window");
    return run();
}

const char* WindowDialogName(WindowDialog id) {
    static constexpr const char* names[] = {
        "SupplySource", "HospitalTown", "DepotToBurn", "ListDepots", "AttachToCorps",
        "SupplyStatus", "DivisionTransfer", "GameSettings", "ReportsViewer", "Chat",
    };
    static_assert(std::size(names) == kWindowDialogCount);
    return names[static_cast<std::size_t>(id)];
}

QWidget* KorvanneWindow::PaneFrame(PaneId id) const {
    switch (id) {
        case PaneId::AHQPanel: return Part(MainPart::AHQPanel);
        case PaneId::CHQPanel: return Part(MainPart::CHQPanel);
        case PaneId::BrigadePanel: return Part(MainPart::BrigadePanel);
        case PaneId::DisplayPanel: return Part(MainPart::DisplayPanel);
        case PaneId::BattlePanel: return Part(MainPart::BattlePanel);
        case PaneId::CavBtlPanel: return Part(MainPart::CavBtlPanel);
        case PaneId::BtlTypeLbl: return Part(MainPart::BtlTypeLbl);
        default: return nullptr;
    }
}

void KorvanneWindow::PostKey(GameKey key) {
    Post([this, key] { FormKeyDown(g_, d_, *this, key); });
}

bool KorvanneWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress || closing_) return QWidget::eventFilter(watched, e);
    // Keys meant for a dialog stay the dialog's: the map acts only on keys
    // of the main window itself with no dialog open.
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this || !openPanels_.empty() || QApplication::activeModalWidget())
        return QWidget::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // A field the player types into keeps its keys: the map takes them only
    // while no editable control has the focus.  Esc still asks to leave.
    // The urgency box steps by its arrows only, never by the arrow keys.
    if (QWidget* field = EditableFocus(this); field && k->key() != Qt::Key_Escape) {
        const bool stepKey = k->key() == Qt::Key_Up || k->key() == Qt::Key_Down ||
                             k->key() == Qt::Key_PageUp || k->key() == Qt::Key_PageDown;
        if (stepKey && qobject_cast<QAbstractSpinBox*>(field)) return true;
        return QWidget::eventFilter(watched, e);
    }
    GameKey key = GameKey::Other;
    switch (k->key()) {
        case Qt::Key_Escape: key = GameKey::Escape; break;
        case Qt::Key_PageUp: key = GameKey::PageUp; break;
        case Qt::Key_PageDown: key = GameKey::PageDown; break;
        case Qt::Key_Home: key = GameKey::Home; break;
        case Qt::Key_End: key = GameKey::End; break;
        case Qt::Key_Left: key = GameKey::Left; break;
        case Qt::Key_Up: key = GameKey::Up; break;
        case Qt::Key_Right: key = GameKey::Right; break;
        case Qt::Key_Down: key = GameKey::Down; break;
        default: break;
    }
    if (k->isAutoRepeat() && key == GameKey::Other) return true;
    PostKey(key);
    return true;
}

void KorvanneWindow::PointerOverMap(QPoint at) {
    if (closing_) return;
    // The pending move runs where the pointer is when it runs, not where
    // it was when it was posted.
    mapPointer_ = at;
    if (g_.dispatcher.InHandler()) {
        // The game waits: in a pause, a box or a dialog, or where it lets
        // the window's events run between divisions.  The status bar
        // follows the pointer now; the update reads the view and the map
        // only, so no rule runs inside the waiting one.
        ShowPointerHex(g_, d_, *this, at.x(), at.y());
    }
    if (moveQueued_) return;   // one pending move is enough
    moveQueued_ = true;
    Post([this] {
        moveQueued_ = false;
        CampaignMapMouseMove(g_, d_, *this, mapPointer_.x(), mapPointer_.y());
    });
}

bool KorvanneWindow::OverOpenDialog(QPoint at) const {
    for (const QPointer<FramePanel>& panel : openPanels_)
        if (panel && panel->isVisible() && QRect(panel->mapTo(this, QPoint(0, 0)), panel->size()).contains(at))
            return true;
    return false;
}

void KorvanneWindow::PointerUnderDialog(QPoint at) {
    // The pointer over the map beside an open dialog: the map under it is
    // still the map the status bar reads.  Over the dialog itself it is on
    // no hex.
    if (!campaignMap_ || OverOpenDialog(at) || !campaignMap_->geometry().contains(at)) return;
    PointerOverMap(at - campaignMap_->pos());
}

void KorvanneWindow::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    // Only the pointer over the window's own surface counts.  A move that a
    // child let pass (a drag on the urgency slider's groove, a press held
    // on a pane) reaches the window too, and must not scroll the map from
    // under the bottom panel.
    if (childAt(at) != nullptr || e->buttons() != Qt::NoButton) return;
    if (!openPanels_.empty()) return;
    // The pending move takes the pointer's latest place.
    formPointer_ = at;
    if (formMoveQueued_) return;   // one pending move is enough
    formMoveQueued_ = true;
    Post([this] {
        formMoveQueued_ = false;
        FormMouseMove(g_, d_, *this, formPointer_.x(), formPointer_.y());
    });
}

void KorvanneWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (firstShown_) return;
    firstShown_ = true;
    EnableScrollHotspots();
    // The game's part of the first showing runs once, as an event of its own.
    QTimer::singleShot(0, this, [this] {
        Post([this] {
            MainWindowFirstShown(g_);
            if (DeploymentOpen(g_)) ShowDeploymentToolbar();
            Repaint();
            // The player hears of each picture of the data folder that was
            // refused, over the map the game drew in its place.
            for (const std::string& refused : art_.refused) ShowGameMessage(refused);
        });
    });
}

void KorvanneWindow::closeEvent(QCloseEvent* e) {
    if (closed_) {
        e->accept();
        return;
    }
    // A close asked for inside a handler runs after it.
    if (g_.dispatcher.InHandler()) {
        e->ignore();
        QTimer::singleShot(50, this, [this] { close(); });
        return;
    }
    // Everything that could still reach the game stops first: the tickers,
    // the edge pollers and the events not yet run.
    closing_ = true;
    closed_ = true;
    DisableScrollHotspots();
    scheduler_.StopAll();
    g_.dispatcher.DropQueue();
    g_.header().GameOver = 1;
    e->accept();
}

}  // namespace korvanne
