#pragma once
// The picture makers of the resource generator. Each returns named pictures at the sizes the
// program's screens lay them out at.

#include <QImage>
#include <QString>
#include <vector>

namespace resgen {

struct NamedPicture {
    QString name;
    QImage image;
};
using PictureList = std::vector<NamedPicture>;

// The mascot's sprite is drawn with its top at this row of the toolbar; the highlight pictures
// show the mascot standing at the same place, so the walk ends without a jump.
inline constexpr int kMascotTop = 3;
inline constexpr int kMascotSlots[5] = {24, 156, 284, 408, 532};

PictureList ToolbarPictures();  // Toolbar, PX4Toolbar, Toolbutt1-5, PX4Toolbutt3-5, mascot sprites
PictureList BlockPictures();    // the kinds' bricks (normal, highlighted), title bars, canvas, shredder
PictureList WebPictures();      // the Send screen's web, arrows, pages and animation frames
PictureList FramePictures();    // logo, preview mascot, splash, greeting, joy, view toggle, glyphs
PictureList ProgressFrames();   // frames of the upload progress animation
PictureList WizardPictures();   // the side pictures of the style wizard and the server wizard
PictureList SplashPictures();   // the program's icon, given to the application by the splash

// The logo button that pages link to, 88 x 31.
QImage LogoButton();

} // namespace resgen
