// One record per address that sent a wrong code lately; a home network has only a few.
#include "party/wrong_code_guard.h"

#include <algorithm>

namespace zt {

void WrongCodeGuard::Forget(Clock::time_point now) {
    std::erase_if(failures_, [&](const auto& entry) {
        const Record& record = entry.second;
        // Both must hold: a refusal under way keeps its record, even if the policy forgets sooner
        // than it refuses.
        return now >= record.refusedUntil && now - record.last > policy_.forget;
    });
}

bool WrongCodeGuard::Refused(const std::string& address, Clock::time_point now) {
    Forget(now);
    const auto found = failures_.find(address);
    return found != failures_.end() && now < found->second.refusedUntil;
}

std::chrono::milliseconds WrongCodeGuard::Failed(const std::string& address,
                                                 Clock::time_point now) {
    Forget(now);
    Record& record = failures_[address];
    // The count starts over at the limit, so callers ask Refused first; a failure reported during
    // a refusal would begin a new count.
    if (record.wrong >= policy_.triesBeforeRefusal) record.wrong = 0;  // a refusal served
    record.wrong += 1;
    record.last = now;
    if (record.wrong >= policy_.triesBeforeRefusal) record.refusedUntil = now + policy_.refusal;
    // By default the fourth wrong code waits 1000 ms and the tenth 7000 ms, the tenth also
    // starting the refusal.
    const int slowed = record.wrong - policy_.freeTries;
    if (slowed <= 0) return std::chrono::milliseconds(0);
    return std::min(policy_.slowStep * slowed, policy_.longestWait);
}

}  // namespace zt
