/*
 * Builds one editing panel per block kind, plus a blank one, on pnlBuild, and keeps the selected
 * block's record and the panels' controls in step. Each text field, memo or list is bound to a
 * FieldAccess that finds its string in the current record. Its change signal reaches StoreText,
 * which writes the field, marks the page changed and hands history_ the record as it was. The
 * Document's blockSelected and pageCleared signals drive ShowBlockInPanel and ShowPanel, which
 * fill the controls with filling_ set so that their own change signals write nothing back. An
 * event filter on the panels and their controls handles clicks, Undo and Redo keys, Escape and
 * loss of focus.
 */
#include "model/BlockPanels.h"

#include "model/Document.h"
#include "model/Page.h"
#include "model/PageHistory.h"
#include "model/WebBlocks.h"
#include "core/StringTable.h"
#include "core/TextCodec.h"
#include "core/Strings.h"

#include "ui_pnlBlank.h"
#include "ui_pnlEmail.h"
#include "ui_pnlHeading.h"
#include "ui_pnlImage.h"
#include "ui_pnlLine.h"
#include "ui_pnlLink.h"
#include "ui_pnlPara.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QFontMetrics>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextOption>
#include <QToolButton>
#include <QVariant>

#include <variant>

namespace vantor {

namespace {

// The note under the picture is set smaller than the panel's texts, to fit on its line.
constexpr int kNotePixels = 10;

// The panels_ slot of the blank panel, which PanelOfKind returns for any kind outside 0 to
// kBlockKindCount - 1.
constexpr int kBlankPanel = 6;
// Inclusive ranges of string-table ids that FillChoiceLists loads: six heading sizes and six line
// thicknesses, in the order the lists show them.
constexpr int kHeadingSizeFirst = 23, kHeadingSizeLast = 28;
constexpr int kLineThickFirst = 17, kLineThickLast = 22;

// Gives the record type of a pointer to a std::string member, so FieldOfRecord<&TBlockLink::URL>
// knows to look for a TBlockLink. Only string members are specialised, so naming a member of
// another type does not compile.
template <class T> struct MemberOf;
template <class R> struct MemberOf<std::string R::*> {
    using Record = R;
};

// The text field `Member` of a block of its kind; null for a block of another kind.
template <auto Member>
std::string* FieldOfRecord(TWebChunk& chunk)
{
    using Record = typename MemberOf<decltype(Member)>::Record;
    Record* record = chunk.If<Record>();
    return record ? &(record->*Member) : nullptr;
}

// The requires-expression checks at compile time whether a record type has a member named Align. A
// record that has one yields its address; a record without one yields null, and AlignClick then
// changes nothing.
AlignCode* AlignOf(TWebChunk& chunk)
{
    return std::visit(
        [](auto& record) -> AlignCode* {
            if constexpr (requires { record.Align; })
                return &record.Align;
            else
                return nullptr;
        },
        chunk.Record);
}

// Works like AlignOf, but for the Return member; ReturnClick uses it.
bool* ReturnOf(TWebChunk& chunk)
{
    return std::visit(
        [](auto& record) -> bool* {
            if constexpr (requires { record.Return; })
                return &record.Return;
            else
                return nullptr;
        },
        chunk.Record);
}

// A text box lays a line out again and again while it looks for a place to break a word that
// is wider than the box; for a word of many thousand characters that takes minutes. Such a text
// is broken anywhere instead, which costs the same for every length and looks the same where
// the words are short.
constexpr qsizetype kLongestWordBrokenAtBoundaries = 1000;

// Counts the current run of characters that are neither spaces nor hyphens, and stops at the first
// run longer than the limit. A 1001-character address without spaces gives WrapAnywhere; a
// 1000-character one gives the word-boundary mode. The scan is linear in the text's length.
QTextOption::WrapMode WrapModeFor(const QString& text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() || c == u'-' ? 0 : run + 1;
        if (run > kLongestWordBrokenAtBoundaries) return QTextOption::WrapAnywhere;
    }
    return QTextOption::WrapAtWordBoundaryOrAnywhere;
}

// The memo shows lines ended by "\n"; the block keeps them ended by CR LF.
QString MemoText(const std::string& bytes)
{
    // Only CR LF pairs become line ends here; a lone CR is left in the text.
    return ToDisplayText(ReplaceAll(bytes, "\r\n", "\n"));
}

std::string BlockText(const QString& memoText)
{
    // Every line end the memo gives back is "\n", so each one becomes a single CR LF pair.
    return ReplaceAll(FromDisplayText(memoText), "\n", "\r\n");
}

// Glyphs of the alignment and return buttons: three lines placed left, centred or right, and a
// return arrow.
QIcon ButtonGlyph(int code)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 1));
    // Code 0 draws the return arrow: a stroke down at x 12, one left along y 10, and a two-stroke
    // head at x 3. An alignment code equal to 0 would therefore get the arrow too.
    if (code == 0) {
        painter.drawLine(12, 3, 12, 10);
        painter.drawLine(12, 10, 3, 10);
        painter.drawLine(3, 10, 6, 7);
        painter.drawLine(3, 10, 6, 13);
        return QIcon(pixmap);
    }
    // Four strokes of widths 12, 8, 12 and 6 are drawn at y 3, 6, 9 and 12. A stroke starts at x 2
    // for left, at (16 - w) / 2 when centred (w 8 runs from 4 to 11), and at 14 - w for right, so
    // every right-aligned stroke ends at x 13.
    const int widths[] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
        const int left = code == kAlignLeft ? 2 : code == kAlignCenter ? (16 - w) / 2 : 14 - w;
        painter.drawLine(left, 3 + 3 * i, left + w - 1, 3 + 3 * i);
    }
    return QIcon(pixmap);
}

