// One record per address that sent a wrong code lately, and the order in which they fall due to
// be forgotten.
#include "party/wrong_code_guard.h"

#include <algorithm>

namespace zt {

// Counts wrong codes per address and turns the count into a wait, then a timed refusal; a separate
// budget counts them per window for everyone. Each record in failures_ has one pair in
// forgetOrder_, keyed by the time computed here, so the pair must be erased before the record's
// times change and added again afterwards.
WrongCodeGuard::Clock::time_point WrongCodeGuard::ForgetAt(const Record& record) const {
    // Quiet for longer than the policy's time: one tick past it.
    return std::max(record.last + policy_.forget + Clock::duration(1), record.refusedUntil);
}

void WrongCodeGuard::Forget(Clock::time_point now) {
    while (!forgetOrder_.empty() && forgetOrder_.begin()->first <= now) {
        failures_.erase(forgetOrder_.begin()->second);
        forgetOrder_.erase(forgetOrder_.begin());
    }
}

void WrongCodeGuard::Succeeded(const std::string& address) {
    const auto found = failures_.find(address);
    if (found == failures_.end()) return;
    forgetOrder_.erase({ForgetAt(found->second), address});
    failures_.erase(found);
}

bool WrongCodeGuard::Refused(const std::string& address, Clock::time_point now) {
    Forget(now);
    const auto found = failures_.find(address);
    return found != failures_.end() && now < found->second.refusedUntil;
}

std::chrono::milliseconds WrongCodeGuard::Failed(const std::string& address,
                                                 Clock::time_point now) {
    Forget(now);
    // A new address gets a blank record here, and the erase below then finds nothing.
    Record& record = failures_[address];
    forgetOrder_.erase({ForgetAt(record), address});
    if (record.wrong >= policy_.triesBeforeRefusal) record.wrong = 0;  // a refusal served
    record.wrong += 1;
    record.last = now;
    if (record.wrong >= policy_.triesBeforeRefusal) record.refusedUntil = now + policy_.refusal;
    forgetOrder_.emplace(ForgetAt(record), address);
    // By the default policy the first three wrong codes wait nothing, the fourth 1000 ms and the
    // tenth 7000 ms.
    const int slowed = record.wrong - policy_.freeTries;
    if (slowed <= 0) return std::chrono::milliseconds(0);
    return std::min(policy_.slowStep * slowed, policy_.longestWait);
}

void WrongCodeBudget::Renew(Clock::time_point now) {
    // The new window starts at the call that finds the old one over, not at a fixed multiple of
    // its length.
    if (now - windowStart_ >= window_) {
        windowStart_ = now;
        spent_ = 0;
    }
}

bool WrongCodeBudget::Spent(Clock::time_point now) {
    Renew(now);
    return spent_ >= perWindow_;
}

void WrongCodeBudget::Spend(Clock::time_point now) {
    // Renewed first, so that this code is counted in the current window and not wiped with the old
    // one.
    Renew(now);
    spent_ += 1;
}

}  // namespace zt
