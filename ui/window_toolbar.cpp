// The main window's toolbar: its fifteen buttons down the right edge, each
// the part it is bound to, what a click on each does, the toolbars of the
// Deployment and Orders Phases, and the faded picture of a button that is
// off.
#include <QFrame>
#include <QPainter>
#include <stdexcept>

#include "controls/buttons.h"
#include "controls/fonts.h"
#include "engine/files.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "ui/main_window.h"

namespace korvanne {

int ToolbarPosition(MainPart part) {
    for (int i = 0; i < kToolbarButtonCount; ++i)
        if (kToolbarButtons[i].part == part) return i;
    return -1;
}

namespace {

// The toolbar's own glyphs, for a data folder without the toolbar picture.
QImage ToolbarGlyph(MainPart button) {
    QImage img(30, 30, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(0, 0, 30, 30, QColor(0xc0, 0xc0, 0xc0));
    const QColor ink(0x20, 0x20, 0x50);
    p.setPen(QPen(ink, 2));
    p.setBrush(Qt::NoBrush);
    auto letter = [&](const char* s, int px) {
        p.setFont(controls::PlainFont(controls::Face::Serif, px));
        p.drawText(QRect(0, 0, 30, 30), Qt::AlignCenter, QString::fromLatin1(s));
    };
    switch (button) {
        case MainPart::EndOrdersBtn:   // End Orders: onward
            p.setBrush(ink);
            p.drawPolygon(QPolygon({QPoint(9, 7), QPoint(23, 15), QPoint(9, 23)}));
            break;
        case MainPart::FindArmyBtn: letter("A", 16); p.drawEllipse(4, 4, 22, 22); break;
        case MainPart::FindCorpsBtn: letter("C", 16); p.drawEllipse(4, 4, 22, 22); break;
        case MainPart::FindDvnBtn: letter("D", 16); p.drawEllipse(4, 4, 22, 22); break;
        case MainPart::FindCityBtn: letter("T", 16); p.drawEllipse(4, 4, 22, 22); break;
        case MainPart::ListDepotsBtn:   // depots: a barrel
            p.drawEllipse(9, 6, 12, 18);
            p.drawLine(9, 15, 21, 15);
            break;
        case MainPart::SetSpeedBtn:   // speed: a clock
            p.drawEllipse(5, 5, 20, 20);
            p.drawLine(15, 15, 15, 8);
            p.drawLine(15, 15, 20, 17);
            break;
        case MainPart::LoadGameBtn:   // load: an arrow out of a chest
            p.drawRect(6, 16, 18, 8);
            p.drawLine(15, 5, 15, 14);
            p.drawLine(15, 5, 11, 9);
            p.drawLine(15, 5, 19, 9);
            break;
        case MainPart::SaveGameBtn:   // save: an arrow into a chest
            p.drawRect(6, 16, 18, 8);
            p.drawLine(15, 4, 15, 13);
            p.drawLine(15, 13, 11, 9);
            p.drawLine(15, 13, 19, 9);
            break;
        case MainPart::VictoryReportBtn: letter("VP", 13); break;
        case MainPart::ShowMapNamesBtn: letter("Ab", 14); break;
        case MainPart::OpenChatBtn:   // chat: a speech scroll
            p.drawRoundedRect(5, 7, 20, 13, 4, 4);
            p.drawLine(10, 20, 8, 25);
            break;
        case MainPart::ShowForcesBtn:   // forces: a counter
            p.drawRect(7, 8, 16, 14);
            p.drawLine(7, 8, 23, 22);
            p.drawLine(23, 8, 7, 22);
            break;
        case MainPart::ShowHexGridBtn:   // grid: a hexagon
            p.drawPolygon(QPolygon({QPoint(10, 6), QPoint(20, 6), QPoint(25, 15), QPoint(20, 24),
                                    QPoint(10, 24), QPoint(5, 15)}));
            break;
        default: letter("?", 18); break;   // Request Orders, and any other
    }
    return img;
}

}  // namespace

void KorvanneWindow::BuildToolbar() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Panel2"));
    bar->setGeometry(972, 0, 42, 639);
    bar->setStyleSheet(QStringLiteral("QFrame#Panel2 { background: black; }"));
    for (const ToolbarButtonEntry& entry : kToolbarButtons) {
        const MainPart part = entry.part;
        const int i = ToolbarPosition(part);
        auto* b = Bind(part, new controls::TZK_ImageButton(bar));
        b->setObjectName(QString::fromLatin1(MainPartName(part)));
        b->setToolTip(QString::fromLatin1(entry.hint));
        b->setGeometry(5, 10 + 34 * i, 30, 30);
        // The toolbar picture holds the buttons' images in their order.
        if (i < static_cast<int>(art_.toolbar.size())) {
            b->SetUpImage(art_.toolbar[static_cast<std::size_t>(i)]);
        } else {
            b->SetTransparent(false);
            b->SetUpImage(ToolbarGlyph(part));
        }
        b->OnClick = [this, part] { ToolbarClick(part); };
    }
    // The chat is there only in a network game.
    if (!IsNetworkGame(g_)) SetPartEnabled(MainPart::OpenChatBtn, false);
}

void KorvanneWindow::ToolbarClick(MainPart button) {
    Post([this, button] {
        switch (button) {
            case MainPart::EndOrdersBtn: {
                const bool deploying = DeploymentOpen(g_);
                EndOrdersBtnClick(g_);
                if (deploying && !g_.vars.DeploymentPhase) DeploymentOver();
                break;
            }
            case MainPart::FindArmyBtn: FindFormation(g_, d_, *this, kFindArmies); break;
            case MainPart::FindCorpsBtn: FindFormation(g_, d_, *this, kFindCorps); break;
            case MainPart::FindDvnBtn: FindFormation(g_, d_, *this, kFindDivisions); break;
            case MainPart::FindCityBtn: FindFormation(g_, d_, *this, kFindTowns); break;
            case MainPart::ListDepotsBtn: RunDialog(WindowDialog::ListDepots); break;
            case MainPart::SetSpeedBtn: SetSpeedBtnClick(g_); break;
            case MainPart::LoadGameBtn:
                // A target armed in the game before is not the loaded game's.
                if (LoadGameInOrdersPhase(g_)) SetMapTargetMode(g_, d_, *this, MapTarget::None);
                break;
            case MainPart::SaveGameBtn: SaveGameBtnClick(g_); break;
            case MainPart::VictoryReportBtn: ShowVictoryScreen(); break;
            case MainPart::ShowMapNamesBtn: ToggleShowTownNames(g_, d_); break;
            case MainPart::OpenChatBtn: RunDialog(WindowDialog::Chat); break;
            case MainPart::ShowForcesBtn: ToggleShowForces(g_, d_); break;
            case MainPart::ShowHexGridBtn: ToggleShowGrid(g_, d_); break;
            case MainPart::RequestOrdersBtn: RequestOrdersBtnClick(g_); break;
            default: throw std::logic_error("Not a toolbar button");
        }
    });
}

namespace {
constexpr MainPart kOrdersToolbar[] = {MainPart::VictoryReportBtn, MainPart::SaveGameBtn, MainPart::LoadGameBtn,
                                       MainPart::SetSpeedBtn,      MainPart::ListDepotsBtn, MainPart::FindCityBtn,
                                       MainPart::FindDvnBtn,       MainPart::FindCorpsBtn,  MainPart::FindArmyBtn};
}  // namespace

void KorvanneWindow::ShowDeploymentToolbar() {
    // The Deployment Phase has End Orders only.
    for (MainPart b : kOrdersToolbar) SetPartShown(b, false);
    SetPartShown(MainPart::RequestOrdersBtn, false);
    SetPartShown(MainPart::EndOrdersBtn, true);
    SetLabelText(MainPart::PhaseText, "Deployment Phase");
}

void KorvanneWindow::ShowOrdersToolbar() {
    // The Deployment Phase is over and the Orders Phase goes on.
    for (MainPart b : kOrdersToolbar) SetPartShown(b, true);
    SetPartShown(MainPart::EndOrdersBtn, true);
    SetPartShown(MainPart::RequestOrdersBtn, false);
}

void KorvanneWindow::DeploymentOver() {
    ShowOrdersToolbar();
    // A placing armed and not used ends with the phase, and the pane that is
    // open is filled again for the Orders Phase: a corps pane shows its
    // order row where the Deployment button stood.
    d_.DeployPlacing = false;
    ShowPane(d_.PaneMode);
    Repaint();
}

void KorvanneWindow::SetPartEnabled(MainPart part, bool enabled) {
    QWidget* w = Part(part);
    if (!w) return;
    w->setEnabled(enabled);
    // A toolbar button that is off shows its picture faded.
    auto* b = qobject_cast<controls::TZK_ImageButton*>(w);
    if (!b) return;
    if (!toolbarPictures_.count(part)) toolbarPictures_[part] = b->UpImage();
    QImage picture = toolbarPictures_[part];
    if (!enabled && !picture.isNull()) {
        QImage faded(picture.size(), QImage::Format_RGB32);
        faded.fill(QColor(0xc0, 0xc0, 0xc0));
        QPainter p(&faded);
        p.setOpacity(0.35);
        p.drawImage(0, 0, picture);
        p.end();
        picture = faded;
    }
    b->SetUpImage(picture);
    b->SetDownImage(picture);
    b->SetMouseOverImage(picture);
}

}  // namespace korvanne