// The note under the picture on its one line: whole when it fits, else with the file name
// shortened in its middle, else without the name (the box above names the picture).
QString FittingNote(const QString& note, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(note) <= width) return note;
    // The name is everything before the first ": ", and `rest` keeps the ": " so that it still
    // follows a shortened name. The name is kept only when more room is left for it than "abcdef…"
    // takes. Otherwise the note drops the name and its ": " and is cut at its right end. Example:
    // in 200 pixels with a rest 150 wide, the name gets 50; with a rest 185 wide, only 15 are left
    // and just the rest is shown.
    const qsizetype colon = note.indexOf(QStringLiteral(": "));
    if (colon < 0) return metrics.elidedText(note, Qt::ElideRight, width);
    const QString rest = note.mid(colon);
    const int room = width - metrics.horizontalAdvance(rest);
    const QString name = metrics.elidedText(note.left(colon), Qt::ElideMiddle, room);
    if (room > metrics.horizontalAdvance(QStringLiteral("abcdef\u2026"))) return name + rest;
    return metrics.elidedText(rest.mid(2), Qt::ElideRight, width);
}

} // namespace

BlockPanels::BlockPanels(Document& document, QWidget* pnlBuild)
    : QObject(),
      page_(document.ThePage()),
      history_(document.History()),
      para_(std::make_unique<Ui::PanelPara>()),
      link_(std::make_unique<Ui::PanelLink>()),
      image_(std::make_unique<Ui::PanelImage>()),
      heading_(std::make_unique<Ui::PanelHeading>()),
      email_(std::make_unique<Ui::PanelEmail>()),
      line_(std::make_unique<Ui::PanelLine>()),
      blank_(std::make_unique<Ui::PanelBlank>())
{
    // Every panel is a child of pnlBuild, which owns it. All panels sit at the same place, hidden;
    // ShowPanel shows one and raises it over the others.
    for (QFrame*& panel : panels_) {
        panel = new QFrame(pnlBuild);
        panel->move(kPanelLeft, kPanelTop);
        panel->hide();
    }
    // Each form is set up on the frame at its block kind's index. The panels_ order must therefore
    // follow the kind numbers that ShowBlockInPanel takes from the record's variant index.
    para_->setupUi(panels_[kBlockPara]);
    link_->setupUi(panels_[kBlockLink]);
    image_->setupUi(panels_[kBlockImage]);
    heading_->setupUi(panels_[kBlockHeading]);
    email_->setupUi(panels_[kBlockEmail]);
    line_->setupUi(panels_[kBlockLine]);
    blank_->setupUi(panels_[kBlankPanel]);

    // The line panel gets no alignment group; ShowBlockInPanel never calls SetAlignButtons for a
    // line block.
    buttons_[kBlockPara] = {para_->spdParaLeft, para_->spdParaCenter, para_->spdParaRight, para_->spdParaReturn};
    buttons_[kBlockLink] = {link_->spdLinkLeft, link_->spdLinkCenter, link_->spdLinkRight, link_->spdLinkReturn};
    buttons_[kBlockImage] = {image_->spdImageLeft, image_->spdImageCenter, image_->spdImageRight, image_->spdImageReturn};
    buttons_[kBlockHeading] = {heading_->spdHeadLeft, heading_->spdHeadCenter, heading_->spdHeadRight, heading_->spdHeadReturn};
    buttons_[kBlockEmail] = {email_->spdEmailLeft, email_->spdEmailCenter, email_->spdEmailRight, email_->spdEmailReturn};
    for (const AlignButtons& group : buttons_)
        BindButtons(group);

    connect(image_->chkImgDecoration, &QCheckBox::clicked, this, &BlockPanels::chkImgDecorationClick);
    // The order of the Bind calls fixes each binding's position in bindings_. StoreText reports
    // that position to history_ as the edited field's number, so reordering these lines changes
    // the numbers history_ receives.
    BindParagraph(para_->txtParagraph);
    BindText(link_->txtLinkPre, FieldOfRecord<&TBlockLink::PreText>);
    BindText(link_->txtLinkURL, FieldOfRecord<&TBlockLink::URL>);
    BindText(link_->txtLinkLink, FieldOfRecord<&TBlockLink::LinkText>);
    BindText(link_->txtLinkPost, FieldOfRecord<&TBlockLink::PostText>);
    BindText(image_->txtImgFileName, FieldOfRecord<&TBlockImage::FileName>);
    BindText(image_->txtImgHeight, FieldOfRecord<&TBlockImage::Height>);
    BindText(image_->txtImgWidth, FieldOfRecord<&TBlockImage::Width>);
    BindText(image_->txtImgDesc, FieldOfRecord<&TBlockImage::AltText>);
    BindText(image_->txtImgLink, FieldOfRecord<&TBlockImage::LinkURL>);
    BindText(heading_->txtHeading, FieldOfRecord<&TBlockHeading::Text>);
    BindChoice(heading_->cmbHeadSize, FieldOfRecord<&TBlockHeading::Size>);
    BindText(email_->txtEmailPre, FieldOfRecord<&TBlockEmail::PreText>);
    BindText(email_->txtEmail, FieldOfRecord<&TBlockEmail::Address>);
    BindText(email_->txtEmailLink, FieldOfRecord<&TBlockEmail::LinkText>);
    BindText(email_->txtEmailPost, FieldOfRecord<&TBlockEmail::PostText>);
    BindText(line_->txtLineWidth, FieldOfRecord<&TBlockLine::Width>);
    BindChoice(line_->cmbLineThick, FieldOfRecord<&TBlockLine::Thickness>);

    // The note under the picture follows the file name box: another name hides it.
    QFont small = image_->lblImgNote->font();
    small.setPixelSize(kNotePixels);
    image_->lblImgNote->setFont(small);
    // The stored file name and note are shown again on each change of the box, so the note
    // reappears when the name is typed back.
    connect(image_->txtImgFileName, &QLineEdit::textChanged, this, [this] { ShowPictureNote(noteFile_, note_); });

    for (QFrame* panel : panels_) {
        BindWhatsThis(panel);
        // A click on the panel's background or its texts starts typing in its first field.
        panel->installEventFilter(this);
    }
    // FillChoiceLists runs after the bindings exist and sets filling_, so filling the lists stores
    // nothing into a block.
    NameControls();
    FillChoiceLists();
    ShowPanel(kNoBlockKind);

    connect(&document, &Document::pageCleared, this, [this] { ShowPanel(kNoBlockKind); });
    connect(&document, &Document::blockSelected, this, [this](int index) {
        if (index < 0)
            ShowPanel(kNoBlockKind);
        else
            ShowBlockInPanel(index);
    });
}

