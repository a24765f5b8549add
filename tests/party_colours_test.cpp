// The party's player colours: each reads on the pages' white and grey, and no two meet for a
// player with protanopia, deuteranopia or tritanopia (simulated with Machado's matrices).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "colour_vision.h"
#include "party/room.h"

namespace zt {
namespace {

using testing::ClosestPair;
using testing::Contrast;
using testing::FromHex;
using testing::kClosest;

TEST(PartyColours, EachReadsOnWhiteAndOnThePagesGrey) {
    for (const std::string_view colour : kPartyColours) {
        for (const std::string_view ground : {"#ffffff", "#c0c0c0"}) {
            EXPECT_GE(Contrast(FromHex(colour), FromHex(ground)), 4.5)
                << colour << " on " << ground;
        }
    }
}

TEST(PartyColours, NoTwoMeetForTheCommonColourBlindnesses) {
    std::string which;
    const std::vector<std::string_view> palette(kPartyColours.begin(), kPartyColours.end());
    EXPECT_GE(ClosestPair(palette, &which), kClosest) << which;
}

TEST(PartyColours, TheMeasureTellsARedAndGreenPairForTheCloseOneItIs) {
    std::string which;
    EXPECT_LT(ClosestPair({"#c00000", "#007a00"}, &which), kClosest) << which;
    EXPECT_EQ(which, "#c00000 and #007a00 for deuteranopia");
}

}  // namespace
}  // namespace zt
