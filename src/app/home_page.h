// The address that a click on the window's bottom line opens, set when the
// program is configured (cmake -DBUFFON_HOME_PAGE=...).
#pragma once

#ifndef BUFFON_HOME_PAGE
#define BUFFON_HOME_PAGE "https://en.wikipedia.org/wiki/Buffon%27s_needle_problem"
#endif

namespace buffon {

inline constexpr const char* kHomePage = BUFFON_HOME_PAGE;

}  // namespace buffon