BlockPanels::~BlockPanels() = default;

void BlockPanels::ShowPictureNote(const std::string& fileName, const std::string& note)
{
    noteFile_ = fileName;
    note_ = note;
    QLabel* line = image_->lblImgNote;
    // The note shows only while the box holds exactly `fileName` (compared after FromDisplayText)
    // and the note is not empty. Both values are stored first so that the textChanged handler can
    // test again on each keystroke.
    const bool shown = !note.empty() && FromDisplayText(image_->txtImgFileName->text()) == fileName;
    const QString text = shown ? ToDisplayText(note) : QString();
    // The label may show a shortened note, so the hint and the screen reader get the whole text.
    line->setText(FittingNote(text, line->fontMetrics(), line->width()));
    line->setToolTip(text);
    line->setAccessibleName(text);
}

QFrame* BlockPanels::PanelOfKind(int kind) const
{
    // Any kind outside the block kinds, including a negative one, gets the blank panel.
    return kind >= 0 && kind < kBlockKindCount ? panels_[kind] : panels_[kBlankPanel];
}

void BlockPanels::FillChoiceLists()
{
    // filling_ is restored rather than cleared, so a call made while the panels are being filled
    // leaves that state in place. Calling clear and addItem emits currentIndexChanged, which
    // StoreText must ignore.
    const bool wasFilling = filling_;
    filling_ = true;
    heading_->cmbHeadSize->clear();
    for (int id = kHeadingSizeFirst; id <= kHeadingSizeLast; ++id)
        heading_->cmbHeadSize->addItem(ToDisplayText(LoadStr(id)));
    line_->cmbLineThick->clear();
    for (int id = kLineThickFirst; id <= kLineThickLast; ++id)
        line_->cmbLineThick->addItem(ToDisplayText(LoadStr(id)));
    filling_ = wasFilling;
}

