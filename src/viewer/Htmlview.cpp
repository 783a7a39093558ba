/*
 * A scrolling widget that shows HTML pages: it opens files, lays them out for the viewport width,
 * paints through PaintPage, follows links with a history, and lets text be selected and copied.
 * Every new content goes through Load, which clears the selection, hands the old page's pictures
 * to the image cache and calls Relayout. Relayout rebuilds page_ only when the viewport width
 * differs from laidOutWidth_, so each setter first sets that to -1. BusyScope marks a load in
 * progress, and opening, showing and history moves do nothing while busy_ is set. Mouse handlers
 * add the scroll offsets to reach page coordinates.
 */
#include "viewer/Htmlview.h"

#include "viewer/HtmlPaths.h"
#include "viewer/HtmlsubsPaint.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>

#include <climits>

namespace vantor {
namespace {

constexpr int kVerticalStep = 16;
constexpr int kHorizontalStep = 15;

// The alpha byte is dropped to give the 0xRRGGBB form the layout settings use.
std::uint32_t ToRgb(const QColor& c) { return std::uint32_t(c.rgb() & 0xFFFFFF); }

// A link target naming another program's address ("http://...", "mailto:x"): not followed.
bool IsWebAddress(const QString& url)
{
    // Two or more characters must come before the colon, so a drive path such as "c:/x" is not
    // taken for an address while "http:" and "mailto:" are; "file:" is left to be followed.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(url.trimmed()).hasMatch() &&
           !url.trimmed().startsWith(QLatin1StringView("file:"), Qt::CaseInsensitive);
}

} // namespace

// Sets busy_ and emits OnProcessing(true) for as long as it lives; the destructor undoes both on
// every way out of the scope. The wait cursor is set only when a QApplication runs, since a plain
// core application has no cursor.
class THTMLViewer::BusyScope {
public:
    explicit BusyScope(THTMLViewer& viewer) : viewer_(viewer)
    {
        viewer_.busy_ = true;
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        emit viewer_.OnProcessing(true);
    }
    ~BusyScope()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
        viewer_.busy_ = false;
        emit viewer_.OnProcessing(false);
    }

private:
    THTMLViewer& viewer_;
};

// Default colours come from the palette's button colours. An empty document is parsed so document_
// and page_ are never null, and the final Relayout lays it out at the new size.
THTMLViewer::THTMLViewer(QWidget* parent)
    : QAbstractScrollArea(parent), measurer_(std::make_unique<QtTextMeasurer>())
{
    defBackground_ = palette().color(QPalette::Button);
    defFontColor_ = palette().color(QPalette::ButtonText);
    settings_.defBackground = ToRgb(defBackground_);
    settings_.defFontColor = ToRgb(defFontColor_);
    settings_.defHotSpotColor = ToRgb(defHotSpotColor_);
    document_ = std::make_unique<HtmlDocument>(ParseHtml(QString()));
    page_ = std::make_unique<LaidOutPage>();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(kVerticalStep);
    horizontalScrollBar()->setSingleStep(kHorizontalStep);
    SetBorderStyle(bsSingle);
    SetScrollBars(ssBoth);
    resize(150, 150);
    Relayout();
}

THTMLViewer::~THTMLViewer() = default;

// Returns the parse error, "Can't locate file: " plus the name, or an empty string, which is also
// what a busy viewer returns. The anchor is split off at the first "#".
QString THTMLViewer::OpenDocument(const QString& fileName)
{
    if (busy_) return {};
    QString file = fileName;
    QString anchor;
    if (qsizetype hash = file.indexOf(u'#'); hash >= 0) {
        anchor = file.mid(hash + 1);
        file = file.left(hash);
    }
    QFileInfo info(file);
    QFile in(file);
    if (file.isEmpty() || !info.isFile() || !in.open(QIODevice::ReadOnly))
        return kCantLocateFile + file;
    BusyScope busy(*this);
    const QString full = info.absoluteFilePath();
    // Compared before currentFile_ changes: reloading the same file keeps the scroll position
    // unless the anchor is found.
    const bool sameFile = full == currentFile_;
    const int oldScroll = verticalScrollBar()->value();
    const QByteArray bytes = in.readAll();
    // Loaded before the anchor jump, which reads the anchors of the new layout.
    Load(ParseHtmlBytes(bytes), info.absolutePath());
    openedFolder_ = info.absolutePath();
    currentFile_ = full;
    if (!anchor.isEmpty()) {
        if (!JumpToAnchor(anchor)) verticalScrollBar()->setValue(sameFile ? oldScroll : 0);
    } else {
        verticalScrollBar()->setValue(sameFile ? oldScroll : 0);
    }
    if (!sameFile) horizontalScrollBar()->setValue(0);
    return document_->error;
}

