/*
 * Keeps the Build screen's widgets in step with BuildCanvasRules, which holds all of the canvas's
 * state. Mouse events on the toolbox panel, keys in the two keyboard places, timer ticks and
 * scroll bar moves each go through Run: Run calls one rules operation and then Sync. Sync moves
 * and repaints the tool pictures, rows, dragged picture, drop mark, shredder, scroll bar, hint,
 * timers and cursor to match the rules. The syncing_ flag stops Sync's own scroll bar updates from
 * feeding back into the rules. The two focus places and their rings are set again at the end of
 * every Sync and after every key they take.
 */
#include "model/BuildCanvas.h"

#include "model/Document.h"
#include "model/Page.h"
#include "model/PageHistory.h"
#include "model/WebBlocks.h"
#include "core/Pictures.h"
#include "core/PlayWave.h"
#include "core/TextCodec.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <utility>

namespace vantor {

namespace {

// Indexed by block kind code, so the order must follow the kind codes 0..5; a highlighted row adds
// "_H" to the name, e.g. kind 2 highlighted gives "Image_H".
const char* const kNormalBitmaps[] = {"Para", "Link", "Image", "Heading", "Email", "Line"};
constexpr qreal kDraggedOpacity = 0.7;

// Gives an empty name for an index the page does not hold or a kind outside the table, rather than
// reading past kNormalBitmaps.
QString BlockBitmap(const Page& page, int pageIndex, bool highlighted)
{
    if (!page.IsValidIndex(pageIndex))
        return {};
    const int kind = page.Block(pageIndex).BlockType();
    if (kind < 0 || kind >= kBlockKindCount)
        return {};
    const QString name = QString::fromLatin1(kNormalBitmaps[kind]);
    return highlighted ? name + "_H" : name;
}

void ShowBitmap(QLabel* label, const QString& name)
{
    // Pictures are cached by name; putting the same one again costs nothing.
    if (label->property("bitmap").toString() == name)
        return;
    // The name is stored before the pixmap so the next call compares against what this label now
    // shows.
    label->setProperty("bitmap", name);
    label->setPixmap(ResourceBitmap(name));
}

bool IsEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Middle and extra buttons all become Other, so the rules only tell left from right.
CanvasButton ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return CanvasButton::Left;
    case Qt::RightButton:
        return CanvasButton::Right;
    default:
        return CanvasButton::Other;
    }
}

} // namespace

