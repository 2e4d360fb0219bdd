/*
 * Maps command-line words to the engine's constants, and those constants to button clicks on a
 * StartUpDialog the caller passes in. The functions share no state, so the program carries each
 * value from its reader to its click itself. Of the words, only a scenario name is never refused.
 */
#include "tools/korvanne-campaign/start_options.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/filestore.h"

namespace korvanne {

int ReadFogLevel(const std::string& word) {
    const std::string l = LowerCase(word);
    if (l == "1" || l == "minimal") return kFogMinimal;
    if (l == "2" || l == "enemy") return kFogEnemy;
    if (l == "3" || l == "full") return kFogFull;
    throw std::invalid_argument("a fog level is 1 (Minimal), 2 (Enemy) or 3 (Full), not \"" + word + "\"");
}

long ReadCount(const std::string& option, const std::string& word) {
    char* end = nullptr;
    const long n = std::strtol(word.c_str(), &end, 10);
    // strtol stops at the first character it cannot take, so "12x" leaves end on the x; an empty
    // word leaves it on the terminator and needs its own test.
    if (word.empty() || *end != '\0' || n < 0) throw std::invalid_argument(option + " takes a number 0 or more");
    return n;
}

OptionBox ReadOptionBox(const std::string& word) {
    // The position in this table is the OptionBox value returned, so the keys must stay in the
    // enum's order.
    static const char* const keys[kOptionBoxes] = {"russian", "better", "delays", "lestocq", "deploy", "extend"};
    const std::string l = LowerCase(word);
    for (int b = 0; b < kOptionBoxes; ++b)
        if (l == keys[b] || l == LowerCase(OptionBoxCaption(static_cast<OptionBox>(b))))
            return static_cast<OptionBox>(b);
    throw std::invalid_argument("unknown option \"" + word + "\"");
}

int ScenarioButtonOf(const std::string& name) {
    const std::string l = LowerCase(name);
    if (l == "jena") return kChoiceJena;
    if (l == "1806") return kChoice1806;
    if (l == "scharn") return kChoiceScharn;
    return kChoiceSavedGame;
}

void ClickScenario(StartUpDialog& d, int choice) {
    switch (choice) {
        case kChoiceJena: d.ScenBtn1Click(); break;
        case kChoice1806: d.ScenBtn2Click(); break;
        case kChoiceScharn: d.ScenBtn3Click(); break;
        // A saved game has no button here: nothing is clicked.
        default: break;
    }
}

void ClickSolitaireSide(StartUpDialog& d, int side) {
    if (side == kPrussia)
        d.SetSideBtn3Click();
    else
        d.SetSideBtn4Click();
}

void ClickFogLevels(StartUpDialog& d, int france, int prussia) {
    switch (france) {
        case kFogMinimal: d.SetFrenchFogBtn1Click(); break;
        case kFogEnemy: d.SetFrenchFogBtn2Click(); break;
        // Any other level, kFogFull included, clicks the third button.
        default: d.SetFrenchFogBtn3Click(); break;
    }
    switch (prussia) {
        case kFogMinimal: d.SetPrussianFogBtn1Click(); break;
        case kFogEnemy: d.SetPrussianFogBtn2Click(); break;
        default: d.SetPrussianFogBtn3Click(); break;
    }
}

}  // namespace korvanne