// ---- Bindings ------------------------------------------------------------------------------

void BlockPanels::BindText(QLineEdit* edit, FieldAccess field)
{
    // The lambda keeps the binding's index rather than a reference, and looks it up in bindings_
    // when the signal comes. It therefore still finds the binding after later push_backs have
    // grown the list.
    bindings_.push_back({edit, std::move(field)});
    const std::size_t at = bindings_.size() - 1;
    connect(edit, &QLineEdit::textChanged, this, [this, at] { StoreText(bindings_[at]); });
}

void BlockPanels::BindParagraph(QPlainTextEdit* memo)
{
    // Tab and Shift+Tab move to the next and previous field, as in every other box.
    memo->setTabChangesFocus(true);
    bindings_.push_back({memo, FieldOfRecord<&TBlockPara::Text>});
    const std::size_t at = bindings_.size() - 1;
    connect(memo, &QPlainTextEdit::textChanged, this, [this, at] { StoreText(bindings_[at]); });
}

void BlockPanels::BindChoice(QComboBox* list, FieldAccess field)
{
    bindings_.push_back({list, std::move(field)});
    const std::size_t at = bindings_.size() - 1;
    // currentIndexChanged also fires when code sets the index, so SelectChoice and FillChoiceLists
    // rely on filling_ to keep those changes out of the block.
    connect(list, &QComboBox::currentIndexChanged, this, [this, at] { StoreText(bindings_[at]); });
}

void BlockPanels::StoreText(const TextBinding& binding)
{
    // Nothing is stored while the panels are being filled or a page is loading. Nothing is stored
    // either when there is no current block, or when the block is of another kind than the
    // binding's field, in which case FieldAccess gives null.
    if (filling_ || page_.LoadingPage)
        return;
    TWebChunk* chunk = page_.CurrentBlock();
    std::string* field = chunk ? binding.field(*chunk) : nullptr;
    if (!field)
        return;
    // history_ needs a copy of the whole record as it was before the change in order to undo the
    // step.
    const BlockRecord before = chunk->Record;
    if (auto* edit = qobject_cast<QLineEdit*>(binding.control))
        *field = FromDisplayText(edit->text());
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(binding.control))
        *field = BlockText(memo->toPlainText());
    else if (auto* list = qobject_cast<QComboBox*>(binding.control))
        *field = FromDisplayText(list->currentText());
    page_.PageChanged = true;
    // The field's number is the binding's position in bindings_, found by pointer difference, so
    // `binding` must be an element of bindings_ and not a copy.
    history_.BlockEdited(page_.SelectedIndex(), before, static_cast<int>(&binding - bindings_.data()));
}

void BlockPanels::BindButtons(const AlignButtons& group)
{
    const std::pair<QToolButton*, int> aligns[] = {
        {group.left, kAlignLeft}, {group.center, kAlignCenter}, {group.right, kAlignRight}};
    // The group is copied into each lambda, so each handler holds the four button pointers
    // themselves.
    for (auto [button, code] : aligns) {
        button->setIcon(ButtonGlyph(code));
        connect(button, &QToolButton::clicked, this,
                [this, group, button, code] { AlignClick(group, button, code); });
    }
    group.ret->setIcon(ButtonGlyph(0));
    connect(group.ret, &QToolButton::clicked, this, [this, button = group.ret] { ReturnClick(button); });
}

