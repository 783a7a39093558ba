#pragma once
// The Build screen's canvas as widgets: the toolbox panel pnlToolBox with its pictures, the page
// column's rows, the shredder, the scroll bar ScrollBar1, the blinking hint and the canvas timers.
// Mouse events of the toolbox panel go to BuildCanvasRules; afterwards the widgets are set to
// show what the rules hold. The canvas follows the document: a cleared page empties the column,
// and the blocks of a page read from a file take their rows.

#include "model/BuildCanvasRules.h"

#include <QObject>
#include <QPoint>
#include <QRect>

#include <array>
#include <functional>
#include <vector>

class QFrame;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QScrollBar;
class QTimer;
class QWidget;

namespace vantor {

class Document;

class BuildCanvas : public QObject, private CanvasHost {
    Q_OBJECT
public:
    // The components come from the main form: the toolbox panel with its pictures, the scroll
    // bar, the hint label and the memo that names the shredder's frames.
    // Whoever makes the canvas owns it and frees it before those widgets go.
    // The rules work on the document's page and record into its history.
    BuildCanvas(Document& document, QWidget* pnlToolBox, QScrollBar* scrollBar, QLabel* hint,
                QPlainTextEdit* memBuzzsaw);
    ~BuildCanvas() override;

    BuildCanvasRules& Rules() { return rules_; }
    // Shows the rules' state: positions, pictures, scroll bar, timers and cursor.
    void Sync();
    // Runs a rules operation and shows the result.
    void Run(const std::function<void(BuildCanvasRules&)>& operation);

    // The toolbox picture of a kind and the row images (for tests and screenshots).
    QLabel* ToolPicture(int kind) const { return tools_[kind]; }
    QLabel* RowPicture(int row) const { return rows_[row]; }
    QTimer* Timer(const char* name) const;

    // The places the keyboard works in: the page column and the toolbox. Each takes the focus
    // with Tab or a click on one of its pictures, and shows it with a solid frame round the
    // chosen kind or the selected block; their accessible names say what is chosen.
    QFrame* PageKeys() const { return pageKeys_; }
    QFrame* ToolKeys() const { return toolKeys_; }
    void FocusPageColumn();


signals:
    // "What's This?" asked for a help context at a screen position.
    void whatsThisRequested(int context, QPoint globalPos);
    // Enter in the page column: the focus goes into the selected block's panel.
    void enterPanelRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // CanvasHost: the canvas's sounds.
    void PlayWave(std::string_view name) override;
    void ShowReadBlocks();
    void SyncTimer(QTimer* timer, const CanvasTimer& state);
    void SetHandClosed(bool closed);
    QTimer* MakeTimer(const char* name, void (BuildCanvasRules::*tick)());
    void CreateKeyPlaces();
    bool PageKey(QKeyEvent* key);
    bool ToolKey(QKeyEvent* key);
    void SyncKeyPlaces();
    void ShowFocusMark(QFrame* mark, QRect entry);
    void FocusAfterClick();

    BuildCanvasRules rules_;
    Page& page_;
    QWidget* toolBox_;
    QScrollBar* scrollBar_;
    QLabel* hint_;
    QPlainTextEdit* memBuzzsaw_;
    QLabel* shredderBack_;
    QLabel* shredder_;
    std::array<QLabel*, BuildCanvasRules::kToolCount> tools_{};
    std::array<QLabel*, BuildCanvasRules::kVisibleRows> rows_{};
    QLabel* moving_;
    QFrame* pageKeys_ = nullptr;
    QFrame* toolKeys_ = nullptr;
    QFrame* toolFocus_ = nullptr; // round the kind chosen, while the toolbox has the focus
    QFrame* pageFocus_ = nullptr; // round the selected block, while the page column has it
    QFrame* dropMark_ = nullptr;  // the gap a dragged block will go into
    BuildCanvasRules::HitKind leftPressedOn_ = BuildCanvasRules::HitKind::None;
    int blocksAtPress_ = 0;
    QTimer* timAnim_;
    QTimer* timUp_;
    QTimer* timDown_;
    QTimer* timShredder_;
    QTimer* timInit_;
    bool handClosedShown_ = false;
    bool syncing_ = false;
};

} // namespace vantor