// rules_ is built first because it is declared first; it takes the page and this object as its
// CanvasHost for sounds. The shredder labels are looked up by name and may be null, which Sync
// checks.
BuildCanvas::BuildCanvas(Document& document, QWidget* pnlToolBox, QScrollBar* scrollBar, QLabel* hint,
                         QPlainTextEdit* memBuzzsaw)
    : QObject(),
      rules_(document.ThePage(), *this),
      page_(document.ThePage()),
      toolBox_(pnlToolBox),
      scrollBar_(scrollBar),
      hint_(hint),
      memBuzzsaw_(memBuzzsaw),
      shredderBack_(pnlToolBox->findChild<QLabel*>("imgShredderBack")),
      shredder_(pnlToolBox->findChild<QLabel*>("imgShredder"))
{
    // A tool picture missing from the panel leaves a null entry; Sync and SyncKeyPlaces skip null
    // entries.
    for (int i = 0; i < BuildCanvasRules::kToolCount; ++i)
        tools_[i] = pnlToolBox->findChild<QLabel*>(QString::fromLatin1(BuildCanvasRules::kToolNames[i].data(),
                                                                       BuildCanvasRules::kToolNames[i].size()));
    // The row labels sit at fixed places and stay hidden until Sync gives them a block slot.
    for (int r = 0; r < BuildCanvasRules::kVisibleRows; ++r) {
        rows_[r] = new QLabel(pnlToolBox);
        rows_[r]->setObjectName(QStringLiteral("BlockSlot%1").arg(r));
        rows_[r]->setGeometry(BuildCanvasRules::kPageLeft, BuildCanvasRules::RowTop(r),
                              BuildCanvasRules::kBlockWidth, BuildCanvasRules::kBlockHeight);
        rows_[r]->setProperty("tag", 11);
        rows_[r]->hide();
    }
    // One label serves every dragged block; Sync gives it the dragged block's picture and
    // position.
    moving_ = new QLabel(pnlToolBox);
    moving_->setObjectName("MovingBlock");
    moving_->resize(BuildCanvasRules::kBlockWidth, BuildCanvasRules::kBlockHeight);
    moving_->hide();
    // A dragged picture lets the rows and the insertion mark show through it.
    auto* seeThrough = new QGraphicsOpacityEffect(moving_);
    seeThrough->setOpacity(kDraggedOpacity);
    moving_->setGraphicsEffect(seeThrough);

    // The toolbox panel takes every mouse event; its pictures only show.
    for (QWidget* child : pnlToolBox->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Tracking lets moves with no button pressed reach the filter, which sets the open hand cursor
    // over tool pictures.
    pnlToolBox->setMouseTracking(true);
    pnlToolBox->installEventFilter(this);
    // The rows and moving_ exist before the loop above, so they pass mouse events on as well; the
    // places made here set that attribute themselves, since they come after the loop.
    CreateKeyPlaces();

    // The timers start stopped; SyncTimer starts, stops and times them as the rules' CanvasTimer
    // states say, and each tick goes through Run.
    timAnim_ = MakeTimer("timAnim", &BuildCanvasRules::TickAnim);
    timUp_ = MakeTimer("timUp", &BuildCanvasRules::TickUp);
    timDown_ = MakeTimer("timDown", &BuildCanvasRules::TickDown);
    timShredder_ = MakeTimer("timShredder", &BuildCanvasRules::TickShredder);
    timInit_ = MakeTimer("timInit", &BuildCanvasRules::TickInit);

    // Sync's setValue emits valueChanged as well; without the syncing_ test each Sync would call
    // ScrollBarMoved again and re-enter Sync.
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) {
        if (!syncing_)
            Run([value](BuildCanvasRules& rules) { rules.ScrollBarMoved(value); });
    });

    rules_.SetHistory(&document.History());
    connect(&document, &Document::pageCleared, this, [this] {
        Run([](BuildCanvasRules& rules) {
            rules.EmptyPageColumn();
            rules.HidePageScrollBar();
        });
    });
    connect(&document, &Document::blocksRead, this, &BuildCanvas::ShowReadBlocks);
    // Shows the rules' starting state before any event arrives.
    Sync();
}

// The blocks read from a file take their rows, as the reader appended them; the first is
// selected.
void BuildCanvas::ShowReadBlocks()
{
    // Rows are loaded in page order; an empty page loads none and highlights none.
    Run([this](BuildCanvasRules& rules) {
        for (int i = 0; i < page_.Count(); ++i)
            rules.LoadChunk(i);
        if (page_.Count() > 0)
            rules.HighLightBlock(0);
    });
}

void BuildCanvas::PlayWave(std::string_view name)
{
    vantor::PlayWave(ToDisplayText(name));
}

BuildCanvas::~BuildCanvas()
{
    // Gives back an override cursor that is still pushed, so the application does not keep the
    // closed hand after the canvas goes.
    SetHandClosed(false);
}

QTimer* BuildCanvas::MakeTimer(const char* name, void (BuildCanvasRules::*tick)())
{
    auto* timer = new QTimer(this);
    timer->setObjectName(name);
    // The object name lets Timer find the timer, and the tick runs through Run so its result shows
    // at once.
    connect(timer, &QTimer::timeout, this, [this, tick] { Run([tick](BuildCanvasRules& rules) { (rules.*tick)(); }); });
    return timer;
}

QTimer* BuildCanvas::Timer(const char* name) const
{
    // Null when no timer has that name.
    return findChild<QTimer*>(name);
}

void BuildCanvas::Run(const std::function<void(BuildCanvasRules&)>& operation)
{
    operation(rules_);
    Sync();
}

// ---- The keyboard ---------------------------------------------------------------------------

