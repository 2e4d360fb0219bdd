// The game's Latin-1 names reach Qt and come back byte for byte.
#include <gtest/gtest.h>

#include "controls/text.h"
#include "engine/files.h"
#include "engine/filestore.h"
#include "engine/game.h"

namespace korvanne::controls {
namespace {

TEST(Latin1, WurzburgShowsAsSuch) {
    const std::string bytes = "W\xFCrzburg";
    const QString shown = FromLatin1(bytes);
    EXPECT_EQ(shown, QString::fromUtf8("W\xC3\xBCrzburg"));
    EXPECT_EQ(ToLatin1(shown), bytes);
}

TEST(Latin1, EveryTownNameOfTheThreeScenariosRoundTrips) {
    for (const char* stem : {"Jena", "1806", "Scharn"}) {
        auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(KORVANNE_DATA_DIR));
        const FileResult r = LoadScenarioFiles(*g, stem);
        ASSERT_TRUE(r.ok) << stem << ": " << r.message;
        int nonAscii = 0;
        for (int i = 1; i <= 88; ++i) {
            const std::string name = town(*g, i).Name.Str();
            const QString shown = FromLatin1(name);
            EXPECT_EQ(shown.size(), static_cast<qsizetype>(name.size())) << stem << " " << i;
            EXPECT_EQ(ToLatin1(shown), name) << stem << " town " << i;
            for (unsigned char ch : name)
                if (ch >= 0x80) ++nonAscii;
        }
        // The umlauts of the German names are in the files as Latin-1.
        EXPECT_GT(nonAscii, 0) << stem;
    }
}

}  // namespace
}  // namespace korvanne::controls
