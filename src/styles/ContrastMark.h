#pragma once
// The contrast of one text or link colour on the style's background, shown under its colour
// panel in the style wizard: the ratio, and for a colour below 4.5:1 the ratio in bold dark red
// with a "Fix" button that takes the nearest colour of the same hue that reads well.

#include "styles/StyleList.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace vantor {

class ContrastMark : public QWidget {
    Q_OBJECT
public:
    // `what` names the colour for the tooltip and screen readers ("Document Text").
    ContrastMark(const QString& what, QWidget* parent = nullptr);

    // Shows `ratio`; `fix` is the colour the Fix button would give (used when the ratio fails).
    void Show(double ratio, TColor fix);
    bool Failing() const { return failing_; }
    QLabel* Ratio() const { return ratio_; }
    QToolButton* FixButton() const { return fix_; }

signals:
    void fixClicked();

private:
    QString what_;
    QLabel* ratio_;
    QToolButton* fix_;
    bool failing_ = false;
};

} // namespace vantor
