/*
 * Turns a Page into the bytes of a page document and back, and handles the thumbnail file beside
 * it. Writing lays out the header, version, style name, title and block count, then each block's
 * kind code and its fields through the writeRecord overload of its record type, then the end
 * marker, trailer and any extras. Reading mirrors this: readHeaderAndVersion checks the start,
 * each block is filled by a readRecord overload through a FieldReader, and ParsePageDocument keeps
 * every block read whole while DocumentReadResult tells where reading stopped. WritePageDocument
 * and ReadDocumentPreview wrap the bytes for saving and for the Choose screen's preview.
 */
#include "document/PageDocument.h"

#include "core/BinaryIO.h"
#include "core/Files.h"
#include "core/Paths.h"

#include <filesystem>
#include <fstream>

namespace vantor {

namespace {

// What the writer puts after the last block: 4, then -1.
constexpr std::int32_t kEndOfBlocksFirst = 4;
constexpr std::int32_t kEndOfBlocksSecond = -1;

std::optional<int> digitValue(char c)
{
    if (c < '0' || c > '9') return std::nullopt;
    return c - '0';
}

// ---- writing ---------------------------------------------------------------------------------

void writeAlign(ByteWriter& w, AlignCode align) { w.writeInt32(align); }
void writeReturn(ByteWriter& w, bool value) { w.writeByte(value ? 1 : 0); }

// Each writeRecord writes its fields in exactly the order the matching readRecord reads them;
// changing one order without the other shifts every later field of the file.
void writeRecord(ByteWriter& w, const TBlockPara& b)
{
    w.writeString(b.Text);
    writeAlign(w, b.Align);
    writeReturn(w, b.Return);
}

void writeRecord(ByteWriter& w, const TBlockLink& b)
{
    w.writeString(b.PreText);
    w.writeString(b.URL);
    w.writeString(b.LinkText);
    w.writeString(b.PostText);
    writeAlign(w, b.Align);
    writeReturn(w, b.Return);
}

void writeRecord(ByteWriter& w, const TBlockImage& b)
{
    w.writeString(b.FileName);
    w.writeString(b.Height);
    w.writeString(b.Width);
    w.writeString(b.AltText);
    w.writeString(b.LinkURL);
    writeAlign(w, b.Align);
    writeReturn(w, b.Return);
}

// No return flag is written for a heading, so its readRecord reads only size, text and alignment.
void writeRecord(ByteWriter& w, const TBlockHeading& b)
{
    w.writeString(b.Size);
    w.writeString(b.Text);
    writeAlign(w, b.Align);
}

void writeRecord(ByteWriter& w, const TBlockEmail& b)
{
    // The address comes first here, unlike the pre text of a Link.
    w.writeString(b.Address);
    w.writeString(b.PreText);
    w.writeString(b.LinkText);
    w.writeString(b.PostText);
    writeAlign(w, b.Align);
    writeReturn(w, b.Return);
}

// A line has no alignment or return flag, just its two texts.
void writeRecord(ByteWriter& w, const TBlockLine& b)
{
    w.writeString(b.Width);
    w.writeString(b.Thickness);
}

// ---- reading ---------------------------------------------------------------------------------

// Reads fields in order and remembers whether any read failed; later reads then do nothing.
class FieldReader {
public:
    // Holds a reference to the ByteReader, so it must not outlive it; readBlock makes a fresh one
    // for each block.
    explicit FieldReader(ByteReader& in) : in_(in) {}
    bool ok() const { return ok_; }

