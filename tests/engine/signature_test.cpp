// The pinned games: one fixed-seed game of each scenario, the computer on
// both sides, and one with a person's side under Full fog, played by the
// headless runner from the shipped history files.  Their result line, the
// number of movement ticks and the checksums of the history files they
// write are held here, so that a change to the rules, the dice order or the
// computer opponent that alters how a game goes is seen at once.
//
// A change that alters them on purpose renews them in the same commit and
// says in its message why the games changed: a failing case prints its new
// row, ready to replace the old one in kPinned.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>

#include "tests/support/campaign_runner.h"

namespace korvanne {
namespace {

namespace fs = std::filesystem;

struct PinnedGame {
    const char* name;       // the test's name
    const char* scenario;   // the runner's --scenario
    const char* args;       // the sides, fog levels and seed
    const char* result;     // the runner's last line, on standard output
    int ticks;              // "stopped: game over after N movement ticks"
    const char* franceHis;  // cksum of SCENARIOF.his ("CRC SIZE"), "-" when not written
    const char* prussiaHis; // cksum of SCENARIOC.his
};

// clang-format off
const PinnedGame kPinned[] = {
    {"Jena", "Jena", "--france computer --prussia computer --seed 1806",
     "result: scenario=Jena date=1806-10-15 period=1 vp=237 verdict=\"France has won a decisive victory!\" hash=7cb151b721a33eaa",
     189, "4041003960 273124", "4041003960 273124"},
    {"Campaign1806", "1806", "--france computer --prussia computer --seed 1806",
     "result: scenario=1806 date=1806-10-30 period=1 vp=250 verdict=\"France has won a decisive victory!\" hash=9f6d30e21e2848d4",
     594, "3674132477 273124", "3674132477 273124"},
    {"Scharn", "Scharn", "--france computer --prussia computer --seed 1806",
     "result: scenario=Scharn date=1806-10-30 period=1 vp=86 verdict=\"France has won the campaign!\" hash=f465940334a14584",
     594, "728676490 273124", "728676490 273124"},
    {"Campaign1806FullFogPersonAsFrance", "1806",
     "--france human --prussia computer --fog-france 3 --fog-prussia 3 --seed 1806",
     "result: scenario=1806 date=1806-10-30 period=1 vp=-19 verdict=\"The campaign is still in doubt\" hash=5c968e0b3f943859",
     594, "-", "3991926026 273124"},
};
// clang-format on

// A case is named by its game in gtest's messages.
void PrintTo(const PinnedGame& pin, std::ostream* os) { *os << pin.name; }

// The checksum `cksum FILE` prints (the POSIX CRC-32 over the bytes and then
// the length), with the file's size: "CRC SIZE", or "-" for no file.
std::string Cksum(const fs::path& file) {
    if (!fs::exists(file)) return "-";
    const std::string bytes = testing::ReadText(file);
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i << 24;
            for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    const auto add = [&](unsigned char b) { crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF]; };
    for (const char ch : bytes) add(static_cast<unsigned char>(ch));
    for (std::uint64_t n = bytes.size(); n != 0; n >>= 8) add(static_cast<unsigned char>(n & 0xFF));
    return std::to_string(static_cast<std::uint32_t>(~crc)) + " " + std::to_string(bytes.size());
}

TEST(PinnedSignature, TheChecksumIsTheOneCksumPrints) {
    const fs::path dir = testing::TestWorkDir("signature");
    {
        std::FILE* f = std::fopen((dir / "digits").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("123456789", f);
        std::fclose(f);
    }
    // The check value of the POSIX CRC, as `printf 123456789 | cksum` gives it.
    EXPECT_EQ(Cksum(dir / "digits"), "930766865 9");
    EXPECT_EQ(Cksum(dir / "none"), "-");
}

class PinnedGames : public ::testing::TestWithParam<PinnedGame> {};

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

TEST_P(PinnedGames, PlayAsPinned) {
    const PinnedGame& pin = GetParam();
    const std::string data = KORVANNE_DATA_DIR;
    if (!fs::exists(fs::path(data) / "Jena.KSD")) GTEST_SKIP() << "no compiled scenarios in " << data;
    const fs::path dir = testing::TestWorkDir("signature");
    const testing::RunResult r = testing::RunCampaign(
        std::string("--scenario ") + pin.scenario + " " + pin.args + " --data '" + data + "'", dir);
    ASSERT_EQ(r.status, 0) << r.err;

    const std::string result = r.out.empty() ? "" : r.out.substr(0, r.out.find('\n'));
    int ticks = -1;
    for (const auto& line : r.errLines) {
        std::smatch m;
        if (std::regex_match(line, m, std::regex("stopped: game over after ([0-9]+) movement ticks")))
            ticks = std::stoi(m[1]);
    }
    const std::string france = Cksum(dir / "runs" / (std::string(pin.scenario) + "F.his"));
    const std::string prussia = Cksum(dir / "runs" / (std::string(pin.scenario) + "C.his"));

    EXPECT_EQ(result, pin.result);
    EXPECT_EQ(ticks, pin.ticks);
    EXPECT_EQ(france, pin.franceHis);
    EXPECT_EQ(prussia, pin.prussiaHis);
    if (result != pin.result || ticks != pin.ticks || france != pin.franceHis || prussia != pin.prussiaHis) {
        ADD_FAILURE() << "the game went another way; if that is meant, its row in kPinned becomes\n"
                      << "    {" << Quoted(pin.name) << ", " << Quoted(pin.scenario) << ", " << Quoted(pin.args)
                      << ",\n     " << Quoted(result) << ",\n     " << ticks << ", " << Quoted(france) << ", "
                      << Quoted(prussia) << "},";
    }
}

INSTANTIATE_TEST_SUITE_P(EachScenario, PinnedGames, ::testing::ValuesIn(kPinned),
                         [](const ::testing::TestParamInfo<PinnedGame>& info) { return info.param.name; });

}  // namespace
}  // namespace korvanne