void BlockPanels::AlignClick(const AlignButtons& group, QToolButton* clicked, int code)
{
    // At most one button of the group is down; a down button can be clicked up again.
    for (QToolButton* button : {group.left, group.center, group.right})
        if (button != clicked && clicked->isChecked())
            button->setChecked(false);
    // Qt emits clicked only for the user's clicks, not for setChecked, so SetAlignButtons and
    // ShowPanel never reach here and no filling_ test is needed. Checking a button first releases
    // the rest of its group, because the loop above unchecks them only when the clicked button
    // ends up down. Unchecking the down button stores kAlignNone.
    if (page_.LoadingPage)
        return;
    TWebChunk* chunk = page_.CurrentBlock();
    AlignCode* align = chunk ? AlignOf(*chunk) : nullptr;
    if (!align)
        return;
    const BlockRecord before = chunk->Record;
    *align = static_cast<AlignCode>(clicked->isChecked() ? code : kAlignNone);
    page_.PageChanged = true;
    history_.BlockEdited(page_.SelectedIndex(), before, static_cast<int>(BlockField::Align));
}

void BlockPanels::ReturnClick(QToolButton* button)
{
    // As in AlignClick, the stored value is the button's own checked state after the click.
    if (page_.LoadingPage)
        return;
    TWebChunk* chunk = page_.CurrentBlock();
    bool* ret = chunk ? ReturnOf(*chunk) : nullptr;
    if (!ret)
        return;
    const BlockRecord before = chunk->Record;
    *ret = button->isChecked();
    page_.PageChanged = true;
    history_.BlockEdited(page_.SelectedIndex(), before, static_cast<int>(BlockField::Return));
}

void BlockPanels::chkImgDecorationClick(bool checked)
{
    if (filling_ || page_.LoadingPage)
        return;
    TWebChunk* chunk = page_.CurrentBlock();
    TBlockImage* image = chunk ? chunk->If<TBlockImage>() : nullptr;
    if (!image)
        return;
    const BlockRecord before = chunk->Record;
    // Decorative is a bool rather than a text, so it is stored here under BlockField::Decoration
    // instead of through bindings_.
    image->Decorative = checked;
    page_.PageChanged = true;
    history_.BlockEdited(page_.SelectedIndex(), before, static_cast<int>(BlockField::Decoration));
}

void BlockPanels::BindWhatsThis(QWidget* panel)
{
    // findChildren searches the whole tree below the panel, and the panel itself is added. Every
    // widget with a "tag" property, at any depth, gets the right-click; widgets without one keep
    // their usual context menu.
    QList<QWidget*> widgets = panel->findChildren<QWidget*>();
    widgets.prepend(panel);
    for (QWidget* widget : widgets) {
        const QVariant tag = widget->property("tag");
        if (!tag.isValid())
            continue;
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this, [this, widget](const QPoint& at) {
            // The tag is read again at the time of the click, and the position is turned into
            // screen coordinates.
            emit whatsThisRequested(widget->property("tag").toInt(), widget->mapToGlobal(at));
        });
    }
}

// ---- Showing a block -----------------------------------------------------------------------

void BlockPanels::ShowPanel(int kind)
{
    // All panels are hidden first, so only one is ever shown. The kind's alignment and return
    // buttons are released so that the next block shown starts with none down. The heading's
    // return button is left as it is, both here and in SetAlignButtons.
    for (QFrame* panel : panels_)
        panel->hide();
    if (kind >= 0 && kind < static_cast<int>(buttons_.size())) {
        const AlignButtons& group = buttons_[kind];
        for (QToolButton* button : {group.left, group.center, group.right})
            button->setChecked(false);
        if (kind != kBlockHeading)
            group.ret->setChecked(false);
    }
    QFrame* panel = PanelOfKind(kind);
    panel->show();
    panel->raise();
}

void BlockPanels::SetAlignButtons(int kind, int align, bool ret)
{
    // There is no bounds check: `kind` must have a group in buttons_. ShowBlockInPanel ensures
    // this by calling it only for paragraph, link, image, heading and e-mail blocks.
    const AlignButtons& group = buttons_[kind];
    group.left->setChecked(align == kAlignLeft);
    group.center->setChecked(align == kAlignCenter);
    group.right->setChecked(align == kAlignRight);
    if (kind != kBlockHeading)
        group.ret->setChecked(ret);
}

