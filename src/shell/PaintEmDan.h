#pragma once
// PaintEmDan: loading the main window's pictures and cursors at its creation.

#include <QStringList>
#include <vector>

class QWidget;

class QLabel;

namespace vantor {

// Draws the named bitmap into a picture control's own picture (made at the label's size, or grown
// to hold the bitmap, when it has none) with its top-left corner at (x, y), and shows the result.
void DrawResourceBitmap(QLabel* picture, const QString& name, int x, int y);

// A picture control of the main window (by object name) and the bitmap drawn into it at (0, 0);
// `proBitmap`, when set, is drawn instead while the professional editor is present.
struct PictureAssignment {
    const char* control;
    const char* bitmap;
    const char* proBitmap = nullptr;
};

const std::vector<PictureAssignment>& MainWindowPictures();

// Draws each listed bitmap into the window's QLabel of that name and registers the cursors
// "Cursor_Hand", "Hand_Open" and "Hand_Closed" as screen cursors 5, 12 and 13. Returns the
// names of listed controls that the window does not have (they are skipped).
QStringList PaintEmDan(QWidget* window, bool proEditorPresent);

} // namespace vantor
