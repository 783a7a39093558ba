#pragma once
// What the program tells the user about a picture it placed: the line under the picture in the
// Image panel ("holiday.jpg: 3.7 MB -> 310 KB, turned upright, location removed") and the list
// of what was done that vantor-page prints.

#include "images/PreparedPicture.h"

#include <cstdint>
#include <string>

namespace vantor {

// "900 bytes", "310 KB", "3.7 MB", "42 MB" (1 KB = 1024 bytes).
std::string SizeText(std::uintmax_t bytes);

// The line under the picture: the chosen file's name, its size and the size of what visitors
// download. Prepared pictures say what was turned or removed; with the setting to keep
// pictures exactly as they are, it says what visitors download and whether the location goes
// with it.
std::string PictureNote(const std::string& chosenFile, const PreparedPicture& picture, PreparingMode mode);

// Everything that was done, joined by ", ": "made smaller, turned upright, location removed".
std::string WhatWasDone(const PreparedPicture& picture, PreparingMode mode);

} // namespace vantor
