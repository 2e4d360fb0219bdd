#include "engine/frontend.h"

#include <cstdlib>

namespace korvanne {

const char* LabelName(Label l) {
    switch (l) {
        case Label::PhaseText: return "PhaseText";
        case Label::TimeCap: return "TimeCap";
        case Label::DateCap: return "DateCap";
        case Label::MessageText: return "MessageText";
    }
    return "?";
}

const char* ControlName(Control c) {
    static const char* const names[] = {
        "AHQPanel", "CHQPanel", "BrigadePanel", "DisplayPanel", "EndOrdersBtn",
        "RequestOrdersBtn", "ShowMapNamesBtn", "VictoryReportBtn", "SaveGameBtn",
        "LoadGameBtn", "SetSpeedBtn", "ListDepotsBtn", "FindCityBtn", "FindDvnBtn",
        "FindCorpsBtn", "FindArmyBtn"};
    int i = static_cast<int>(c);
    return i >= 0 && i < 16 ? names[i] : "?";
}

void HeadlessFrontend::SetLabel(Label l, std::string_view text) {
    label[static_cast<int>(l)] = std::string(text);
    if (recordDisplay) transcript.push_back(std::string(LabelName(l)) + ": " + std::string(text));
}

void HeadlessFrontend::SetProgress(int value) { progress = value; }

void HeadlessFrontend::SetShown(Control c, bool on) {
    shown[static_cast<int>(c)] = on;
    if (recordDisplay)
        transcript.push_back(std::string(on ? "show: " : "hide: ") + ControlName(c));
}

void HeadlessFrontend::SetEnabled(Control c, bool on) {
    enabled[static_cast<int>(c)] = on;
    if (recordDisplay)
        transcript.push_back(std::string(on ? "enable: " : "disable: ") + ControlName(c));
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

std::optional<std::string> HeadlessFrontend::NextAnswer() {
    if (answers.empty()) return std::nullopt;
    std::string a = answers.front();
    answers.pop_front();
    return a;
}

bool HeadlessFrontend::AskYesNo(std::string_view question) {
    auto a = NextAnswer();
    bool yes = a && *a == "yes";
    transcript.push_back("question: " + std::string(question) + (yes ? " -> yes" : " -> no"));
    return yes;
}

std::optional<std::string> HeadlessFrontend::AskSaveFileName() {
    auto a = NextAnswer();
    if (!a || a->empty()) return std::nullopt;
    return a;
}

std::optional<std::string> HeadlessFrontend::AskOpenFileName() {
    auto a = NextAnswer();
    if (!a || a->empty()) return std::nullopt;
    return a;
}

int HeadlessFrontend::RunDialog(std::string_view dialog) {
    auto a = NextAnswer();
    int code = a ? std::atoi(a->c_str()) : 0;
    transcript.push_back("dialog: " + std::string(dialog) + " -> " + std::to_string(code));
    return code;
}

std::vector<std::string> HeadlessFrontend::Lines(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& l : transcript)
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

}  // namespace korvanne
