// The files Qt keeps for the user, kept by the tests in the running test's
// own folder and never in the home folder: the settings Qt writes for
// itself (the file dialog's history and last folder, QtProject.conf) and
// whatever a Qt class or a library under it keeps in the user's
// configuration, cache, data or state folders.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/campaign_runner.h"

namespace korvanne::testing {

// The folder of the running test that stands for the home folder:
// test-tmp/AREA/Suite.Name/home, emptied first.
inline std::filesystem::path TestHome(const std::string& area) { return TestWorkSubDir(area, "home"); }

// Qt's user settings (both formats) go into home/config.
inline void PointQtSettingsAt(const std::filesystem::path& home) {
    const QString config = QString::fromStdString((home / "config").string());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
}

// Each test that starts after the first takes its own folder for Qt's
// settings (a program running all its tests in one process).
class QtSettingsPerTest : public ::testing::EmptyTestEventListener {
public:
    explicit QtSettingsPerTest(std::string area) : area_(std::move(area)) {}
    void OnTestStart(const ::testing::TestInfo&) override { PointQtSettingsAt(TestHome(area_)); }

private:
    std::string area_;
};

// Called once per program before its application object is made, inside
// the test that first needs it: the home and the user's XDG folders of the
// process become that test's home folder, Qt's settings go there, and each
// later test of the process gets its own for the settings.
inline void KeepQtFilesInTheTestsFolder(const std::string& area) {
    static bool kept = false;
    if (kept) return;
    kept = true;
    const std::filesystem::path home = TestHome(area);
    const struct {
        const char* variable;
        std::filesystem::path folder;
    } folders[] = {{"HOME", home},
                   {"XDG_CONFIG_HOME", home / "config"},
                   {"XDG_CACHE_HOME", home / "cache"},
                   {"XDG_DATA_HOME", home / "data"},
                   {"XDG_STATE_HOME", home / "state"}};
    for (const auto& f : folders) qputenv(f.variable, QByteArray::fromStdString(f.folder.string()));
    PointQtSettingsAt(home);
    ::testing::UnitTest::GetInstance()->listeners().Append(new QtSettingsPerTest(area));
}

}  // namespace korvanne::testing
