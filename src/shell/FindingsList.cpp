/*
 * Builds the page check's findings dialog from a FindingsRequest: an intro label, a scrolling
 * white panel with one row for each entry, and a button row with an optional Go on button and a
 * Close button. Every button goes through Choose, which stores the kind and the entry index in
 * choice_ and ends the dialog. Close rejects the dialog, while Go on and a row's action accept it.
 * The caller reads Choice() after exec returns.
 */
#include "shell/FindingsList.h"

#include "core/ProgramLook.h"
#include "core/TextCodec.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace vantor {

namespace {

// The minimum width of a finding's text. The dialog's starting width is this plus 200.
constexpr int kTextWidth = 390;

QStyle::StandardPixmap IconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error: return QStyle::SP_MessageBoxCritical;
    case MessageIcon::Warning: return QStyle::SP_MessageBoxWarning;
    // Any icon other than Error or Warning shows as information.
    default: return QStyle::SP_MessageBoxInformation;
    }
}

// Dark enough to read on the window's silver and on white.
QString LevelColour(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error: return QStringLiteral("#A00000");
    case MessageIcon::Warning: return QStringLiteral("#7A4A00");
    // Used for every level other than Error and Warning.
    default: return QStringLiteral("#303030");
    }
}

} // namespace

FindingsList::FindingsList(const FindingsRequest& request, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFindings"));
    setWindowTitle(ToDisplayText(request.Caption));
    setFont(ProgramFont());
    setPalette(SilverPalette(palette()));
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(ToDisplayText(request.Intro), this);
    intro->setObjectName(QStringLiteral("lblFindingsIntro"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* rows = new QWidget;
    rows->setObjectName(QStringLiteral("pnlFindings"));
    auto* rowLayout = new QVBoxLayout(rows);
    rowLayout->setContentsMargins(6, 6, 6, 6);
    rowLayout->setSpacing(8);
    // The index names the row's widgets, counted from 1, and tells Choose which finding's action
    // was pressed.
    for (int i = 0; i < static_cast<int>(request.Entries.size()); ++i)
        rowLayout->addWidget(MakeRow(request.Entries[static_cast<std::size_t>(i)], i));
    // The stretch keeps a few rows at the top instead of spreading them out.
    rowLayout->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("lstFindings"));
    scroll->setWidget(rows);
    scroll->setWidgetResizable(true);
    // With the widget resizable and no horizontal bar, long text wraps at the viewport width.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    rows->setAutoFillBackground(true);
    QPalette white = rows->palette();
    white.setColor(QPalette::Window, Qt::white);
    rows->setPalette(white);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // An empty GoOn text leaves that button out. Close is always added.
    if (!request.GoOn.empty()) {
        auto* goOn = new QPushButton(ToDisplayText(request.GoOn), this);
        goOn->setObjectName(QStringLiteral("butGoOn"));
        connect(goOn, &QPushButton::clicked, this, [this] { Choose(FindingsChoice::Kind::GoOn); });
        buttons->addWidget(goOn);
    }
    auto* close = new QPushButton(ToDisplayText(request.Close), this);
    close->setObjectName(QStringLiteral("butClose"));
    connect(close, &QPushButton::clicked, this, [this] { Choose(FindingsChoice::Kind::Close); });
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The keyboard starts on the first finding that can be acted on, else on the close button.
    if (auto* act = rows->findChild<QPushButton*>())
        act->setFocus();
    else
        close->setFocus();

    // Tall enough for a few findings; more scroll.
    const int shown = std::min<int>(static_cast<int>(request.Entries.size()), 4);
    // The height counts at most four entries. For example, 2 entries give 590 by 270, and 10
    // entries give 590 by 390.
    resize(kTextWidth + 200, 150 + shown * 60);
}

QWidget* FindingsList::MakeRow(const FindingsEntry& entry, int index)
{
    auto* row = new QWidget;
    // Index 0 gives rowFinding1.
    row->setObjectName(QStringLiteral("rowFinding%1").arg(index + 1));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* icon = new QLabel(row);
    icon->setPixmap(QApplication::style()->standardIcon(IconOf(entry.Icon)).pixmap(20, 20));
    icon->setAlignment(Qt::AlignTop);
    layout->addWidget(icon);

    const QString level = ToDisplayText(entry.Level);
    const QString text = ToDisplayText(entry.Text);
    // The level and the text are escaped, so markup inside a finding shows as plain characters.
    auto* label = new QLabel(QStringLiteral("<b style=\"color:%1\">%2:</b> %3")
                                 .arg(LevelColour(entry.Icon), level.toHtmlEscaped(), text.toHtmlEscaped()),
                             row);
    label->setObjectName(QStringLiteral("lblFinding%1").arg(index + 1));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setMinimumWidth(kTextWidth);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Screen readers get the plain text, without the bold markup.
    label->setAccessibleName(level + QStringLiteral(": ") + text);
    layout->addWidget(label, 1);

    if (!entry.Action.empty()) {
        auto* act = new QPushButton(ToDisplayText(entry.Action), row);
        act->setObjectName(QStringLiteral("butFinding%1").arg(index + 1));
        act->setAccessibleDescription(level + QStringLiteral(": ") + text);
        // Captures the index, so the choice names this finding.
        connect(act, &QPushButton::clicked, this, [this, index] { Choose(FindingsChoice::Kind::Act, index); });
        layout->addWidget(act, 0, Qt::AlignTop);
    }
    return row;
}

void FindingsList::Choose(FindingsChoice::Kind kind, int entry)
{
    // Escape rejects the dialog without coming here, which leaves choice_ as it was.
    choice_ = {kind, entry};
    if (kind == FindingsChoice::Kind::Close)
        reject();
    else
        accept();
}

} // namespace vantor
