// Program-wide values: names, codes and the line breaks that messages are built from.
#pragma once

#include <string>

namespace zt {

inline const std::string AppName = "ZanyTales";
inline const std::string AppVersion = "1.1";
inline const std::string ProductCode = "ZT11A";
inline const std::string Quote = "\"";
// Line feed first, then carriage return: message texts are built with this exact order.
inline const std::string LineBreak = "\n\r";
inline const std::string ParaBreak = LineBreak + "\r";
inline const std::string MakerTitle = "Quorvane";
inline const std::string StoryExt = ".ZTB";

}  // namespace zt
