#pragma once
#include "Pictures.h"

namespace resgen {
PictureList CursorPictures(); // Cursor_Hand, Hand_Open, Hand_Closed (32 x 32, hot spot in text "HotSpot")
}