    void text(std::string& field)
    {
        // Because a failed read turns every later call into a no-op, readRecord needs no check
        // between fields and readBlock checks ok() once.
        if (!ok_) return;
        auto value = in_.readString();
        if (value) field = std::move(*value); else ok_ = false;
    }
    void align(AlignCode& field)
    {
        if (!ok_) return;
        auto value = in_.readInt32();
        // The code lives in one byte in memory; the file widens it to an int32. A code other
        // than left, center or right is no alignment, never the low byte of a larger number.
        if (value) field = KnownAlign(*value); else ok_ = false;
    }
    void flag(bool& field)
    {
        if (!ok_) return;
        auto value = in_.readByte();
        // Any non-zero byte reads as true; the writer itself only writes 1 or 0.
        if (value) field = *value != 0; else ok_ = false;
    }

private:
    ByteReader& in_;
    bool ok_ = true;
};

void readRecord(FieldReader& r, TBlockPara& b) { r.text(b.Text); r.align(b.Align); r.flag(b.Return); }

void readRecord(FieldReader& r, TBlockLink& b)
{
    r.text(b.PreText); r.text(b.URL); r.text(b.LinkText); r.text(b.PostText);
    r.align(b.Align); r.flag(b.Return);
}

void readRecord(FieldReader& r, TBlockImage& b)
{
    r.text(b.FileName); r.text(b.Height); r.text(b.Width); r.text(b.AltText); r.text(b.LinkURL);
    r.align(b.Align); r.flag(b.Return);
}

void readRecord(FieldReader& r, TBlockHeading& b) { r.text(b.Size); r.text(b.Text); r.align(b.Align); }

void readRecord(FieldReader& r, TBlockEmail& b)
{
    r.text(b.Address); r.text(b.PreText); r.text(b.LinkText); r.text(b.PostText);
    r.align(b.Align); r.flag(b.Return);
}

void readRecord(FieldReader& r, TBlockLine& b) { r.text(b.Width); r.text(b.Thickness); }

// Reads the header and version; the version when both are acceptable.
std::optional<DocumentVersion> readHeaderAndVersion(ByteReader& in, DocumentReadResult& result)
{
    // The header must match byte for byte; a file too short to hold it also ends as BadHeader, not
    // Truncated.
    auto header = in.readRaw(kDocumentHeader.size());
    if (!header || *header != kDocumentHeader) {
        result.End = DocumentReadEnd::BadHeader;
        return std::nullopt;
    }
    auto versionText = in.readRaw(kDocumentVersion.size());
    if (!versionText) {
        result.End = DocumentReadEnd::Truncated;
        return std::nullopt;
    }
    auto version = ParseDocumentVersion(*versionText);
    // Any minor number is accepted; only major number 1 is readable, so a version text "2.00"
    // gives BadVersion.
    if (!version || version->Major != 1) {
        result.End = DocumentReadEnd::BadVersion;
        return std::nullopt;
    }
    return version;
}

// Reads one block after its kind code; nothing when the bytes end inside it.
std::optional<TWebChunk> readBlock(ByteReader& in, std::int32_t kind)
{
    // ParsePageDocument has already checked the kind against 0 and kBlockKindCount before calling
    // here.
    std::optional<TWebChunk> chunk = CreateBlock(kind);
    FieldReader fields(in);
    // std::visit picks the readRecord overload for the record type CreateBlock made, so the fields
    // read follow the kind code.
    std::visit([&fields](auto& record) { readRecord(fields, record); }, chunk->Record);
    // A block cut short is dropped whole; no half-read block reaches the page.
    if (!fields.ok()) return std::nullopt;
    return chunk;
}

// ---- extras after the trailer ----------------------------------------------------------------

std::string decorationPositions(const Page& page)
{
    // Example: Image blocks marked decorative at positions 0 and 3 give "0,3"; a page with none
    // gives an empty text, and writeExtras then writes nothing.
    std::string positions;
    for (int i = 0; i < page.Count(); ++i) {
        const TBlockImage* image = page.Block(i).If<TBlockImage>();
        if (!image || !image->Decorative) continue;
        if (!positions.empty()) positions += ',';
        positions += std::to_string(i);
    }
    return positions;
}

void writeExtras(ByteWriter& w, const Page& page)
{
    const std::string decoration = decorationPositions(page);
    if (decoration.empty()) return;
    w.writeRaw(kDocumentExtras);
    // The count is 1 because Decoration is the only pair written.
    w.writeInt32(1);
    w.writeString(kDecorationExtra);
    w.writeString(decoration);
}

// The positions of a "Decoration" value; nothing when it is not a list of numbers.
std::optional<std::vector<int>> parsePositions(std::string_view text)
{
    std::vector<int> positions;
    std::size_t start = 0;
    // Splits at each comma, treating the end of the text as a last comma: "0,3" yields 0, then 3,
    // and the loop ends once start passes the size. An empty text, "1," or ",2" holds an empty
    // number and gives nothing.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string_view number = text.substr(start, end - start);
        // At most 9 digits keeps the value below 1,000,000,000, so it fits an int.
        if (number.empty() || number.size() > 9) return std::nullopt;
        int value = 0;
        for (char c : number) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        positions.push_back(value);
        start = end + 1;
    }
    return positions;
}

// Reads the end of the blocks, the trailer and the extras after a complete block list.
void readExtras(ByteReader& in, Page& page)
{
    // Only that the two end-of-blocks numbers are present is checked, not their values; every
    // failed step returns with no decoration marked.
    if (!in.readInt32() || !in.readInt32()) return;
    const auto trailer = in.readRaw(kDocumentTrailer.size());
    if (!trailer || *trailer != kDocumentTrailer) return;
    const auto marker = in.readRaw(kDocumentExtras.size());
    if (!marker || *marker != kDocumentExtras) return;
    const auto count = in.readInt32();
    if (!count || *count < 0) return;
    std::vector<int> decoration;
    // Marks are set only after every pair was read, so extras damaged anywhere mark nothing. A
    // later Decoration pair replaces an earlier one; pairs of other names are read and skipped.
    for (std::int32_t i = 0; i < *count; ++i) {
        const auto name = in.readString();
        const auto value = name ? in.readString() : std::nullopt;
        if (!value) return;
        if (*name != kDecorationExtra) continue;
        const auto positions = parsePositions(*value);
        if (!positions) return;
        decoration = *positions;
    }
    // Positions outside the page, or on blocks other than Image blocks, are ignored; a duplicate
    // position marks the same block again to no effect.
    for (int position : decoration)
        if (page.IsValidIndex(position))
            if (TBlockImage* image = page.Block(position).If<TBlockImage>()) image->Decorative = true;
}

} // namespace

