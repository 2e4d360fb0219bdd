// The Save and Load dialogs on the window, offscreen: the file dialog's
// folder and name reach the game apart, a save lands in the folder chosen
// however long its path, a name the game refuses is said in the window's
// message box with nothing written, and the file dialog's own history stays
// in the test's folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QSettings>

#include <filesystem>

#include "engine/filestore.h"
#include "engine/files.h"
#include "tests/ui/fixture_window.h"

namespace korvanne {
namespace {

// Answers the next file dialog with the path once it shows; one that stays
// open fails the test and is closed.
void AnswerFileDialog(QWidget* root, const QString& path) {
    auto* t = new QTimer(root);
    QObject::connect(t, &QTimer::timeout, root, [t, path] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QFileDialog*>(w);
            if (!d || !d->isVisible()) continue;
            t->stop();
            t->deleteLater();
            testing::GuardAnswered(d, "the file dialog");
            d->selectFile(path);
            static_cast<QDialog*>(d)->accept();   // the dialog's own accept, as its button
            return;
        }
    });
    t->start(2);
}

// The fixture campaign saving into a folder of its own.
struct SavingWindow {
    SavingWindow() : store(std::make_unique<LayeredFileStore>(KORVANNE_DATA_DIR, work.path().toStdString())) {
        w.game->files = store.get();
    }
    testing::TestFolder work;
    std::unique_ptr<LayeredFileStore> store;
    testing::FixtureWindow w;
};

TEST(SaveDialogs, TheFolderAndTheNameChosenReachTheGameApartHoweverLongThePath) {
    SavingWindow s;
    // A folder whose path alone is longer than any name the game keeps, and
    // whose name is more than Latin-1 can write.
    const QString folder = s.work.path() + QStringLiteral("/the saved games of the autumn campaign of 1806") +
                           QString::fromUtf8("/from Jena and Auerstedt \u2192 to the Oder, in order");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_GT(folder.size(), 79);
    AnswerFileDialog(s.w.window.get(), folder + QStringLiteral("/Weimar.KSD"));
    const std::optional<FileName> chosen = s.w.frontend.AskSaveFileName();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->folder, QFile::encodeName(folder).toStdString());
    EXPECT_EQ(chosen->name, "Weimar.KSD");

    // Saved there, and loaded from there.
    AnswerFileDialog(s.w.window.get(), folder + QStringLiteral("/Weimar.KSD"));
    SaveGameBtnClick(*s.w.game);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Weimar.KSD")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Weimar.KSM")));
    AnswerFileDialog(s.w.window.get(), folder + QStringLiteral("/Weimar.KSD"));
    EXPECT_TRUE(LoadGameBtnClick(*s.w.game));

    // A file of the data folder itself is named as the folder's own.
    AnswerFileDialog(s.w.window.get(), QStringLiteral(KORVANNE_DATA_DIR "/Auerstedt.KSD"));
    const std::optional<FileName> own = s.w.frontend.AskSaveFileName();
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->folder, "");
    EXPECT_EQ(own->name, "Auerstedt.KSD");
}

TEST(SaveDialogs, ANameTooLongIsRefusedInTheWindowsMessageBoxWithNothingWritten) {
    SavingWindow s;
    const QString name = QString(76, QLatin1Char('a')) + QStringLiteral(".KSD");   // 80 characters
    QString shown;
    testing::WhenOpenIn(s.w.window.get(), "TMsgDialog", [&](QWidget* box) {
        shown = box->findChild<QLabel*>(QStringLiteral("MsgTxt"))->text();
        testing::Press(box->findChild<QWidget*>(QStringLiteral("OKBtn")));
    });
    AnswerFileDialog(s.w.window.get(), s.work.path() + QStringLiteral("/") + name);
    SaveGameBtnClick(*s.w.game);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Not saved: "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("longer than 79 characters"))) << shown.toStdString();
    EXPECT_EQ(QDir(s.work.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // The name of 79 characters is kept whole.
    const QString longest = QString(75, QLatin1Char('b')) + QStringLiteral(".KSD");
    AnswerFileDialog(s.w.window.get(), s.work.path() + QStringLiteral("/") + longest);
    SaveGameBtnClick(*s.w.game);
    EXPECT_TRUE(QFile::exists(s.work.path() + QStringLiteral("/") + longest));
}

// Qt keeps the file dialog's history (the last folder and the folders
// visited) in its own settings, QtProject.conf.  A test keeps them in its
// own folder, never in the home folder that the player's game shares.
TEST(SaveDialogs, TheFileDialogsHistoryIsKeptInTheTestsOwnFolder) {
    SavingWindow s;
    const std::filesystem::path own = std::filesystem::path(KORVANNE_BINARY_DIR) / "test-tmp" / "ui" /
                                      "SaveDialogs.TheFileDialogsHistoryIsKeptInTheTestsOwnFolder" / "home" /
                                      "config" / "QtProject.conf";
    EXPECT_EQ(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName().toStdString(), own.string());
    AnswerFileDialog(s.w.window.get(), s.work.path() + QStringLiteral("/Weimar.KSD"));
    ASSERT_TRUE(s.w.frontend.AskSaveFileName().has_value());
    EXPECT_TRUE(std::filesystem::exists(own)) << own;
}

}  // namespace
}  // namespace korvanne
