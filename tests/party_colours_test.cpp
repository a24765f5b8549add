// The party's player colours: each reads on white, where the pages show every name, no two meet,
// nor meet the story's blue, for a player with protanopia, deuteranopia or tritanopia (simulated
// with Machado's matrices), and their lightnesses spread, so that lightness alone tells most apart.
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
using testing::ClosestPairFor;
using testing::Contrast;
using testing::FromHex;
using testing::kClosest;
using testing::kClosestInFullSight;
using testing::kSights;
using testing::MostOfOneLightness;

// The story's own words on the phones and the host view, between the players' words.
constexpr std::string_view kStoryBlue = "#0000ff";

// The pages put every name and word in a player's colour on white (the panels and the players'
// list), never on their grey face.
TEST(PartyColours, EachReadsOnWhite) {
    for (const std::string_view colour : kPartyColours) {
        EXPECT_GE(Contrast(FromHex(colour), FromHex("#ffffff")), 4.5) << colour;
    }
}

TEST(PartyColours, NoTwoMeetNorMeetTheStorysBlueForTheCommonColourBlindnesses) {
    std::vector<std::string_view> palette(kPartyColours.begin(), kPartyColours.end());
    palette.push_back(kStoryBlue);
    std::string which;
    EXPECT_GE(ClosestPair(palette, &which), kClosest) << which;
    EXPECT_GE(ClosestPairFor(kSights[0], palette, &which), kClosestInFullSight) << which;
}

// Lightness stays when the hues go, to colour blindness or a washed-out screen: no more than a
// quarter of the colours share one.
TEST(PartyColours, TheirLightnessesSpreadSoThatNoMoreThanAQuarterShareOne) {
    const std::vector<std::string_view> palette(kPartyColours.begin(), kPartyColours.end());
    EXPECT_LE(MostOfOneLightness(palette), palette.size() / 4);
}

TEST(PartyColours, TheMeasuresTellTheCloseOnesTheyAre) {
    std::string which;
    EXPECT_LT(ClosestPair({"#c00000", "#007a00"}, &which), kClosest) << which;
    EXPECT_EQ(which, "#c00000 and #007a00 for deuteranopia");
    // The near-blacks the room once had: two browns 0.059 apart, and more than a quarter of them
    // within one step of lightness.
    const std::vector<std::string_view> nearBlacks = {"#3c2600", "#102d3d", "#00402d", "#3c3909",
                                                      "#005283", "#853800", "#573146", "#4d4d4d",
                                                      "#7700bb", "#440099", "#440077", "#2200dd"};
    EXPECT_LT(ClosestPairFor(kSights[0], nearBlacks, &which), kClosestInFullSight);
    EXPECT_EQ(which, "#3c2600 and #3c3909 for normal sight");
    EXPECT_GT(MostOfOneLightness(nearBlacks), nearBlacks.size() / 4);
}

}  // namespace
}  // namespace zt
