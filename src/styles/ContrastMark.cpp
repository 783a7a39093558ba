/*
 * Shows one colour's contrast as a label with a Fix button: the owner calls Show after each colour
 * change, passing the ratio and the proposed fix colour, and applies the fix when fixClicked
 * arrives. Show judges failing against kMinimumContrast and writes one explanation to the tooltips
 * and the accessible name.
 */
#include "styles/ContrastMark.h"

#include "core/Colours.h"
#include "styles/Contrast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace vantor {

ContrastMark::ContrastMark(const QString& what, QWidget* parent)
    : QWidget(parent), what_(what), ratio_(new QLabel(this)), fix_(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(ratio_);
    fix_->setText(QStringLiteral("Fix"));
    fix_->setAccessibleName(QStringLiteral("Fix ") + what_);
    fix_->setFocusPolicy(Qt::StrongFocus);
    // Hidden until Show reports a failing ratio.
    fix_->hide();
    layout->addWidget(fix_);
    // The stretch keeps the label and the button packed at the left.
    layout->addStretch(1);
    connect(fix_, &QToolButton::clicked, this, &ContrastMark::fixClicked);
}

void ContrastMark::Show(double ratio, TColor fix)
{
    failing_ = ratio < kMinimumContrast;
    const QString ratioText = QString::fromStdString(ContrastText(ratio));
    ratio_->setText(ratioText);
    // An empty style sheet returns a passing ratio to the default look.
    ratio_->setStyleSheet(failing_ ? QStringLiteral("color: #A00000; font-weight: bold;") : QString());
    const QString said = failing_ ? QStringLiteral("%1 on the background: contrast %2, below the 4.5:1 that text needs "
                                                   "to read well. Fix uses #%3, the nearest colour of the same hue "
                                                   "that does.")
                                        .arg(what_, ratioText, QString::fromStdString(ColourToHTML(fix)))
                                  : QStringLiteral("%1 on the background: contrast %2, reads well.").arg(what_, ratioText);
    // The same text goes on the widget, on the ratio label's accessible name and on the button, so
    // both hovering and a screen reader give the ratio and the fix.
    setToolTip(said);
    ratio_->setAccessibleName(said);
    fix_->setToolTip(said);
    fix_->setVisible(failing_);
}

} // namespace vantor
