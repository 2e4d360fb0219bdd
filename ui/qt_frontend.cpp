#include "ui/qt_frontend.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <stdexcept>
#include <string>

#include "ui/main_window.h"
#include "ui/map_input.h"
#include "controls/dialogs.h"
#include "controls/text.h"

namespace korvanne {

QtFrontend::QtFrontend(QString dataDir) : dataDir_(std::move(dataDir)) {}

void QtFrontend::SetLabel(Label label, std::string_view text) {
    if (window_) window_->SetLabelText(MainPartOf(label), text);
}

void QtFrontend::SetProgress(int value) {
    if (window_) window_->SetProgress(value);
}

void QtFrontend::SetShown(Control control, bool shown) {
    if (window_) window_->SetPartShown(MainPartOf(control), shown);
}

void QtFrontend::SetEnabled(Control control, bool enabled) {
    if (window_) window_->SetPartEnabled(MainPartOf(control), enabled);
}

void QtFrontend::ShowGameMessage(std::string_view text) {
    if (window_) {
        window_->ShowGameMessage(text);
        return;
    }
    controls::ShowMessage(startUpParent_, QStringLiteral("Korvanne"), controls::FromLatin1(text));
}

void QtFrontend::ShowSupplyAnnouncement(std::string_view text) {
    if (window_) window_->ShowAnnouncement(text);
}
void QtFrontend::ShowOrdersAnnouncement(std::string_view text) {
    if (window_) window_->ShowAnnouncement(text);
}
void QtFrontend::ShowSkirmishAnnouncement(std::string_view text) {
    if (window_) window_->ShowAnnouncement(text);
}

void QtFrontend::Repaint() {
    if (window_) window_->Repaint();
}

void QtFrontend::ProcessPendingEvents() {
    if (processEvents) {
        processEvents();
        return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtFrontend::Pause(int ms) {
    // The player sees the map as it stands while the game waits.
    if (window_ && ms > 0) window_->FlushRepaint();
    if (pause) {
        pause(ms);
        return;
    }
    if (ms <= 0) {
        ProcessPendingEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool QtFrontend::AskYesNo(std::string_view question) {
    if (window_) return window_->AskYesNo(question);
    return QMessageBox::question(startUpParent_, QStringLiteral("Korvanne"), controls::FromLatin1(question),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<FileName> QtFrontend::AskFile(bool save) {
    if (window_) window_->FlushRepaint();
    if (askFileName) {
        const auto path = askFileName(save);
        if (!path) return std::nullopt;
        return ChosenFile(*path);
    }
    QWidget* parent = window_ ? static_cast<QWidget*>(window_.data()) : startUpParent_.data();
    const QString filter = QStringLiteral("ksd (*.ksd)");
    QString chosen =
        // The game asks itself before a save goes over another (and refuses
        // a scenario's name), so the dialog does not ask first.
        save ? QFileDialog::getSaveFileName(parent, QStringLiteral("Save Game"), dataDir_, filter, nullptr,
                                            QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite)
             : QFileDialog::getOpenFileName(parent, QStringLiteral("Load Game"), dataDir_, filter,
                                            nullptr, QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty()) return std::nullopt;
    // The folder and the name apart, as the dialog chose them, in the file
    // system's own encoding, so that the save lands in that very folder
    // under that very name: a file of the data folder is named as the
    // folder's own, a folder inside it by its place there.
    const QFileInfo file(chosen);
    QString folder = QDir(dataDir_).relativeFilePath(file.absolutePath());
    if (folder == QStringLiteral("."))
        folder.clear();
    else if (folder.startsWith(QStringLiteral("..")))
        folder = file.absolutePath();
    return FileName(QFile::encodeName(folder).toStdString(), QFile::encodeName(file.fileName()).toStdString());
}

std::optional<FileName> QtFrontend::AskSaveFileName() { return AskFile(true); }
std::optional<FileName> QtFrontend::AskOpenFileName() { return AskFile(false); }

namespace {

// The window's dialog each of the rules' dialogs is.
WindowDialog WindowDialogOf(GameDialog dialog) {
    switch (dialog) {
        case GameDialog::SupplyStatus: return WindowDialog::SupplyStatus;
        case GameDialog::Hospital: return WindowDialog::HospitalTown;
        case GameDialog::BurnDepot: return WindowDialog::DepotToBurn;
        case GameDialog::LineOfComm: return WindowDialog::SupplySource;
        case GameDialog::AttachToCorps: return WindowDialog::AttachToCorps;
        case GameDialog::DivisionTransfer: return WindowDialog::DivisionTransfer;
    }
    throw std::logic_error("No window dialog for game dialog " + std::to_string(static_cast<int>(dialog)));
}

}  // namespace

int QtFrontend::RunDialog(GameDialog dialog) {
    // Before the main window exists no rule opens a dialog.
    if (window_) return window_->RunDialog(WindowDialogOf(dialog));
    return 0;
}

void QtFrontend::CloseMainWindow(Game&) {
    if (window_) window_->CloseWindow();
}

void QtFrontend::ShowVictoryScreen(Game&) {
    if (window_) window_->ShowVictoryScreen();
}

void QtFrontend::OpenReportsViewer(Game&) {
    if (window_) window_->RunDialog(WindowDialog::ReportsViewer);
}

void QtFrontend::GameSettingsDialog(Game&) {
    if (window_) window_->RunDialog(WindowDialog::GameSettings);
}

void QtFrontend::ScrollToCell(int x, int y) {
    if (window_) korvanne::ScrollToCell(window_->game(), window_->display(), *window_, x, y);
}

void QtFrontend::ClearDisplayTexts() {
    if (window_) window_->BoundPanes().ClearDisplayTexts();
}

void QtFrontend::SetBottomPanelMode(BottomPanelMode mode) {
    if (window_) window_->ShowPane(mode);
}

bool QtFrontend::HasBattlePanel() const { return battlePanels_ != nullptr; }

void QtFrontend::OpenBattlePanel(Game& g) {
    if (!battlePanels_) throw std::logic_error("The battle panel is not bound to the window");
    battlePanels_->OpenBattlePanel(g);
}

bool QtFrontend::HasCavalryBattlePanel() const { return battlePanels_ != nullptr; }

void QtFrontend::ShowCavalryBattle(Game& g, const CavalryBattleValues& values) {
    if (!battlePanels_) throw std::logic_error("The cavalry battle panel is not bound to the window");
    battlePanels_->ShowCavalryBattle(g, values);
}

bool QtFrontend::RunConnectionDialog(Game& g) {
    if (!networkWindows_) throw std::logic_error("The connection dialog is not bound to the program");
    return networkWindows_->RunConnectionDialog(g);
}

void QtFrontend::CreateChatWindow(Game& g) {
    // The chat window is made once, whatever asks for it again.
    if (chatCreated_) return;
    if (!networkWindows_) throw std::logic_error("The chat window is not bound to the program");
    chatCreated_ = true;
    networkWindows_->CreateChatWindow(g);
}

void QtFrontend::ReportFailure(std::string_view what) {
    // The game goes on; the player is told what failed.
    ShowGameMessage(what);
}

}  // namespace korvanne