void BuildCanvas::CreateKeyPlaces()
{
    // The places show no frame of their own: the focus is shown on the chosen entry (below).
    auto makePlace = [&](const char* name, QRect area) {
        // StrongFocus lets Tab and clicks give the place the focus, while the mouse passes through
        // it to the toolbox panel's filter.
        auto* place = new QFrame(toolBox_);
        place->setObjectName(QString::fromLatin1(name));
        place->setGeometry(area);
        place->setFocusPolicy(Qt::StrongFocus);
        place->setAttribute(Qt::WA_TransparentForMouseEvents);
        place->setStyleSheet(QStringLiteral("QFrame { background: transparent; border: none; }"));
        place->installEventFilter(this);
        place->show();
        return place;
    };
    // The toolbox first, then the page column, in the order Tab reaches them.
    const int toolsBottom = BuildCanvasRules::kToolHomeTops.back() + BuildCanvasRules::kBlockHeight + 3;
    toolKeys_ = makePlace("fraToolKeys", QRect(0, 0, BuildCanvasRules::kBlockWidth + 2, toolsBottom));
    toolKeys_->setAccessibleDescription(
        QStringLiteral("Up and Down choose a kind of block; Enter puts one on the page below the selected block."));
    // The page column place starts 3 pixels left of the rows, is 6 pixels wider, and reaches 2
    // pixels below the last visible row.
    pageKeys_ = makePlace("fraPageKeys",
                          QRect(BuildCanvasRules::kPageLeft - 3, 0, BuildCanvasRules::kBlockWidth + 6,
                                BuildCanvasRules::RowTop(BuildCanvasRules::kVisibleRows) + 2));
    pageKeys_->setAccessibleDescription(
        QStringLiteral("Up and Down choose a block; Ctrl+Up and Ctrl+Down move it; Delete shreds it; "
                       "Enter edits it, Escape comes back here."));
    // The entry the keys act on, while its place has the focus: a solid ring, black outside and
    // white inside, that shows on every colour of brick and on the page column alike.
    auto makeMark = [&](const char* name, const QString& style) {
        auto* mark = new QFrame(toolBox_);
        mark->setObjectName(QString::fromLatin1(name));
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->setStyleSheet(style);
        mark->hide();
        return mark;
    };
    auto makeRing = [&](const char* name) {
        // The selector names the ring itself, so the dark border is not passed on to the inner
        // frame made below.
        QFrame* ring = makeMark(name, QStringLiteral("QFrame#%1 { background: transparent; border: 2px solid #101010;"
                                                     " border-radius: 6px; }").arg(QLatin1String(name)));
        auto* inner = new QFrame(ring);
        inner->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->setStyleSheet(QStringLiteral("QFrame { background: transparent; border: 2px solid white; border-radius: 4px; }"));
        return ring;
    };
    toolFocus_ = makeRing("fraToolFocus");
    pageFocus_ = makeRing("fraPageFocus");
    // Where a dragged block will land.
    dropMark_ = makeMark("fraDropMark", QStringLiteral("QFrame { background: #101010; border: 1px solid white; }"));
    SyncKeyPlaces();
}

void BuildCanvas::FocusPageColumn()
{
    pageKeys_->setFocus(Qt::OtherFocusReason);
}

// The keys go on where the mouse was: a block clicked, moved or shredded leaves them in the page
// column, a toolbox picture clicked in the toolbox with its kind chosen. A block dropped from
// the toolbox leaves them in its panel, where it is filled in.
void BuildCanvas::FocusAfterClick()
{
    // leftPressedOn_ is reset here, so a later release does not reuse an old press.
    const auto pressed = std::exchange(leftPressedOn_, BuildCanvasRules::HitKind::None);
    if (pressed == BuildCanvasRules::HitKind::Row)
        pageKeys_->setFocus(Qt::MouseFocusReason);
    else if (pressed == BuildCanvasRules::HitKind::Tool && page_.Count() == blocksAtPress_)
        toolKeys_->setFocus(Qt::MouseFocusReason);
    SyncKeyPlaces();
}