// The lines become one document with "\n"; relative pictures resolve in the last opened folder.
// currentFile_ is cleared so a link to the earlier file opens it again.
QString THTMLViewer::ShowLines(const QStringList& lines)
{
    if (busy_) return {};
    BusyScope busy(*this);
    Load(ParseHtml(lines.join(u'\n')), openedFolder_);
    currentFile_.clear();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    return document_->error;
}

// Shows a picture by wrapping its absolute path in a one-image page; escaping keeps a quote or "&"
// in the name from breaking the SRC attribute.
void THTMLViewer::ShowImageFile(const QString& fileName)
{
    if (busy_) return;
    BusyScope busy(*this);
    QFileInfo info(fileName);
    QString escaped = info.absoluteFilePath().toHtmlEscaped();
    Load(ParseHtml(QStringLiteral("<HTML><BODY><IMG SRC=\"") + escaped + QStringLiteral("\"></BODY></HTML>")), info.absolutePath());
    currentFile_ = info.absoluteFilePath();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

// BeginPage runs before the old document is replaced so the old page's pictures stay available to
// the new one; laidOutWidth_ = -1 makes Relayout lay out even at an unchanged width.
void THTMLViewer::Load(HtmlDocument document, const QString& baseFolder)
{
    selection_ = {};
    selecting_ = false;
    images_.BeginPage();
    document_ = std::make_unique<HtmlDocument>(std::move(document));
    baseFolder_ = baseFolder;
    laidOutWidth_ = -1;
    Relayout();
}

bool THTMLViewer::JumpToAnchor(const QString& name)
{
    // Anchors are looked up trimmed and upper-cased; the stored value is a vertical scroll
    // position.
    auto it = page_->anchors.find(name.trimmed().toUpper());
    if (it == page_->anchors.end()) return false;
    verticalScrollBar()->setValue(it->second);
    return true;
}

// Takes effect only on an 8-bit primary screen. The cache is cleared because pictures decoded in
// the other mode must be decoded again.
void THTMLViewer::SetPaletteMode(bool on)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->depth() != 8) return;
    if (paletteMode_ == on) return;
    paletteMode_ = on;
    images_.SetPaletteMode(on);
    images_.Clear();
    laidOutWidth_ = -1;
    Relayout();
}

void THTMLViewer::SetImageDecoder(ImageDecoder decoder) { images_.SetDecoder(std::move(decoder)); }

// inLayout_ stops re-entry, as changing scroll ranges can resize the viewport and call back here.
// Each round lays out at the current width; scroll bars that appear or vanish change it, and at
// most three rounds run before the loop stops.
void THTMLViewer::Relayout()
{
    if (inLayout_) return;
    inLayout_ = true;
    // The scroll bars that appear or go change the client width; settle in a few rounds.
    for (int round = 0; round < 3; ++round) {
        const int width = viewport()->width();
        if (width == laidOutWidth_) break;
        LayoutRequest request;
        request.document = document_.get();
        request.width = width;
        request.settings = settings_;
        request.measurer = measurer_.get();
        request.images = &images_;
        request.baseFolder = baseFolder_;
        page_ = std::make_unique<LaidOutPage>(LayoutDocument(request));
        laidOutWidth_ = width;
        selection_ = {};  // it named items of the old layout
        UpdateScrollRanges();
    }
    inLayout_ = false;
    viewport()->update();
}

// A range runs from 0 to what the page exceeds the viewport by, 0 when it fits; one page step is
// one viewport.
void THTMLViewer::UpdateScrollRanges()
{
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    v->setPageStep(std::max(1, viewport()->height()));
    h->setPageStep(std::max(1, viewport()->width()));
    v->setRange(0, std::max(0, page_->height - viewport()->height()));
    h->setRange(0, std::max(0, page_->width - viewport()->width()));
}

void THTMLViewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Only a width change needs a new layout; a height change just resets the ranges.
    if (viewport()->width() != laidOutWidth_) Relayout();
    else UpdateScrollRanges();
}

// paintEvent reads the scroll values itself, so a repaint is all that is needed.
void THTMLViewer::scrollContentsBy(int, int) { viewport()->update(); }

void THTMLViewer::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // After translating by the negative offset, page coordinates land in the viewport; the dirty
    // rect is moved the same way to give the visible part of the page.
    painter.translate(-offset);
    const QRect visible = event->rect().translated(offset);
    PaintPage(painter, *page_, visible, [this](const QString& path) { return images_.Find(path); },
              selection_.empty() ? nullptr : &selection_);
}

