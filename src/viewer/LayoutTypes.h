#pragma once
// What the layout works with and what it produces: fonts as plain descriptions, text measured
// through an interface (so tests can use fixed metrics), image sizes through another, and a
// display list of positioned items in page coordinates that the painter draws.

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <map>
#include <vector>

namespace vantor {

struct FontSpec {
    QString family;
    int pixelSize = 16;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontSpec&) const = default;
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual int Ascent(const FontSpec& font) = 0;
    virtual int Descent(const FontSpec& font) = 0;
    virtual int Width(const FontSpec& font, QStringView text) = 0;
    // The width in 64ths of a pixel. Words of a run are added up in these units, so that a run
    // drawn as one string fills the box laid out for it.
    virtual int Width64(const FontSpec& font, QStringView text) { return Width(font, text) * 64; }
};

// Natural size of a decoded picture; an invalid size when the file cannot be shown.
class ImageSizer {
public:
    virtual ~ImageSizer() = default;
    virtual QSize ImageSize(const QString& path) = 0;
};

// Colours are 0xRRGGBB.
struct LayoutSettings {
    QString defFontName = QStringLiteral("Times New Roman");
    QString defPreFontName = QStringLiteral("Courier New");
    int defFontSize = 12;                 // points
    std::uint32_t defBackground = 0xC0C0C0;
    std::uint32_t defFontColor = 0x000000;
    std::uint32_t defHotSpotColor = 0x0000FF;
    bool viewImages = true;
};

enum class ItemKind : std::uint8_t {
    Fill,       // rect filled with colour
    Text,       // text at (rect.left, baseline)
    Image,      // picture `image` stretched into rect, `border` pixels of frame in colour
    AltFrame,   // missing picture: a frame with the ALT text
    Rule,       // shaded horizontal rule
    Bevel,      // 3D frame of `border` pixels; `raised` or sunken
    Marker,     // list bullet: `marker` = disc, circle or square
    Control,    // form control drawn in place
};

enum class MarkerShape : std::uint8_t { Disc, Circle, Square };
enum class ControlKind : std::uint8_t { TextBox, CheckBox, Radio, Button, ComboBox, ListBox, TextArea };

struct DisplayItem {
    ItemKind kind = ItemKind::Fill;
    QRect rect;
    std::uint32_t colour = 0;
    int baseline = 0;       // Text
    int font = -1;          // Text, AltFrame, Control: index into LaidOutPage::fonts
    int image = -1;         // Image: index into LaidOutPage::images
    int link = -1;          // index into LaidOutPage::links, -1 when not a link
    int border = 0;         // Image, Bevel
    bool raised = false;    // Bevel; Control: checked
    MarkerShape marker = MarkerShape::Disc;
    ControlKind control = ControlKind::TextBox;
    QString text;           // Text, AltFrame, Control (lines separated by "\n")
};

struct LaidOutPage {
    std::vector<DisplayItem> items;
    std::vector<FontSpec> fonts;
    std::vector<QString> images;          // resolved paths
    std::vector<QString> links;           // HREF values as written
    std::map<QString, int> anchors;       // upper-case name -> top of its line
    std::uint32_t background = 0xFFFFFF;
    int backgroundImage = -1;             // index into images; drawn tiled
    int width = 0;                        // at least the layout width
    int height = 0;

    // Items whose rectangles meet the band [top, bottom), in paint order.
    std::vector<int> ItemsInBand(int top, int bottom) const;
    void BuildIndex();

private:
    int bucketHeight_ = 256;  // grows with very tall pages so the index stays small
    std::vector<std::vector<int>> buckets_;
};

} // namespace vantor