std::optional<DocumentVersion> ParseDocumentVersion(std::string_view versionText)
{
    // The middle characters are not looked at: "1.12" gives major 1 and minor 12, "1x05" gives 1
    // and 5, and "1.3" fails on the '.'.
    if (versionText.size() < 3) return std::nullopt;
    auto major = digitValue(versionText.front());
    auto tens = digitValue(versionText[versionText.size() - 2]);
    auto units = digitValue(versionText.back());
    if (!major || !tens || !units) return std::nullopt;
    return DocumentVersion{*major, *tens * 10 + *units};
}

LoadedDocument ParsePageDocument(std::string_view bytes)
{
    LoadedDocument loaded;
    DocumentReadResult& result = loaded.result; // the error state of this one load
    Page& page = loaded.page;
    ByteReader in(bytes);
    auto version = readHeaderAndVersion(in, result);
    if (!version) return loaded;
    // From here on, any early return reports Truncated, with Version set so that Loaded() is true
    // and the blocks read so far are kept.
    result.Version = version;
    result.End = DocumentReadEnd::Truncated;

    // Version 1.01 and later store the style name, 1.03 and later the title; older files leave
    // them out, and the page keeps its default title.
    if (version->Minor > 0) {
        auto styleName = in.readString();
        if (!styleName) return loaded;
        result.StyleName = std::move(*styleName);
    }
    if (version->Minor > 2) {
        auto title = in.readString();
        if (!title) return loaded;
        page.PageTitle = std::move(*title);
        result.TitleRead = true;
    }
    // A count of zero or less reads no block and ends as Complete.
    auto count = in.readInt32();
    if (!count) return loaded;

    for (std::int32_t i = 0; i < *count; ++i) {
        auto kind = in.readInt32();
        if (!kind) return loaded;
        // The end marker is tested before the range check so that it ends as EndMarker rather than
        // UnknownKind.
        if (*kind == kNoBlockKind) { result.End = DocumentReadEnd::EndMarker; return loaded; }
        if (*kind < 0 || *kind >= kBlockKindCount) { result.End = DocumentReadEnd::UnknownKind; return loaded; }
        auto chunk = readBlock(in, *kind);
        if (!chunk) return loaded;
        page.AppendBlock(std::move(*chunk));
        ++result.BlocksRead;
    }
    // Extras are looked for only after the full block count was read, and nothing they hold
    // changes End.
    result.End = DocumentReadEnd::Complete;
    readExtras(in, page);
    return loaded;
}

LoadedDocument ReadPageDocument(const std::string& path)
{
    auto bytes = ReadWholeFile(path);
    if (!bytes) {
        LoadedDocument nothing;
        return nothing;
    }
    return ParsePageDocument(*bytes);
}