bool BuildCanvas::PageKey(QKeyEvent* key)
{
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int delta = key->key() == Qt::Key_Up ? -1 : 1;
        Run([&](BuildCanvasRules& rules) { ctrl ? rules.MoveByKey(delta) : rules.SelectByKey(delta); });
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        // Home and End step as far as the page is long, which is at least the distance from any
        // block to either end; with 5 blocks Home steps by -5 and End by 5.
        const int delta = key->key() == Qt::Key_Home ? -page_.Count() : page_.Count();
        Run([&](BuildCanvasRules& rules) { rules.SelectByKey(delta); });
        return true;
    }
    case Qt::Key_Delete:
        Run([](BuildCanvasRules& rules) { rules.ShredByKey(); });
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is taken even with no block selected, but then asks for no panel.
        if (page_.CurrentBlock())
            emit enterPanelRequested();
        return true;
    default:
        // Other keys are not taken, so Tab and shortcuts still work.
        return false;
    }
}

bool BuildCanvas::ToolKey(QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        Run([](BuildCanvasRules& rules) { rules.ChooseToolByKey(-1); });
        return true;
    case Qt::Key_Down:
    case Qt::Key_Right:
        Run([](BuildCanvasRules& rules) { rules.ChooseToolByKey(1); });
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only Enter: a space typed into the wrong place must not put blocks on the page.
        Run([](BuildCanvasRules& rules) { rules.InsertByKey(); });
        return true;
    default:
        return false;
    }
}

void BuildCanvas::SyncKeyPlaces()
{
    // Does nothing until CreateKeyPlaces has made the places.
    if (!pageKeys_)
        return;
    const int selected = page_.SelectedIndex();
    // With 5 blocks and index 2 selected, an Image block reads "Image block 3 of 5, selected".
    const QString pageName =
        page_.IsValidIndex(selected)
            ? QStringLiteral("%1 block %2 of %3, selected")
                  .arg(QString::fromStdString(BlockKindName(page_.Block(selected).BlockType())))
                  .arg(selected + 1)
                  .arg(page_.Count())
            : (page_.Count() == 0 ? QStringLiteral("Page, no blocks")
                                  : QStringLiteral("Page, %1 blocks, none selected").arg(page_.Count()));
    // The name is set only when it changes, and a change is announced only while the place has the
    // focus, so screen readers are not told of every Sync.
    if (pageKeys_->accessibleName() != pageName) {
        pageKeys_->setAccessibleName(pageName);
        if (pageKeys_->hasFocus()) {
            QAccessibleEvent changed(pageKeys_, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&changed);
        }
    }
    const int tool = rules_.KeyTool();
    const QString toolName = QStringLiteral("Toolbox: %1").arg(QString::fromStdString(BlockKindName(tool)));
    if (toolKeys_->accessibleName() != toolName) {
        toolKeys_->setAccessibleName(toolName);
        if (toolKeys_->hasFocus()) {
            QAccessibleEvent changed(toolKeys_, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&changed);
        }
    }
    // Not while a picture is dragged: the ring stays with the entries in their places.
    const bool dragging = rules_.ToolDragging() || rules_.BlockMoving();
    // A null rectangle hides the ring: focus elsewhere, a drag under way, or no picture for the
    // chosen kind.
    ShowFocusMark(toolFocus_, toolKeys_->hasFocus() && !dragging && tools_[tool] ? tools_[tool]->geometry() : QRect());
    QRect selectedRow;
    if (pageKeys_->hasFocus() && !dragging) {
        // With no selected block, or one scrolled out of view, the ring goes round the whole page
        // column; a visible row with the selected index takes its place.
        selectedRow = pageKeys_->geometry();
        for (QLabel* row : rows_)
            if (row->isVisibleTo(toolBox_) && row->property("pageIndex").toInt() == selected)
                selectedRow = row->geometry();
    }
    ShowFocusMark(pageFocus_, selectedRow);
}

void BuildCanvas::ShowFocusMark(QFrame* mark, QRect entry)
{
    if (entry.isNull()) {
        mark->hide();
        return;
    }
    // The ring stands 3 pixels out from the entry, and the inner frame sits 2 pixels in, inside
    // the 2 pixel dark border.
    mark->setGeometry(entry.adjusted(-3, -3, 3, 3));
    if (auto* inner = mark->findChild<QFrame*>())
        inner->setGeometry(mark->rect().adjusted(2, 2, -2, -2));
    mark->show();
    mark->raise();
}

