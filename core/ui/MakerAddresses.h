#pragma once
// Where the maker of the program is reached: web site, support address and
// page on a social network (about box and help menu).

namespace orv {

inline constexpr auto kMakerWebsite = "https://www.orvidan.de";
inline constexpr auto kMakerSupportEmail = "support@orvidan.de";
inline constexpr auto kMakerSocialPage = "https://www.facebook.com/orvidan";

} // namespace orv
