/*
 * Runs Qt's event loop on demand, for what is pending or for a set time.
 */
#include "controls/events.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace korvanne::controls {

void ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtEventPump::ProcessPendingEvents() { controls::ProcessPendingEvents(); }

void QtEventPump::Pause(int ms) {
    QEventLoop loop;
    // A negative time counts as 0; the timer ends the loop below.
    QTimer::singleShot(ms < 0 ? 0 : ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace korvanne::controls
