#pragma once
// The enumeration names the suite prints and reports ("MainMenuPlay", "ADMOB", "BRISOMAR_DOT_COM").
#include <string_view>

#include "suite/plugins/TolmoTypes.h"

namespace cf {

// Values outside an enumeration read "NONE".
std::string_view tolmoName(DomainName v);
std::string_view tolmoName(AdNetworkName v);
std::string_view tolmoName(PlaceholderName v);
std::string_view tolmoName(BannerPosition v);
std::string_view tolmoName(BannerSize v);

}  // namespace cf
