// A party clock for tests that stands still until it is turned: Advance moves it on and runs the
// waits that fall due on the way, in the order they fall due.
#pragma once

#include <QPointer>
#include <cstdint>
#include <vector>

#include "party_server/party_clock.h"

namespace zt::testing {

class ManualPartyClock : public PartyClock {
  public:
    TimePoint Now() const override { return now_; }
    void Schedule(std::chrono::milliseconds delay, QObject* context,
                  std::function<void()> callback) override;

    // Moves the clock on by `by`, running every wait due by then whose context is still there;
    // each runs with the clock at its own due time, and waits it schedules run too once due.
    void Advance(std::chrono::milliseconds by);
    // How many waits have ever been scheduled: a test sees by it that the host began a wait.
    std::uint64_t Scheduled() const { return scheduled_; }

  private:
    struct Wait {
        TimePoint due;
        std::uint64_t order;  // waits due at the same time run in the order they were scheduled
        QPointer<QObject> context;
        std::function<void()> callback;
    };

    TimePoint now_{};
    std::uint64_t scheduled_ = 0;
    std::vector<Wait> waits_;
};

}  // namespace zt::testing