std::string IncompleteReadMessage(const std::string& path, const DocumentReadResult& result)
{
    // Built piece by piece: GCC 12 warns falsely (-Wrestrict) about "\"" + text + "\"".
    std::string name = "\"";
    name += ExtractFileName(path);
    name += '"';
    std::string why;
    // Complete gives an empty text; EndMarker, UnknownKind and Truncated share the wording for a
    // damaged file.
    switch (result.End) {
    case DocumentReadEnd::Complete: return {};
    case DocumentReadEnd::BadHeader: why = name + " is not a Vantor Express page document."; break;
    case DocumentReadEnd::BadVersion:
        why = name + " was made by a newer version of Vantor Express, or is damaged: this version cannot read it.";
        break;
    default: why = name + " is damaged and could not be read completely."; break;
    }
    std::string read;
    // Example: BlocksRead 2 gives " The first 2 blocks were read and open as a new, untitled
    // page."; a count of 1 takes the singular.
    if (result.BlocksRead == 0) {
        read = " Nothing of it could be read";
    } else {
        read = " The first " + std::to_string(result.BlocksRead) + (result.BlocksRead == 1 ? " block was" : " blocks were") +
               " read and open";
    }
    return why + read + " as a new, untitled page. The file itself is kept as it is; saving asks for a new name.";
}

std::string SerializePageDocument(const Page& page, std::string_view styleName)
{
    ByteWriter w;
    w.writeRaw(kDocumentHeader);
    w.writeRaw(kDocumentVersion);
    // The style name and title are always written, since version 1.12 is past both thresholds the
    // reader checks.
    w.writeString(styleName);
    w.writeString(page.PageTitle);
    w.writeInt32(page.Count());
    for (const TWebChunk& chunk : page.PageBlocks()) {
        w.writeInt32(chunk.BlockType());
        std::visit([&w](const auto& record) { writeRecord(w, record); }, chunk.Record);
    }
    // The end marker, trailer and extras follow the last block in the order readExtras reads them
    // back.
    w.writeInt32(kEndOfBlocksFirst);
    w.writeInt32(kEndOfBlocksSecond);
    w.writeRaw(kDocumentTrailer);
    writeExtras(w, page);
    return w.bytes();
}

std::string ThumbnailPath(const std::string& documentPath)
{
    return documentPath + ".bmp";
}

FileResult WritePageDocument(const std::string& path, const Page& page, std::string_view styleName,
                             const MakePagePictureHook& makePagePicture, FileResult* thumbnailWritten)
{
    // The document is written first; if that fails, the thumbnail is not touched and the failure
    // is returned.
    if (FileResult written = WriteFileAtomically(path, SerializePageDocument(page, styleName)); !written)
        return written;
    // The thumbnail only serves the Choose screen's preview: failing to write it does not fail
    // the save of the page. A picture that cannot be made removes the old one, which shows the
    // page as it was. Whatever else stands under the thumbnail's name (a folder, a link) stays.
    if (makePagePicture) {
        const std::string thumbnail = ThumbnailPath(path);
        std::optional<std::string> picture = makePagePicture();
        // With no picture, `written` stays Success, so `thumbnailWritten` reports success even
        // though the old thumbnail was removed.
        FileResult written = picture ? WriteFileAtomically(thumbnail, *picture) : FileResult::Success();
        if (!picture || !written) {
            std::error_code ignored;
            // symlink_status looks at the name itself, so a link is not followed and only a
            // regular file is removed; errors from either call are ignored.
            const auto kind = std::filesystem::symlink_status(thumbnail, ignored).type();
            if (kind == std::filesystem::file_type::regular) std::filesystem::remove(thumbnail, ignored);
        }
        if (thumbnailWritten) *thumbnailWritten = std::move(written);
    }
    return FileResult::Success();
}

std::optional<std::string> ReadDocumentPreview(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    // Only the header and version bytes are read; gcount shrinks the buffer on a short file so
    // that readHeaderAndVersion sees where it ends.
    std::string start(kDocumentHeader.size() + kDocumentVersion.size(), '\0');
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(file.gcount()));

    ByteReader in(start);
    DocumentReadResult ignored;
    if (!readHeaderAndVersion(in, ignored)) return std::nullopt;
    // Without a thumbnail file there is no preview, even for a readable document.
    std::string thumbnail = ThumbnailPath(path);
    if (!FileExists(thumbnail)) return std::nullopt;
    return thumbnail;
}

} // namespace vantor