bool BuildCanvas::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pageKeys_ || watched == toolKeys_) {
        // The keys of the page column win over any shortcut of the window that uses them.
        if (event->type() == QEvent::ShortcutOverride && watched == pageKeys_) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Delete:
            case Qt::Key_Home:
            case Qt::Key_End:
                event->accept();
                return true;
            default:
                break;
            }
        }
        if (event->type() == QEvent::KeyPress) {
            auto* place = static_cast<QWidget*>(watched);
            const bool used = place == pageKeys_ ? PageKey(static_cast<QKeyEvent*>(event))
                                                 : ToolKey(static_cast<QKeyEvent*>(event));
            // Showing the chosen block in its panel must not take the focus from the keys,
            // unless the key was Enter in the page column.
            if (used && !place->hasFocus() && !(place == pageKeys_ && IsEnter(static_cast<QKeyEvent*>(event))))
                place->setFocus(Qt::OtherFocusReason);
            SyncKeyPlaces();
            return used;
        }
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            SyncKeyPlaces();
        return QObject::eventFilter(watched, event);
    }
    // Events of other watched objects go on unchanged.
    if (watched != toolBox_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        if (mouse->button() == Qt::LeftButton) {
            // The hit and the block count are taken before Press changes anything; FocusAfterClick
            // compares them after the release.
            leftPressedOn_ = rules_.HitTest({at.x(), at.y()}).kind;
            blocksAtPress_ = page_.Count();
        }
        Run([&](BuildCanvasRules& rules) { rules.Press({at.x(), at.y()}, ButtonOf(mouse->button())); });
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // A move with no button down only sets the cursor and changes no state.
        if (mouse->buttons() == Qt::NoButton) {
            const auto hit = rules_.HitTest({at.x(), at.y()});
            toolBox_->setCursor(hit.kind == BuildCanvasRules::HitKind::Tool ? ScreenCursor(crHandOpen)
                                                                            : QCursor(Qt::ArrowCursor));
            return true;
        }
        // Only a plain left drag counts as dragging; another button or a modifier is passed to
        // Move as false.
        const bool leftOnly = mouse->buttons() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier;
        Run([&](BuildCanvasRules& rules) { rules.Move({at.x(), at.y()}, leftOnly); });
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        int context = 0;
        // Release gives a help context number; zero means no help was asked for.
        Run([&](BuildCanvasRules& rules) { context = rules.Release({at.x(), at.y()}, ButtonOf(mouse->button())); });
        // Called after Run, so the block count already includes any block dropped by this release.
        if (mouse->button() == Qt::LeftButton)
            FocusAfterClick();
        if (context != 0)
            emit whatsThisRequested(context, toolBox_->mapToGlobal(at));
        return true;
    }
    case QEvent::Wheel:
        // The wheel over the page column scrolls it as the scroll bar does.
        if (scrollBar_->isEnabled() && scrollBar_->isVisible())
            QCoreApplication::sendEvent(scrollBar_, event);
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