void BlockPanels::SelectChoice(QComboBox* list, const std::string& text)
{
    // A text found in the list is selected while filling_ is set, so nothing is stored.
    const int index = list->findText(ToDisplayText(text));
    if (index >= 0) {
        list->setCurrentIndex(index);
        return;
    }
    // A text that is not in the list: the first entry is shown, and stored into the block.
    list->setCurrentIndex(0);
    // filling_ is cleared only for this store and then set again, not restored, because this runs
    // inside ShowBlockInPanel's filling. The store also marks the page changed and adds a history
    // step, unless a page is loading. Example: a heading whose Size is not among the list's texts
    // shows the first size and gets it stored.
    filling_ = false;
    for (const TextBinding& binding : bindings_)
        if (binding.control == list)
            StoreText(binding);
    filling_ = true;
}

void BlockPanels::ShowBlockInPanel(int index)
{
    if (!page_.IsValidIndex(index))
        return;
    // Any typing step still open is closed before the fields change under it.
    history_.EndTyping();
    const BlockRecord record = page_.Block(index).Record; // a copy: storing may change the block
    // The record's variant index is used as the block kind, so the order of BlockRecord's
    // alternatives must match the kBlock constants and panels_.
    const int kind = static_cast<int>(record.index());
    ShowPanel(kind);
    filling_ = true;
    if (const auto* r = std::get_if<TBlockPara>(&record)) {
        const QString text = MemoText(r->Text);
        // The wrap mode is set before the text, so the first layout already uses it.
        para_->txtParagraph->setWordWrapMode(WrapModeFor(text));
        para_->txtParagraph->setPlainText(text);
        SetAlignButtons(kind, r->Align, r->Return);
    } else if (const auto* r = std::get_if<TBlockLink>(&record)) {
        link_->txtLinkPre->setText(ToDisplayText(r->PreText));
        link_->txtLinkURL->setText(ToDisplayText(r->URL));
        link_->txtLinkLink->setText(ToDisplayText(r->LinkText));
        link_->txtLinkPost->setText(ToDisplayText(r->PostText));
        SetAlignButtons(kind, r->Align, r->Return);
    } else if (const auto* r = std::get_if<TBlockImage>(&record)) {
        image_->txtImgFileName->setText(ToDisplayText(r->FileName));
        image_->txtImgHeight->setText(ToDisplayText(r->Height));
        image_->txtImgWidth->setText(ToDisplayText(r->Width));
        SetAlignButtons(kind, r->Align, r->Return);
        image_->txtImgDesc->setText(ToDisplayText(r->AltText));
        image_->chkImgDecoration->setChecked(r->Decorative);
        image_->txtImgLink->setText(ToDisplayText(r->LinkURL));
    } else if (const auto* r = std::get_if<TBlockHeading>(&record)) {
        SelectChoice(heading_->cmbHeadSize, r->Size);
        heading_->txtHeading->setText(ToDisplayText(r->Text));
        SetAlignButtons(kind, r->Align, false);
    } else if (const auto* r = std::get_if<TBlockEmail>(&record)) {
        email_->txtEmailPre->setText(ToDisplayText(r->PreText));
        email_->txtEmail->setText(ToDisplayText(r->Address));
        email_->txtEmailLink->setText(ToDisplayText(r->LinkText));
        email_->txtEmailPost->setText(ToDisplayText(r->PostText));
        SetAlignButtons(kind, r->Align, r->Return);
    } else if (const auto* r = std::get_if<TBlockLine>(&record)) {
        line_->txtLineWidth->setText(ToDisplayText(r->Width));
        SelectChoice(line_->cmbLineThick, r->Thickness);
    }
    filling_ = false;
    if (!NoFocus && !page_.LoadingPage)
        FocusMainField(kind);
}

// ---- The keyboard and the screen reader ----------------------------------------------------

