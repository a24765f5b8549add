// The program's pictures, each a named SVG drawing in the Qt resources.
#pragma once

namespace zt {

struct NamedPicture {
    const char* name;
    const char* resource;
};

inline constexpr NamedPicture kProgramIcon{"icon", ":/pictures/icon.svg"};
inline constexpr NamedPicture kMainBackdrop{"mainBackdrop", ":/pictures/main_backdrop.svg"};
inline constexpr NamedPicture kPlayBackdrop{"playBackdrop", ":/pictures/play_backdrop.svg"};

// The picture buttons; Exit in the main window and Done in the play window share one picture.
inline constexpr const char* kPlayPicture = ":/pictures/play.svg";
inline constexpr const char* kExitPicture = ":/pictures/exit.svg";
inline constexpr const char* kPrintPicture = ":/pictures/print.svg";
inline constexpr const char* kBiggerPicture = ":/pictures/bigger.svg";
inline constexpr const char* kSmallerPicture = ":/pictures/smaller.svg";

}  // namespace zt