// The last matching item in the band wins, the one painted on top; -1 means no link.
int THTMLViewer::LinkAt(const QPoint& pos) const
{
    const QPoint p = pos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    int found = -1;
    for (int index : page_->ItemsInBand(p.y(), p.y() + 1)) {
        const DisplayItem& item = page_->items[std::size_t(index)];
        if (item.link >= 0 && item.rect.contains(p)) found = item.link;
    }
    return found;
}

// Among the text items in the row under the point, picks the one horizontally nearest, distance 0
// when the point lies inside; CharacterAt then finds the boundary within it.
bool THTMLViewer::TextPositionAt(const QPoint& pos, int& item, int& character) const
{
    const QPoint p = pos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    int best = -1, bestDistance = INT_MAX;
    for (int index : page_->ItemsInBand(p.y(), p.y() + 1)) {
        const DisplayItem& it = page_->items[std::size_t(index)];
        if (it.kind != ItemKind::Text) continue;
        int d = p.x() < it.rect.left() ? it.rect.left() - p.x() : p.x() > it.rect.right() ? p.x() - it.rect.right() : 0;
        if (d < bestDistance) { best = index; bestDistance = d; }
    }
    if (best < 0) return false;
    const DisplayItem& it = page_->items[std::size_t(best)];
    item = best;
    character = CharacterAt(it, MakeQFont(page_->fonts[std::size_t(it.font)]), p.x());
    return true;
}

QString THTMLViewer::SelectedText() const
{
    return selection_.empty() ? QString() : vantor::SelectedText(*page_, selection_);
}

void THTMLViewer::CopyToClipboard() const
{
    const QString text = SelectedText();
    if (!text.isEmpty() && QGuiApplication::clipboard()) QGuiApplication::clipboard()->setText(text);
}

void THTMLViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) { CopyToClipboard(); return; }
    QAbstractScrollArea::keyPressEvent(event);
}

