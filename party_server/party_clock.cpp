// The real clock on the steady clock and single-shot Qt timers.
#include "party_server/party_clock.h"

#include <QTimer>

namespace zt {

PartyClock::TimePoint RealPartyClock::Now() const {
    return std::chrono::steady_clock::now();
}

void RealPartyClock::Schedule(std::chrono::milliseconds delay, QObject* context,
                              std::function<void()> callback) {
    QTimer::singleShot(delay, context, std::move(callback));
}

PartyClock& SystemPartyClock() {
    static RealPartyClock clock;
    return clock;
}

}  // namespace zt
