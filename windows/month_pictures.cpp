// Which month picture pair belongs to which month, and how the test spot steps through them.
#include "windows/month_pictures.h"

namespace zt {
namespace {

// The index in kMonthPictures of the "A" picture shown in each month; the "B" one follows it.
constexpr std::array<std::size_t, 12> kPairOfMonth{0, 0, 2, 2, 4, 4, 6, 8, 8, 10, 10, 12};

}  // namespace

std::optional<PicturePair> PicturePairForMonth(int month) {
    if (month < 1 || month > 12) return std::nullopt;
    const std::size_t first = kPairOfMonth[static_cast<std::size_t>(month - 1)];
    return PicturePair{kMonthPictures[first], kMonthPictures[first + 1]};
}

int NextPictureMonth(int pictureMonth, int currentMonth) {
    int month = (pictureMonth == 0 ? currentMonth : pictureMonth) + 1;
    // Each test runs once, in this order, so that the month lands on the first month of a pair.
    if (month == 2) month = 3;
    if (month == 4) month = 5;
    if (month == 6) month = 7;
    if (month == 9) month = 10;
    if (month == 11) month = 12;
    if (month > 12) month = 1;
    return month;
}

}  // namespace zt
