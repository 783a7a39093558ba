#pragma once
// The detail panels of the Build screen: one per block kind plus the empty pnlBlank, all at the
// same place, one visible at a time. The selected block is the model and the controls show it:
// filling a panel stores nothing, and every edit by the user is stored into the selected block at
// once and marks the page changed. The panels follow the document's selection.

#include <QObject>
#include <QPoint>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace Ui {
class PanelPara;
class PanelLink;
class PanelImage;
class PanelHeading;
class PanelEmail;
class PanelLine;
class PanelBlank;
} // namespace Ui

namespace vantor {

class Document;
class Page;
class PageHistory;
struct TWebChunk;

class BlockPanels : public QObject {
    Q_OBJECT
public:
    // Builds the seven panels into the Build panel `pnlBuild`, at 338, 20, showing the
    // document's selected block and recording edits into its history. Whoever makes the panels
    // owns them and frees them before `pnlBuild` goes.
    BlockPanels(Document& document, QWidget* pnlBuild);
    ~BlockPanels() override;

    static constexpr int kPanelLeft = 338;
    static constexpr int kPanelTop = 20;

    // Hides every panel, puts the kind's alignment and return buttons up and shows the kind's
    // panel; pnlBlank for a code outside 0..5.
    void ShowPanel(int kind);
    // Shows the block at `index` of the page in its panel.
    void ShowBlockInPanel(int index);
    // The lists of heading sizes and line thicknesses, from the string table.
    void FillChoiceLists();

    // Set while an undo or redo shows the page anew: filling the panel then leaves the focus
    // alone, as it does while the page loads (LoadingPage). Typing in one field is one step of
    // the history until the focus leaves the field or another block is shown.
    bool NoFocus = false;

    // Puts the focus into the main field of the selected block's panel.
    void FocusSelectedBlock();

    // The line under the picture in the Image panel: what was done to the picture `fileName`
    // (as the file name box holds it) when it was placed. It shows while the box holds that name.
    void ShowPictureNote(const std::string& fileName, const std::string& note);

    // The panel of a kind (pnlBlank for any other code).
    QFrame* PanelOfKind(int kind) const;
    QFrame* pnlBlank() const { return panels_[6]; }


signals:
    // "What's This?" asked for a help context at a screen position.
    void whatsThisRequested(int context, QPoint globalPos);
    // Escape in a panel: the focus goes back to the page column.
    void backToPageRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where a control's text lives in the selected block; null for a block of another kind.
    using FieldAccess = std::string* (*)(TWebChunk&);
    struct TextBinding {
        QWidget* control;
        FieldAccess field;
    };
    struct AlignButtons {
        QToolButton* left;
        QToolButton* center;
        QToolButton* right;
        QToolButton* ret; // none for the Line panel
    };

    void BindText(QLineEdit* edit, FieldAccess field);
    void BindParagraph(QPlainTextEdit* memo);
    void BindChoice(QComboBox* list, FieldAccess field);
    void BindButtons(const AlignButtons& buttons);
    void BindWhatsThis(QWidget* panel);
    void StoreText(const TextBinding& binding);
    void AlignClick(const AlignButtons& buttons, QToolButton* clicked, int code);
    void ReturnClick(QToolButton* button);
    void chkImgDecorationClick(bool checked);
    void SelectChoice(QComboBox* list, const std::string& text);
    void FocusMainField(int kind);
    void SetAlignButtons(int kind, int align, bool ret);
    void NameControls();
    void WatchKeys(QWidget* control);

    Page& page_;
    PageHistory& history_;
    std::unique_ptr<Ui::PanelPara> para_;
    std::unique_ptr<Ui::PanelLink> link_;
    std::unique_ptr<Ui::PanelImage> image_;
    std::unique_ptr<Ui::PanelHeading> heading_;
    std::unique_ptr<Ui::PanelEmail> email_;
    std::unique_ptr<Ui::PanelLine> line_;
    std::unique_ptr<Ui::PanelBlank> blank_;
    std::array<QFrame*, 7> panels_{};          // by kind; 6 is pnlBlank
    std::array<AlignButtons, 5> buttons_{};    // Para, Link, Image, Heading, Email
    std::vector<TextBinding> bindings_;
    bool filling_ = false;
    std::string noteFile_; // the picture the Image panel's note is about
    std::string note_;
};

} // namespace vantor
