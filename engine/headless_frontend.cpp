/*
 * Stands in for a window by keeping what it is told in plain fields and transcript lines. Label
 * and control changes store the latest value and add a line while recordDisplay is on; messages
 * and announcements add one regardless. Questions, file choices and dialogs draw on a single
 * answer queue through NextAnswer, so a script must list its answers in the exact order the game
 * asks for them, whatever their kind.
 */
#include "engine/headless_frontend.h"

#include <cstdlib>
#include <iterator>

#include "engine/victory.h"

namespace korvanne {

void HeadlessFrontend::SetLabel(Label l, std::string_view text) {
    // Stored even with recordDisplay off, so Text() gives the current words while the transcript
    // stays short.
    label[static_cast<int>(l)] = std::string(text);
    if (recordDisplay) transcript.push_back(std::string(TranscriptName(l)) + ": " + std::string(text));
}

void HeadlessFrontend::SetProgress(int value) { progress = value; }

void HeadlessFrontend::SetShown(Control c, bool on) {
    shown[static_cast<int>(c)] = on;
    if (recordDisplay)
        transcript.push_back(std::string(on ? "show: " : "hide: ") + TranscriptName(c));
}

void HeadlessFrontend::SetEnabled(Control c, bool on) {
    enabled[static_cast<int>(c)] = on;
    if (recordDisplay)
        transcript.push_back(std::string(on ? "enable: " : "disable: ") + TranscriptName(c));
}

void HeadlessFrontend::ShowGameMessage(std::string_view text) {
    transcript.push_back("message: " + std::string(text));
}
void HeadlessFrontend::ShowSupplyAnnouncement(std::string_view text) {
    transcript.push_back("supply: " + std::string(text));
}
void HeadlessFrontend::ShowOrdersAnnouncement(std::string_view text) {
    transcript.push_back("orders: " + std::string(text));
}
void HeadlessFrontend::ShowSkirmishAnnouncement(std::string_view text) {
    transcript.push_back("skirmish: " + std::string(text));
}
void HeadlessFrontend::Repaint() { ++repaints; }
void HeadlessFrontend::ProcessPendingEvents() {}

// Takes one answer off the front of the queue. An empty queue gives nullopt, which is not the same
// as an empty string: that one is a scripted answer and is used up.
std::optional<std::string> HeadlessFrontend::NextAnswer() {
    if (answers.empty()) return std::nullopt;
    std::string a = answers.front();
    answers.pop_front();
    return a;
}

bool HeadlessFrontend::AskYesNo(std::string_view question) {
    auto a = NextAnswer();
    // Only the exact word yes agrees; another answer, such as Yes or 1, is used up and counts as
    // no, as does an empty queue.
    bool yes = a && *a == "yes";
    transcript.push_back("question: " + std::string(question) + (yes ? " -> yes" : " -> no"));
    return yes;
}

std::optional<FileName> HeadlessFrontend::AskSaveFileName() {
    auto a = NextAnswer();
    if (!a || a->empty()) return std::nullopt;
    return ChosenFile(*a);
}

std::optional<FileName> HeadlessFrontend::AskOpenFileName() {
    auto a = NextAnswer();
    if (!a || a->empty()) return std::nullopt;
    return ChosenFile(*a);
}

int HeadlessFrontend::RunDialog(GameDialog dialog) {
    auto a = NextAnswer();
    // atoi gives 0 for text that is no number, so a yes meant for a question would come out here
    // as 0.
    int code = a ? std::atoi(a->c_str()) : 0;
    transcript.push_back("dialog: " + std::string(TranscriptName(dialog)) + " -> " + std::to_string(code));
    return code;
}

const char* HeadlessFrontend::TranscriptName(Label l) {
    static constexpr const char* names[] = {"PhaseText", "TimeCap", "DateCap", "MessageText"};
    // Checks only the count. The names must also stand in the enum's order, since the value is the
    // index.
    static_assert(std::size(names) == kLabelCount);
    return names[static_cast<int>(l)];
}

const char* HeadlessFrontend::TranscriptName(Control c) {
    static constexpr const char* names[] = {
        "AHQPanel", "CHQPanel", "BrigadePanel", "DisplayPanel", "EndOrdersBtn",
        "RequestOrdersBtn", "ShowMapNamesBtn", "VictoryReportBtn", "SaveGameBtn",
        "LoadGameBtn", "SetSpeedBtn", "ListDepotsBtn", "FindCityBtn", "FindDvnBtn",
        "FindCorpsBtn", "FindArmyBtn"};
    static_assert(std::size(names) == kControlCount);
    return names[static_cast<int>(c)];
}

const char* HeadlessFrontend::TranscriptName(GameDialog d) {
    static constexpr const char* names[] = {"TSupplyStatus", "Hospital",      "BurnDepot",
                                            "LineOfComm",    "AttachToCorps", "DivisionTransfer"};
    static_assert(std::size(names) == kGameDialogCount);
    return names[static_cast<int>(d)];
}

std::vector<std::string> HeadlessFrontend::Lines(std::string_view prefix) const {
    std::vector<std::string> out;
    // compare looks at no more than prefix.size() characters of the line, so a line shorter than
    // the prefix cannot match, and an empty prefix returns the whole transcript.
    for (const auto& l : transcript)
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}


void HeadlessFrontend::CloseMainWindow(Game&) {}

void HeadlessFrontend::ShowVictoryScreen(Game& g) {
    // The screen is composed as the window would show it (which keeps the
    // stored points within the gauge); with no player to close it, it stays
    // open, so the fog is not lifted.
    const VictoryScreenContent s = ComposeVictoryScreen(g);
    // The pointers lead into s, which lives until the function ends. This list alone fixes the
    // order of the lines, and an empty text leaves no line, so a reader of the transcript cannot
    // find a text by its position.
    for (const std::string* text :
         {&s.VictoryText1, &s.FrenchCasLbl, &s.PrussianCasLbl, &s.VictoryText6, &s.VictoryText2,
          &s.VictoryText3, &s.VictoryText4, &s.VictoryText5, &s.VictoryText12, &s.VictoryText13,
          &s.VictoryText7, &s.VictoryText8, &s.LabelEffect1, &s.VictoryText19})
        if (!text->empty()) transcript.push_back("victory: " + *text);
}

void HeadlessFrontend::OpenReportsViewer(Game&) {}
void HeadlessFrontend::GameSettingsDialog(Game&) {}
void HeadlessFrontend::ScrollToCell(int, int) {}
void HeadlessFrontend::ClearDisplayTexts() {}
void HeadlessFrontend::SetBottomPanelMode(BottomPanelMode) {}
void HeadlessFrontend::Pause(int) {}
bool HeadlessFrontend::HasBattlePanel() const { return false; }
void HeadlessFrontend::OpenBattlePanel(Game&) {}
bool HeadlessFrontend::HasCavalryBattlePanel() const { return false; }
void HeadlessFrontend::ShowCavalryBattle(Game&, const CavalryBattleValues&) {}
// A connect function, when set, decides alone and is given the game to work on; connects is then
// ignored.
bool HeadlessFrontend::RunConnectionDialog(Game& g) { return connect ? connect(g) : connects; }
void HeadlessFrontend::CreateChatWindow(Game&) {}
void HeadlessFrontend::ReportFailure(std::string_view what) {
    transcript.push_back("failure: " + std::string(what));
}

}  // namespace korvanne