void BlockPanels::NameControls()
{
    // Each field is named by the question above it; each panel is described by its own text.
    const std::pair<QWidget*, const char*> fields[] = {
        {para_->txtParagraph, "lblPara"},         {link_->txtLinkURL, "lblLinkURL"},
        {link_->txtLinkPre, "lblLinkPre"},        {link_->txtLinkLink, "lblLinkLink"},
        {link_->txtLinkPost, "lblLinkPost"},      {image_->txtImgFileName, "lblImgFilename"},
        {image_->txtImgHeight, "lblImgHeight"},   {image_->txtImgWidth, "lblImgWidth"},
        {image_->txtImgDesc, "lblImgAlt"},        {image_->txtImgLink, "lblImgLink"},
        {heading_->txtHeading, "lblHeadHeading"}, {heading_->cmbHeadSize, "lblHeadSize"},
        {email_->txtEmail, "lblEmailAddr"},       {email_->txtEmailPre, "lblEmailPre"},
        {email_->txtEmailLink, "lblEmailLink"},   {email_->txtEmailPost, "lblEmailPost"},
        {line_->txtLineWidth, "lblLineWidth"},    {line_->cmbLineThick, "lblLineThick"},
    };
    for (auto [control, labelName] : fields) {
        // The label is looked up by object name among all descendants of the control's parent. A
        // name already set in the form is kept.
        const auto* label = control->parentWidget()->findChild<QLabel*>(QString::fromLatin1(labelName));
        if (label && control->accessibleName().isEmpty())
            control->setAccessibleName(label->text().simplified());
        WatchKeys(control);
    }
    const std::pair<int, const char*> descriptions[] = {
        {kBlockPara, "lblParaDesc"},  {kBlockLink, "lblLInkDesc"},   {kBlockImage, "lblImg"},
        {kBlockHeading, "lblHeadDesc"}, {kBlockEmail, "lblEmailDesc"}, {kBlockLine, "lblLineDesc1"},
    };
    // Each panel is named "<kind name> block" and is described by its label's text when that label
    // exists.
    for (auto [kind, labelName] : descriptions) {
        panels_[kind]->setAccessibleName(QString::fromStdString(BlockKindName(kind)) + " block");
        if (const auto* label = panels_[kind]->findChild<QLabel*>(QString::fromLatin1(labelName)))
            panels_[kind]->setAccessibleDescription(label->text().simplified());
    }
    // Buttons are named by their hints.
    for (QFrame* panel : panels_)
        for (QToolButton* button : panel->findChildren<QToolButton*>()) {
            // A button's hint names it only where it has no accessible name yet; each button is
            // also watched for keys.
            if (button->accessibleName().isEmpty())
                button->setAccessibleName(button->toolTip().simplified());
            WatchKeys(button);
        }
}

void BlockPanels::WatchKeys(QWidget* control)
{
    control->installEventFilter(this);
}

bool BlockPanels::eventFilter(QObject* watched, QEvent* event)
{
    // A left press on a panel itself, or one a child leaves to the panel, focuses the panel's main
    // field. Returning false lets the panel still handle the press.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        for (int kind = 0; kind < kBlockKindCount; ++kind)
            if (watched == panels_[kind]) {
                FocusMainField(kind);
                return false;
            }
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Undo and Redo are the page's, not the field's: the field's own steps would be only
        // a slice of the page's history.
        auto* key = static_cast<QKeyEvent*>(event);
        // Ignoring the ShortcutOverride tells Qt that the focused control does not want the key,
        // so the key goes on to the window's shortcut for the page's Undo or Redo. Ctrl+Y is
        // caught as a second Redo key.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y)) {
            event->ignore();
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
        // Escape closes the typing step and asks to return to the page. The key is consumed, so
        // the control does not act on it.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            history_.EndTyping();
            emit backToPageRequested();
            return true;
        }
        break;
    case QEvent::FocusOut:
        // Leaving a field also closes its typing step; the event still reaches the control.
        history_.EndTyping();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void BlockPanels::FocusSelectedBlock()
{
    // Without a current block, nothing gets focus.
    if (const TWebChunk* chunk = page_.CurrentBlock())
        FocusMainField(chunk->BlockType());
}

void BlockPanels::FocusMainField(int kind)
{
    // The fields are ordered by block kind (paragraph, link, image, heading, e-mail, line) and
    // must match the kBlock indices used for panels_. A kind outside the range is ignored.
    QWidget* const mainFields[] = {para_->txtParagraph, link_->txtLinkURL, image_->txtImgFileName,
                                   heading_->txtHeading, email_->txtEmail, line_->txtLineWidth};
    if (kind >= 0 && kind < kBlockKindCount)
        mainFields[kind]->setFocus();
}

} // namespace vantor