void BuildCanvas::Sync()
{
    // syncing_ holds for the whole Sync, covering the setValue call below.
    syncing_ = true;
    for (int i = 0; i < BuildCanvasRules::kToolCount; ++i) {
        const auto& tool = rules_.Tools()[i];
        if (tools_[i])
            tools_[i]->move(tool.left, tool.top);
    }

    const auto& blockSlots = rules_.BlockSlots();
    for (int r = 0; r < BuildCanvasRules::kVisibleRows; ++r) {
        if (r < static_cast<int>(blockSlots.size())) {
            ShowBitmap(rows_[r], BlockBitmap(page_, blockSlots[r].pageIndex, blockSlots[r].highlighted));
            // SyncKeyPlaces finds the selected block's row through this pageIndex property.
            rows_[r]->setProperty("pageIndex", blockSlots[r].pageIndex);
            rows_[r]->show();
        } else {
            rows_[r]->hide();
        }
    }

    // The dragged picture above everything but the shredder.
    if (const auto* moving = rules_.Moving()) {
        ShowBitmap(moving_, BlockBitmap(page_, moving->pageIndex, false));
        moving_->move(moving->left, moving->top);
        moving_->show();
        moving_->raise();
    } else {
        moving_->hide();
    }
    // The dragged tool turns see-through only while ToolEntered holds.
    const int dragged = rules_.ToolEntered() ? rules_.DraggedTool() : -1;
    for (int i = 0; i < BuildCanvasRules::kToolCount; ++i) {
        // An effect is added or removed only when the picture's state must change, so a Sync that
        // changes nothing makes no new effect.
        if (!tools_[i] || (i == dragged) == (tools_[i]->graphicsEffect() != nullptr))
            continue;
        if (i == dragged) {
            auto* seeThrough = new QGraphicsOpacityEffect(tools_[i]);
            seeThrough->setOpacity(kDraggedOpacity);
            tools_[i]->setGraphicsEffect(seeThrough);
        } else {
            tools_[i]->setGraphicsEffect(nullptr);
        }
    }
    // A lifted tool is raised whether or not it has entered, so it moves above the other tool
    // pictures.
    if (const int lifted = rules_.DraggedTool(); lifted >= 0 && tools_[lifted])
        tools_[lifted]->raise();
    if (const int gap = rules_.InsertionGap(); gap >= 0) {
        // Across the page column and a little beyond, so that it shows beside the dragged block.
        dropMark_->setGeometry(BuildCanvasRules::kPageLeft - 6, BuildCanvasRules::GapMarkTop(gap),
                               BuildCanvasRules::kBlockWidth + 12, BuildCanvasRules::kGapMarkHeight);
        dropMark_->show();
        dropMark_->raise();
    } else {
        dropMark_->hide();
    }
    // The shredder's back and then the shredder are raised last among the pictures, so they stay
    // above the dragged block and the drop mark.
    if (shredderBack_)
        shredderBack_->raise();
    if (shredder_) {
        const int frame = rules_.ShredderFrame();
        if (frame >= 0 && memBuzzsaw_) {
            // The frame number picks a line of memBuzzsaw, and that line's text is used as the
            // picture name.
            const QString name = memBuzzsaw_->document()->findBlockByNumber(frame).text();
            ShowBitmap(shredder_, name);
            shredder_->show();
            shredder_->raise();
        } else {
            shredder_->hide();
        }
    }

    const auto& bar = rules_.ScrollBar();
    // The maximum is set before the value, so a new position beyond the old maximum is not cut
    // short.
    scrollBar_->setMaximum(bar.maximum);
    scrollBar_->setValue(bar.position);
    scrollBar_->setEnabled(bar.enabled);
    scrollBar_->setVisible(bar.visible);
    if (hint_)
        hint_->setVisible(rules_.HintShown());

    SyncTimer(timAnim_, rules_.timAnim);
    SyncTimer(timUp_, rules_.timUp);
    SyncTimer(timDown_, rules_.timDown);
    SyncTimer(timShredder_, rules_.timShredder);
    SyncTimer(timInit_, rules_.timInit);
    SetHandClosed(rules_.HandClosed());
    // Runs after the rows have their pageIndex, so the ring lands on the right row.
    SyncKeyPlaces();
    syncing_ = false;
}

void BuildCanvas::SyncTimer(QTimer* timer, const CanvasTimer& state)
{
    // The interval is only set when it differs, because setting it on a running QTimer restarts
    // its count and would delay the next tick.
    if (timer->interval() != state.interval)
        timer->setInterval(state.interval);
    if (state.enabled && !timer->isActive())
        timer->start();
    else if (!state.enabled && timer->isActive())
        timer->stop();
}

void BuildCanvas::SetHandClosed(bool closed)
{
    // Only a change pushes or pops the override cursor, so every push has exactly one matching
    // restore.
    if (closed == handClosedShown_)
        return;
    handClosedShown_ = closed;
    if (closed)
        QApplication::setOverrideCursor(ScreenCursor(crHandClosed));
    else
        QApplication::restoreOverrideCursor();
}

} // namespace vantor
