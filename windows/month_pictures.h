// The store of the fourteen month pictures and the rules that pick a pair for a month.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "windows/pictures.h"

namespace zt {

// Each name gives the month of its pair and its box: an "A" picture goes into imgA, a "B" into
// imgB.
inline constexpr std::array<NamedPicture, 14> kMonthPictures{{
    {"imgJanA", ":/pictures/jan_a.svg"},
    {"imgJanB", ":/pictures/jan_b.svg"},
    {"imgMarA", ":/pictures/mar_a.svg"},
    {"imgMarB", ":/pictures/mar_b.svg"},
    {"imgMayA", ":/pictures/may_a.svg"},
    {"imgMayB", ":/pictures/may_b.svg"},
    {"imgJulyA", ":/pictures/july_a.svg"},
    {"imgJulyB", ":/pictures/july_b.svg"},
    {"imgAugA", ":/pictures/aug_a.svg"},
    {"imgAugB", ":/pictures/aug_b.svg"},
    {"imgOctA", ":/pictures/oct_a.svg"},
    {"imgOctB", ":/pictures/oct_b.svg"},
    {"imgDecA", ":/pictures/dec_a.svg"},
    {"imgDecB", ":/pictures/dec_b.svg"},
}};

struct PicturePair {
    const NamedPicture& a;
    const NamedPicture& b;
};

// The pair shown in `month` (1 = January); none outside 1 to 12. Seven pairs share twelve months.
std::optional<PicturePair> PicturePairForMonth(int month);

// The month whose pair the test spot shows next: the first month of the pair after the one shown
// for `pictureMonth`, starting from `currentMonth` while `pictureMonth` is still 0.
int NextPictureMonth(int pictureMonth, int currentMonth);

}  // namespace zt