// A left-button drag moves the selection's end. The cursor and the OnHotSpotCovered signal change
// only when the link under the mouse changes.
void THTMLViewer::mouseMoveEvent(QMouseEvent* event)
{
    if (selecting_ && (event->buttons() & Qt::LeftButton)) {
        int item = 0, character = 0;
        if (TextPositionAt(event->position().toPoint(), item, character)) {
            selection_.endItem = item;
            selection_.endChar = character;
            viewport()->update();
        }
    }
    const int link = LinkAt(event->position().toPoint());
    if (link != coveredLink_) {
        coveredLink_ = link;
        viewport()->setCursor(link >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        emit OnHotSpotCovered(link >= 0 ? page_->links[std::size_t(link)] : QString());
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

// A left press clears any selection and, unless selection is off or a link was hit, starts one
// collapsed at the pressed character, which counts as empty until a drag moves its end.
void THTMLViewer::mousePressEvent(QMouseEvent* event)
{
    pressedLink_ = event->button() == Qt::LeftButton ? LinkAt(event->position().toPoint()) : -1;
    if (event->button() == Qt::LeftButton) {
        const bool had = !selection_.empty();
        selection_ = {};
        int item = 0, character = 0;
        if (!noSelect_ && pressedLink_ < 0 && TextPositionAt(event->position().toPoint(), item, character)) {
            selection_ = {item, character, item, character};
            selecting_ = true;
        }
        if (had) viewport()->update();
    }
    QAbstractScrollArea::mousePressEvent(event);
}

// A click is a left press and release on the same link. The base handler runs before HotSpotClick,
// which may load another page.
void THTMLViewer::mouseReleaseEvent(QMouseEvent* event)
{
    const int link = event->button() == Qt::LeftButton ? LinkAt(event->position().toPoint()) : -1;
    const int pressed = pressedLink_;
    pressedLink_ = -1;
    if (event->button() == Qt::LeftButton) selecting_ = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
    if (link >= 0 && link == pressed) HotSpotClick(page_->links[std::size_t(link)]);
}

// OnHotSpotClick goes first, and a receiver can set `handled` to take the click over. Otherwise
// "#name" jumps within the page, web addresses are ignored, HTML files open with history kept,
// pictures are shown and other targets do nothing.
void THTMLViewer::HotSpotClick(const QString& url)
{
    bool handled = false;
    emit OnHotSpotClick(url, handled);
    if (handled) return;
    const QString target = url.trimmed();
    if (target.startsWith(u'#')) { JumpToAnchor(target.mid(1)); return; }
    if (IsWebAddress(target)) return;
    QString file = target;
    QString anchor;
    if (qsizetype hash = file.indexOf(u'#'); hash >= 0) {
        anchor = file.mid(hash + 1);
        file = file.left(hash);
    }
    const QString path = ResolveHtmlPath(file, baseFolder_);
    if (IsHtmlDocumentFile(path)) {
        // A link to the page already on show only jumps to its anchor, and leaves the history
        // alone.
        if (QFileInfo(path).absoluteFilePath() == currentFile_) {
            if (!anchor.isEmpty()) JumpToAnchor(anchor);
            return;
        }
        const QString from = currentFile_;
        // Recorded when the open reports no error, or when the file did change despite a parse
        // error. The first move also records the page left behind, so Back has somewhere to return
        // to.
        if (OpenDocument(anchor.isEmpty() ? path : path + u'#' + anchor).isEmpty() || currentFile_ != from) {
            if (historyMaxCount_ > 0 && history_.empty() && !from.isEmpty()) RecordHistory(from);
            RecordHistory(currentFile_);
        }
    } else if (IsViewerImageFile(path)) {
        ShowImageFile(path);
    }
}

// The oldest entries go first; historyIndex_ is kept inside the list, -1 when it is empty.
void THTMLViewer::SetHistoryMaxCount(int count)
{
    historyMaxCount_ = std::max(0, count);
    while (int(history_.size()) > historyMaxCount_) history_.erase(history_.begin());
    historyIndex_ = std::min(historyIndex_, int(history_.size()) - 1);
}

// Entries after the current one are dropped before the new one is added: [a,b,c] at index 1
// recording d gives [a,b,d] at index 2; with a limit of 2 it becomes [b,d] at index 1.
void THTMLViewer::RecordHistory(const QString& file)
{
    if (historyMaxCount_ <= 0) return;
    history_.resize(std::size_t(historyIndex_ + 1));
    history_.push_back(file);
    while (int(history_.size()) > historyMaxCount_) history_.erase(history_.begin());
    historyIndex_ = int(history_.size()) - 1;
    emit OnHistoryChange();
}

// The index moves before opening; the open's error is not checked, and OnHistoryChange is emitted
// either way.
bool THTMLViewer::GoBack()
{
    if (historyIndex_ <= 0 || busy_) return false;
    --historyIndex_;
    OpenDocument(history_[std::size_t(historyIndex_)]);
    emit OnHistoryChange();
    return true;
}

bool THTMLViewer::GoForward()
{
    if (historyIndex_ + 1 >= int(history_.size()) || busy_) return false;
    ++historyIndex_;
    OpenDocument(history_[std::size_t(historyIndex_)]);
    emit OnHistoryChange();
    return true;
}

void THTMLViewer::SetDefBackground(const QColor& c)
{
    defBackground_ = c;
    settings_.defBackground = ToRgb(c);
    laidOutWidth_ = -1;
    Relayout();
}

void THTMLViewer::SetDefFontName(const QString& name)
{
    settings_.defFontName = name;
    laidOutWidth_ = -1;
    Relayout();
}

void THTMLViewer::SetDefPreFontName(const QString& name)
{
    settings_.defPreFontName = name;
    laidOutWidth_ = -1;
    Relayout();
}

void THTMLViewer::SetDefFontSize(int points)
{
    // Clamped to 1 through 200 points.
    settings_.defFontSize = std::clamp(points, 1, 200);
    laidOutWidth_ = -1;
    Relayout();
}

void THTMLViewer::SetDefFontColor(const QColor& c)
{
    defFontColor_ = c;
    settings_.defFontColor = ToRgb(c);
    laidOutWidth_ = -1;
    Relayout();
}

void THTMLViewer::SetDefHotSpotColor(const QColor& c)
{
    defHotSpotColor_ = c;
    settings_.defHotSpotColor = ToRgb(c);
    laidOutWidth_ = -1;
    Relayout();
}

void THTMLViewer::SetViewImages(bool on)
{
    settings_.viewImages = on;
    laidOutWidth_ = -1;
    Relayout();
}

// Relayout follows because bars turned on or off change the viewport width.
void THTMLViewer::SetScrollBars(TScrollStyle style)
{
    scrollBars_ = style;
    const bool vertical = style == ssVertical || style == ssBoth;
    const bool horizontal = style == ssHorizontal || style == ssBoth;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    Relayout();
}

// The frame's width changes the viewport's size, hence the relayout.
void THTMLViewer::SetBorderStyle(TBorderStyle style)
{
    borderStyle_ = style;
    if (style == bsSingle) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    Relayout();
}

} // namespace vantor
