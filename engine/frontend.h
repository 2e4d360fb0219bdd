// What the rules ask of the window.  The engine never draws: it tells the
// front end which texts, panels and buttons to show and asks it for the
// player's answers.  The Qt window implements this; HeadlessFrontend records
// everything for tests and the campaign runner.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanne {

// The labels of the main window that the rules write.
enum class Label { PhaseText, TimeCap, DateCap, MessageText };

// The panels and buttons of the main window that the rules show and hide.
enum class Control {
    AHQPanel, CHQPanel, BrigadePanel, DisplayPanel,
    EndOrdersBtn, RequestOrdersBtn, ShowMapNamesBtn,
    VictoryReportBtn, SaveGameBtn, LoadGameBtn, SetSpeedBtn, ListDepotsBtn,
    FindCityBtn, FindDvnBtn, FindCorpsBtn, FindArmyBtn,
};

const char* LabelName(Label l);
const char* ControlName(Control c);

class Frontend {
public:
    virtual ~Frontend() = default;

    virtual void SetLabel(Label label, std::string_view text) = 0;
    virtual void SetProgress(int value) = 0;   // the progress bar, 0..768
    virtual void SetShown(Control control, bool shown) = 0;
    virtual void SetEnabled(Control control, bool enabled) = 0;

    // The modal box with an OK button.
    virtual void ShowGameMessage(std::string_view text) = 0;
    // The self-closing announcement box, in its three uses.
    virtual void ShowSupplyAnnouncement(std::string_view text) = 0;
    virtual void ShowOrdersAnnouncement(std::string_view text) = 0;
    virtual void ShowSkirmishAnnouncement(std::string_view text) = 0;

    // Compose and show the map again.
    virtual void Repaint() = 0;
    // Let the window's pending events run (the dispatcher queues game events
    // that arrive meanwhile).
    virtual void ProcessPendingEvents() = 0;

    // The modal question box with Yes and No.
    virtual bool AskYesNo(std::string_view question) = 0;
    // The save and open dialogs (filter "ksd|*.ksd"); nothing when cancelled.
    virtual std::optional<std::string> AskSaveFileName() = 0;
    virtual std::optional<std::string> AskOpenFileName() = 0;
    // Any other modal dialog, named; the answer is the dialog's own code
    // (0 = closed without a choice).  Typed dialogs come with their rules.
    virtual int RunDialog(std::string_view dialog) = 0;
};

// A front end with no window: every text it is asked to show goes into a
// transcript, and its dialogs answer from a script, or with the defaults
// (No, cancelled, 0) once the script is empty.
class HeadlessFrontend : public Frontend {
public:
    void SetLabel(Label label, std::string_view text) override;
    void SetProgress(int value) override;
    void SetShown(Control control, bool shown) override;
    void SetEnabled(Control control, bool enabled) override;
    void ShowGameMessage(std::string_view text) override;
    void ShowSupplyAnnouncement(std::string_view text) override;
    void ShowOrdersAnnouncement(std::string_view text) override;
    void ShowSkirmishAnnouncement(std::string_view text) override;
    void Repaint() override;
    void ProcessPendingEvents() override;
    bool AskYesNo(std::string_view question) override;
    std::optional<std::string> AskSaveFileName() override;
    std::optional<std::string> AskOpenFileName() override;
    int RunDialog(std::string_view dialog) override;

    // Answers for the dialogs, taken in order: "yes"/"no" for questions, a
    // file name (or "" for cancel) for the file dialogs, a number for others.
    std::deque<std::string> answers;
    // Every line shown, in order, e.g. "message: Deployment Phase Over".
    std::vector<std::string> transcript;
    // When false, label, progress and control changes are not transcribed
    // (a long campaign would otherwise keep millions of lines).
    bool recordDisplay = true;

    std::string label[4];
    int progress = 0;
    bool shown[16] = {};
    bool enabled[16] = {};
    long repaints = 0;

    const std::string& Text(Label l) const { return label[static_cast<int>(l)]; }
    bool Shown(Control c) const { return shown[static_cast<int>(c)]; }
    bool Enabled(Control c) const { return enabled[static_cast<int>(c)]; }
    // Lines of the transcript that begin with the prefix.
    std::vector<std::string> Lines(std::string_view prefix) const;

private:
    std::optional<std::string> NextAnswer();
};

}  // namespace korvanne
