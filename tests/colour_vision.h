// Colours as players with the common colour blindnesses see them: the WCAG contrast of two
// colours, Machado's simulations of protanopia, deuteranopia and tritanopia, distances and
// lightness in OKLab, for the tests of the phones' and the desktop's player colours alike.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace zt::testing {

using Linear = std::array<double, 3>;
using Matrix = std::array<Linear, 3>;

inline double ToLinear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline Linear FromHex(std::string_view hex) {
    const auto channel = [&](std::size_t at) {
        return ToLinear(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
    };
    return {channel(1), channel(3), channel(5)};
}

inline double Luminance(const Linear& c) {
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

inline double Contrast(const Linear& a, const Linear& b) {
    const double la = Luminance(a) + 0.05;
    const double lb = Luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

inline Linear Simulated(const Matrix& m, const Linear& c) {
    Linear out{};
    for (std::size_t i = 0; i < 3; ++i) {
        out[i] = std::clamp(m[i][0] * c[0] + m[i][1] * c[1] + m[i][2] * c[2], 0.0, 1.0);
    }
    return out;
}

// Björn Ottosson's OKLab, where a distance is about as far apart as two colours look.
inline Linear OkLab(const Linear& c) {
    const double l = std::cbrt(0.4122214708 * c[0] + 0.5363325363 * c[1] + 0.0514459929 * c[2]);
    const double m = std::cbrt(0.2119034982 * c[0] + 0.6806995451 * c[1] + 0.1073969566 * c[2]);
    const double s = std::cbrt(0.0883024619 * c[0] + 0.2817188376 * c[1] + 0.6299787005 * c[2]);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

inline double Distance(const Linear& a, const Linear& b) {
    const Linear x = OkLab(a);
    const Linear y = OkLab(b);
    return std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]);
}

struct Sight {
    const char* name;
    Matrix matrix;
};

// Machado, Oliveira and Fernandes (2009), severity 1, on linear RGB.
inline const std::array<Sight, 4> kSights = {{
    {"normal sight", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
}};

// Below this two names in colour look alike; the red and green the room once had were 0.025
// apart for deuteranopia.
inline constexpr double kClosest = 0.04;
// Seen as they are, two players' colours stand further apart than that: the near-blacks the room
// once had were 0.059 apart.
inline constexpr double kClosestInFullSight = 0.08;

// The smallest distance between any two of `colours` as `sight` sees them.
inline double ClosestPairFor(const Sight& sight, const std::vector<std::string_view>& colours,
                             std::string* which) {
    double closest = 1e9;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        for (std::size_t j = i + 1; j < colours.size(); ++j) {
            const double d = Distance(Simulated(sight.matrix, FromHex(colours[i])),
                                      Simulated(sight.matrix, FromHex(colours[j])));
            if (d < closest) {
                closest = d;
                *which = std::string(colours[i]) + " and " + std::string(colours[j]) + " for " +
                         sight.name;
            }
        }
    }
    return closest;
}

// The smallest distance between any two of `colours` for any of the sights.
inline double ClosestPair(const std::vector<std::string_view>& colours, std::string* which) {
    double closest = 1e9;
    for (const Sight& sight : kSights) {
        std::string pair;
        const double d = ClosestPairFor(sight, colours, &pair);
        if (d < closest) {
            closest = d;
            *which = pair;
        }
    }
    return closest;
}

// Two OKLab lightnesses closer than this look alike in small type, whatever their hues.
inline constexpr double kSameLightness = 0.04;

// The most of `colours` whose OKLab lightnesses all lie within kSameLightness of one another: how
// many a reader who goes by lightness alone, or whose sight takes the hues away, takes for one.
inline std::size_t MostOfOneLightness(const std::vector<std::string_view>& colours) {
    std::vector<double> lightness;
    for (const std::string_view colour : colours) lightness.push_back(OkLab(FromHex(colour))[0]);
    std::sort(lightness.begin(), lightness.end());
    std::size_t most = 0;
    for (std::size_t first = 0, last = 0; last < lightness.size(); ++last) {
        while (lightness[last] - lightness[first] >= kSameLightness) ++first;
        most = std::max(most, last - first + 1);
    }
    return most;
}

}  // namespace zt::testing
