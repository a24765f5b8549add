// The wrong-code guard on a clock of its own: free tries, growing waits, a refusal that ends,
// addresses kept apart, a right code trusted afresh, and the whole server's budget of them.
#include <gtest/gtest.h>

#include "party/wrong_code_guard.h"

namespace zt {
namespace {

using std::chrono::milliseconds;
using Clock = WrongCodeGuard::Clock;

GuardPolicy Policy() {
    GuardPolicy policy;
    policy.freeTries = 2;
    policy.slowStep = milliseconds(1000);
    // Two and a half steps, so the third slowed try, 3 × 1000 by steps, comes out as 2500 and
    // shows the cap.
    policy.longestWait = milliseconds(2500);
    policy.triesBeforeRefusal = 5;
    policy.refusal = milliseconds(60'000);
    policy.forget = milliseconds(600'000);
    return policy;
}

TEST(WrongCodeGuard, SlowsDownThenRefusesForAWhile) {
    WrongCodeGuard guard(Policy());
    const Clock::time_point start{};
    std::vector<long> waits;
    // Every failure falls at the same instant, so the waits grow by count alone: two free, then
    // one step, two steps and the cap. The fifth failure begins the refusal, which is why Refused
    // still answers false before it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        ASSERT_FALSE(guard.Refused("10.0.0.5", start)) << attempt;
        waits.push_back(static_cast<long>(guard.Failed("10.0.0.5", start).count()));
    }
    EXPECT_EQ(waits, (std::vector<long>{0, 0, 1000, 2000, 2500})) << "the wait is capped";
    EXPECT_TRUE(guard.Refused("10.0.0.5", start + milliseconds(59'999)));
    EXPECT_FALSE(guard.Refused("10.0.0.6", start)) << "another address is not held to it";
    // The refusal's end is exclusive: at 59,999 ms it holds, at 60,000 it is over.
    EXPECT_FALSE(guard.Refused("10.0.0.5", start + milliseconds(60'000)));
    EXPECT_EQ(guard.Failed("10.0.0.5", start + milliseconds(60'000)).count(), 0)
        << "after a refusal the count starts again";
}

TEST(WrongCodeGuard, ARightCodeOrALongQuietStartsAfresh) {
    WrongCodeGuard guard(Policy());
    const Clock::time_point start{};
    // Three failures use up both free tries without reaching the five that refuse; were the count
    // kept, the fourth would wait 2000 instead of 0.
    for (int attempt = 0; attempt < 3; ++attempt) guard.Failed("a", start);
    guard.Succeeded("a");
    EXPECT_EQ(guard.Failed("a", start).count(), 0);
    for (int attempt = 0; attempt < 3; ++attempt) guard.Failed("b", start);
    EXPECT_EQ(guard.Failed("b", start + milliseconds(600'001)).count(), 0);
}

TEST(WrongCodeBudget, RefusesEveryoneForTheRestOfTheWindowOnceSpent) {
    WrongCodeBudget budget(3, std::chrono::milliseconds(60'000));
    const Clock::time_point start{};
    // Spent at 0, 1 and 2 seconds. The window runs from the first, so it ends at 60 seconds, not
    // 62.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(budget.Spent(start + std::chrono::seconds(i))) << i;
        budget.Spend(start + std::chrono::seconds(i));
    }
    EXPECT_TRUE(budget.Spent(start + std::chrono::seconds(59)));
    EXPECT_FALSE(budget.Spent(start + std::chrono::seconds(60))) << "a new window";
}

}  // namespace
}  // namespace zt
