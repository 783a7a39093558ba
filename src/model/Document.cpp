/*
 * Holds the open page with its history, path, chosen style name and logo flag, and announces each
 * change through Qt signals. Path and title setters always emit; the style and logo setters emit
 * only on a real change. The page reports clearing and selection through the privately implemented
 * PageView, which Document turns into signals. Replacing and saving are forwarded to the history,
 * which calls ShowStep and ShowChanged back.
 */
#include "model/Document.h"

#include "model/PageHistory.h"
#include "core/StringTable.h"

namespace vantor {

namespace {
constexpr int kNoStyleText = 31; // "[None]"
}

Document::Document(QObject* parent) : QObject(parent), page_(this)
{
    // The history is built after page_, since it takes this Document.
    history_ = std::make_unique<PageHistory>(*this);
}

Document::~Document()
{
    // The history's stack announces its emptying as it goes; nobody should hear of it.
    page_.SetView(nullptr);
    // Blocked signals silence everything the history emits while it is destroyed.
    blockSignals(true);
    history_.reset();
}

std::string Document::NoStyleName()
{
    return LoadStr(kNoStyleText);
}

void Document::SetPath(const std::string& path)
{
    path_ = path;
    emit pathChanged(path_);
}

void Document::SetStyleName(const std::string& name)
{
    // Setting the same name again emits nothing.
    if (name == styleName_)
        return;
    styleName_ = name;
    emit styleChanged(styleName_);
}

const std::string& Document::ChosenStyleName()
{
    // Choosing "[None]" here emits styleChanged like any other choice.
    if (styleName_.empty())
        SetStyleName(NoStyleName());
    return styleName_;
}

void Document::SetTitle(const std::string& title)
{
    page_.PageTitle = title;
    emit titleChanged(title);
}

void Document::SetLogo(bool on)
{
    if (on == logo_)
        return;
    logo_ = on;
    emit logoChanged(on);
}

void Document::BeginReplace()
{
    history_->PageReplacing();
}

void Document::EndReplace()
{
    history_->PageReplaced();
}

void Document::TakeReadPage(const Page& read, const std::optional<std::string>& styleName)
{
    // Without a stored style the current choice stays.
    if (styleName)
        SetStyleName(*styleName);
    SetTitle(read.PageTitle);
    // Each block is rebuilt from its record alone and appended, so the history is not told of
    // these additions.
    for (const TWebChunk& chunk : read.PageBlocks())
        page_.AppendBlock(TWebChunk(chunk.Record));
    emit blocksRead();
}

void Document::MarkSaved()
{
    page_.PageChanged = false;
    history_->PageSaved();
}

void Document::ShowStep(int select)
{
    emit stepShown(select);
}

void Document::ShowChanged()
{
    // Only a change from the last announced value emits, so repeated calls with the same flag stay
    // silent.
    if (changedShown_ == page_.PageChanged)
        return;
    changedShown_ = page_.PageChanged;
    emit changedShown(changedShown_);
}

} // namespace vantor
