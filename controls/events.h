// Running pending events and pausing on the main thread.  A pause is a
// local event loop that lets clicks, ticks and network data run meanwhile;
// QtEventPump does it with Qt, a test gives its own pump.
#pragma once

namespace korvanne::controls {

class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void ProcessPendingEvents() = 0;
    // Waits ms milliseconds while pending events run.
    virtual void Pause(int ms) = 0;
};

class QtEventPump : public EventPump {
public:
    void ProcessPendingEvents() override;
    void Pause(int ms) override;
};

// Pending events through Qt, for code that holds no pump.
void ProcessPendingEvents();

}  // namespace korvanne::controls
