#pragma once
// A small framed panel filled with one colour that reports clicks: the colour swatches of the
// style wizard.

#include "styles/StyleList.h"

#include <QFrame>

namespace vantor {

QColor ToQColor(TColor colour);
TColor FromQColor(const QColor& colour);

class ColourPanel : public QFrame {
    Q_OBJECT
public:
    explicit ColourPanel(QWidget* parent = nullptr);
    void setColour(TColor colour);
    TColor colour() const { return colour_; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TColor colour_ = 0;
};

} // namespace vantor
