#pragma once
// The desktop's top-level windows, with the class and title of each. On X11 the class is the
// class half of WM_CLASS and the title is _NET_WM_NAME, else WM_NAME. Without an X display (or
// when it cannot be reached) the list is empty.

#include <string>
#include <vector>

namespace vantor::platform {

struct TopLevelWindow {
    std::string className;
    std::string title;
};

std::vector<TopLevelWindow> TopLevelWindows();

} // namespace vantor::platform
