// The hand-turned clock: waits kept in a list and run in due order as the clock is moved on.
#include "manual_party_clock.h"

#include <algorithm>

namespace zt::testing {

void ManualPartyClock::Schedule(std::chrono::milliseconds delay, QObject* context,
                                std::function<void()> callback) {
    waits_.push_back({now_ + delay, scheduled_++, context, std::move(callback)});
}

void ManualPartyClock::Advance(std::chrono::milliseconds by) {
    const TimePoint until = now_ + by;
    for (;;) {
        const auto next =
            std::min_element(waits_.begin(), waits_.end(), [](const Wait& a, const Wait& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
        if (next == waits_.end() || next->due > until) break;
        // Taken out before it runs: the callback may schedule more waits.
        Wait wait = std::move(*next);
        waits_.erase(next);
        now_ = wait.due;
        if (!wait.context.isNull()) wait.callback();
    }
    now_ = until;
}

}  // namespace zt::testing
