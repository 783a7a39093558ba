#pragma once
// THTMLViewer: the program's HTML viewer control. It reads a page from a file or from lines of
// text, lays it out for its client width and paints the visible part; links to anchors, pages
// and pictures are followed inside the control.

#include "viewer/HtmlImageCache.h"
#include "viewer/HtmlsubsPaint.h"
#include "viewer/LayoutEngine.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QStringList>
#include <memory>

namespace vantor {

class THTMLViewer : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(QColor DefBackground READ DefBackground WRITE SetDefBackground)
    Q_PROPERTY(QString DefFontName READ DefFontName WRITE SetDefFontName)
    Q_PROPERTY(QString DefPreFontName READ DefPreFontName WRITE SetDefPreFontName)
    Q_PROPERTY(int DefFontSize READ DefFontSize WRITE SetDefFontSize)
    Q_PROPERTY(QColor DefFontColor READ DefFontColor WRITE SetDefFontColor)
    Q_PROPERTY(QColor DefHotSpotColor READ DefHotSpotColor WRITE SetDefHotSpotColor)
    Q_PROPERTY(int HistoryMaxCount READ HistoryMaxCount WRITE SetHistoryMaxCount)
    Q_PROPERTY(bool NoSelect READ NoSelect WRITE SetNoSelect)
    Q_PROPERTY(TScrollStyle ScrollBars READ ScrollBars WRITE SetScrollBars)
    Q_PROPERTY(TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool ViewImages READ ViewImages WRITE SetViewImages)
    Q_PROPERTY(int ImageCacheCount READ ImageCacheCount WRITE SetImageCacheCount)

public:
    enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
    Q_ENUM(TScrollStyle)
    enum TBorderStyle { bsNone, bsSingle };
    Q_ENUM(TBorderStyle)

    explicit THTMLViewer(QWidget* parent = nullptr);
    ~THTMLViewer() override;

    // Shows an HTML file; the name may end in "#" and an anchor. Returns the error text ("Can't
    // locate file: " + name, or the reader's error), empty on success. A missing file leaves the
    // previous page on show. Ignored (returns empty) while a load runs.
    QString OpenDocument(const QString& fileName);
    // Shows HTML given as lines; relative paths resolve against the folder of the document
    // opened last. Returns the reader's error text, empty on success.
    QString ShowLines(const QStringList& lines);
    // On an 8-bit display, reduces pictures to a shared 256-colour palette; elsewhere nothing.
    void SetPaletteMode(bool on);
    void ShowImageFile(const QString& fileName);
    bool JumpToAnchor(const QString& name);

    QString CurrentFile() const { return currentFile_; }  // empty after ShowLines
    QString DocumentTitle() const { return document_ ? document_->title : QString(); }
    bool Busy() const { return busy_; }
    const LaidOutPage& Page() const { return *page_; }
    // Decoder for pictures; the default is Qt's image reader.
    void SetImageDecoder(ImageDecoder decoder);

    // Text selected with the mouse (never any while NoSelect is on), and Ctrl+C's copy of it.
    QString SelectedText() const;
    void CopyToClipboard() const;

    // Documents reached through links, at most HistoryMaxCount of them (none by default).
    int HistoryCount() const { return int(history_.size()); }
    bool GoBack();
    bool GoForward();

    QColor DefBackground() const { return defBackground_; }
    void SetDefBackground(const QColor& c);
    QString DefFontName() const { return settings_.defFontName; }
    void SetDefFontName(const QString& name);
    QString DefPreFontName() const { return settings_.defPreFontName; }
    void SetDefPreFontName(const QString& name);
    int DefFontSize() const { return settings_.defFontSize; }
    void SetDefFontSize(int points);
    QColor DefFontColor() const { return defFontColor_; }
    void SetDefFontColor(const QColor& c);
    QColor DefHotSpotColor() const { return defHotSpotColor_; }
    void SetDefHotSpotColor(const QColor& c);
    int HistoryMaxCount() const { return historyMaxCount_; }
    void SetHistoryMaxCount(int count);
    bool NoSelect() const { return noSelect_; }
    void SetNoSelect(bool on) { noSelect_ = on; }
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle style);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);
    bool ViewImages() const { return settings_.viewImages; }
    void SetViewImages(bool on);
    int ImageCacheCount() const { return images_.capacity(); }
    void SetImageCacheCount(int count) { images_.SetCapacity(count); }

signals:
    // Raised before a link is followed; a receiver that handles the click itself sets `handled`
    // (the viewer then does nothing more).
    void OnHotSpotClick(const QString& url, bool& handled);
    void OnProcessing(bool busy);
    void OnHotSpotCovered(const QString& url);
    void OnHistoryChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class BusyScope;
    void Load(HtmlDocument document, const QString& baseFolder);
    void Relayout();
    void UpdateScrollRanges();
    int LinkAt(const QPoint& viewportPos) const;
    void HotSpotClick(const QString& url);
    bool TextPositionAt(const QPoint& viewportPos, int& item, int& character) const;
    void RecordHistory(const QString& file);

    LayoutSettings settings_;
    QColor defBackground_;
    QColor defFontColor_;
    QColor defHotSpotColor_ = QColor(0, 0, 255);
    int historyMaxCount_ = 0;
    bool noSelect_ = false;
    TScrollStyle scrollBars_ = ssBoth;
    TBorderStyle borderStyle_ = bsSingle;

    std::unique_ptr<HtmlDocument> document_;
    std::unique_ptr<LaidOutPage> page_;
    HtmlImageCache images_;
    std::unique_ptr<TextMeasurer> measurer_;
    QString currentFile_;
    QString baseFolder_;        // folder of the page on show: links resolve against it
    QString openedFolder_;      // folder of the document opened last by OpenDocument
    bool busy_ = false;
    bool inLayout_ = false;
    int laidOutWidth_ = -1;
    int pressedLink_ = -1;
    int coveredLink_ = -1;
    bool paletteMode_ = false;
    TextSelection selection_;
    bool selecting_ = false;
    std::vector<QString> history_;
    int historyIndex_ = -1;
};

} // namespace vantor
