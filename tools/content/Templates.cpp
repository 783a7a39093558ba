// The page templates a beginner starts from, written with the program's own document writer.
#include "Content.h"

#include "document/PageDocument.h"
#include "model/Express.h"
#include "core/Paths.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "document/Thumbnail.h"

namespace content {

using namespace vantor;

namespace {

// Collects blocks into a Page in call order. Each method returns *this so a whole page is written
// as one chain, and callers read the result from the public page field.
class PageBuilder {
public:
    // The title is moved into the page's PageTitle.
    explicit PageBuilder(std::string title) { page.PageTitle = std::move(title); }

    PageBuilder& heading(const std::string& text, char level = '1', AlignCode align = kAlignCenter)
    {
        static const char* const sizes[] = {"1 (Largest)", "2 (Larger)", "3 (Large)", "4 (Small)", "5 (Smaller)", "6 (Smallest)"};
        auto chunk = CreateBlock(kBlockHeading);
        auto& h = chunk->As<TBlockHeading>();
        // Maps the level character to a label index: '2' gives index 1 and "2 (Larger)". Anything
        // below '1' or above '6' is clamped to the first or last label.
        h.Size = sizes[std::clamp(level - '1', 0, 5)];
        h.Text = text;
        h.Align = align;
        // The filled-in block is moved into the page, which leaves the chunk moved-from.
        page.AppendBlock(std::move(*chunk));
        return *this;
    }
    PageBuilder& para(const std::string& text, AlignCode align = kAlignNone, bool ret = false)
    {
        auto chunk = CreateBlock(kBlockPara);
        auto& r = chunk->As<TBlockPara>();
        r.Text = text;
        r.Align = align;
        // ret sets the block's Return flag; para leaves it off by default, while link turns it on
        // by default.
        r.Return = ret;
        page.AppendBlock(std::move(*chunk));
        return *this;
    }
    PageBuilder& link(const std::string& pre, const std::string& url, const std::string& text,
                      const std::string& post, bool ret = true)
    {
        // A link takes no alignment; its line is split into the text before, the linked words and
        // the text after.
        auto chunk = CreateBlock(kBlockLink);
        auto& r = chunk->As<TBlockLink>();
        r.PreText = pre;
        r.URL = url;
        r.LinkText = text;
        r.PostText = post;
        r.Return = ret;
        page.AppendBlock(std::move(*chunk));
        return *this;
    }
    PageBuilder& email(const std::string& pre, const std::string& address, const std::string& text,
                       AlignCode align = kAlignNone)
    {
        // Unlike link, email takes an alignment and sets no Return flag.
        auto chunk = CreateBlock(kBlockEmail);
        auto& r = chunk->As<TBlockEmail>();
        r.PreText = pre;
        r.Address = address;
        r.LinkText = text;
        r.Align = align;
        page.AppendBlock(std::move(*chunk));
        return *this;
    }
    PageBuilder& image(const std::string& file, int w, int h, const std::string& alt, AlignCode align)
    {
        auto chunk = CreateBlock(kBlockImage);
        auto& r = chunk->As<TBlockImage>();
        r.FileName = file;
        // Width and height are stored as text, so 160 becomes "160".
        r.Width = std::to_string(w);
        r.Height = std::to_string(h);
        r.AltText = alt;
        r.Align = align;
        // Image blocks always have Return set.
        r.Return = true;
        page.AppendBlock(std::move(*chunk));
        return *this;
    }
    PageBuilder& line(const std::string& width = "", const char* thickness = "2 (Thinner)")
    {
        auto chunk = CreateBlock(kBlockLine);
        auto& r = chunk->As<TBlockLine>();
        // An empty width is passed through as it is.
        r.Width = width;
        r.Thickness = thickness;
        page.AppendBlock(std::move(*chunk));
        return *this;
    }

    Page page;
};

// A friendly stand-in picture that tells the user to put their own in its place.
void makePlaceholder(const std::string& path, int w, int h, const QString& label, const QColor& tint)
{
    // Fills a lighter shade of the tint, frames it 2 pixels in with a 3-pixel pen, and draws a
    // head-and-shoulders figure centred in width and scaled by height. For h = 120 the head sits
    // at y 45.6 with radius 16.8. The chord's rectangle starts at y 67.2 and is 60 high, and the
    // angles 0 to 180*16 (Qt counts sixteenths of a degree) keep its upper half.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(tint.lighter(150));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(tint.darker(130), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(2, 2, w - 5, h - 5);
    p.setBrush(tint);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w / 2.0, h * 0.38), h * 0.14, h * 0.14);
    p.drawChord(QRectF(w / 2.0 - h * 0.3, h * 0.56, h * 0.6, h * 0.5), 0, 180 * 16);
    QFont f("Arial", 9, QFont::Bold);
    p.setFont(f);
    p.setPen(tint.darker(200));
    // The label sits in an 18-pixel strip that ends 4 pixels above the bottom edge.
    p.drawText(QRect(0, h - 22, w, 18), Qt::AlignCenter, label);
    // The painter is ended before saving so that the written file holds all the drawing.
    p.end();
    img.save(QString::fromStdString(path), "JPG", 90);
}

// One shipped template: the file it is written to, the name of the style looked up for it, and the
// builder holding its page.
struct Template {
    const char* file;
    const char* style;
    PageBuilder page;
};

std::vector<Template> templates()
{
    std::vector<Template> list;
    // std::move is needed because the chain returns an lvalue reference to the temporary builder;
    // without it the builder would be copied into the Template. The 160 by 120 picture matches the
    // photo.jpg placeholder that MakeTemplates writes.
    list.push_back({"My Home Page.wpt", "Blue Sky",
        std::move(PageBuilder("My Home Page")
            .heading("Welcome to My Home Page!")
            .image("graphics/photo.jpg", 160, 120, "A photo of me", kAlignCenter)
            .para("Hello, and thank you for visiting. This is where I tell you a little about myself:\r\n"
                  "where I live, what I do and what I enjoy.", kAlignNone, true)
            .heading("Things I Like", '2', kAlignLeft)
            .para("Music, good books, long walks and cooking for friends.", kAlignNone, true)
            .line("80")
            .heading("My Favourite Links", '2', kAlignLeft)
            .link("Have a look at", "http://www.example.com/", "a site I visit every day", "")
            .link("And don't miss", "http://www.example.org/", "this one", "too.")
            .line("80")
            .email("Write to me at", "me@example.com", "me@example.com", kAlignCenter))});
    // The 200 by 150 picture matches the family.jpg placeholder.
    list.push_back({"Family Page.wpt", "Spring Garden",
        std::move(PageBuilder("Our Family")
            .heading("The Smith Family")
            .para("Welcome to our family page! Here you can catch up with all our news.", kAlignCenter, true)
            .image("graphics/family.jpg", 200, 150, "Our family", kAlignCenter)
            .heading("Family News", '2', kAlignLeft)
            .para("Write your latest news here: birthdays, holidays, new arrivals and everything\r\n"
                  "that has happened since you last wrote.", kAlignNone, true)
            .heading("Who's Who", '2', kAlignLeft)
            .para("Mum - Dad - the kids - and of course the dog.", kAlignNone, true)
            .line()
            .email("Send the family a message:", "family@example.com", "family@example.com"))});
    list.push_back({"Club or Team.wpt", "Blue Jeans",
        std::move(PageBuilder("Our Club")
            .heading("Riverside Rovers Club")
            .para("New members are always welcome - come along to one of our meetings!", kAlignCenter, true)
            .line("60", "4 (Thick)")
            .heading("Next Meeting", '2', kAlignLeft)
            .para("Saturday, 10 o'clock at the Community Hall.\r\nBring a friend!", kAlignNone, true)
            .heading("Results and Fixtures", '2', kAlignLeft)
            .para("Put your latest scores and the dates of the coming games here.", kAlignNone, true)
            .link("See the", "fixtures.html", "full fixture list", "for the season.")
            .line("60", "4 (Thick)")
            .email("Questions? Ask our secretary at", "club@example.com", "club@example.com"))});
    list.push_back({"Business Card.wpt", "Classic White",
        std::move(PageBuilder("Our Business")
            .heading("Your Company Name")
            .heading("Quality service since 1998", '2', kAlignCenter)
            .line("50")
            .para("Say in a few words what you do and why your customers choose you.", kAlignCenter, true)
            .heading("Opening Hours", '3', kAlignCenter)
            .para("Monday to Friday: 9 am - 5 pm\r\nSaturday: 9 am - 12 noon", kAlignCenter, true)
            .heading("Find Us", '3', kAlignCenter)
            .para("12 High Street, Anytown\r\nTelephone: 01234 567890", kAlignCenter, true)
            .line("50")
            .email("E-mail us at", "info@example.com", "info@example.com", kAlignCenter))});
    list.push_back({"Curriculum Vitae.wpt", "Blue Border",
        std::move(PageBuilder("Curriculum Vitae")
            .heading("Curriculum Vitae", '1', kAlignLeft)
            .heading("Your Name", '2', kAlignLeft)
            .para("Address line\r\nTown and post code", kAlignNone, true)
            .email("E-mail:", "you@example.com", "you@example.com")
            .line()
            .heading("Profile", '3', kAlignLeft)
            .para("Two or three sentences about your strengths and what you are looking for.", kAlignNone, true)
            .heading("Experience", '3', kAlignLeft)
            .para("1996 - today: Job title, Company\r\n1992 - 1996: Job title, Company", kAlignNone, true)
            .heading("Education", '3', kAlignLeft)
            .para("School or college, qualifications and dates.", kAlignNone, true)
            .heading("Interests", '3', kAlignLeft)
            .para("What you enjoy doing in your spare time.", kAlignNone, true))});
    list.push_back({"Hobby Page.wpt", "Night Sky",
        std::move(PageBuilder("My Hobby")
            .heading("Stargazing")
            .para("My hobby is looking at the night sky. On this page I share what I have seen\r\n"
                  "and how you can start too.", kAlignCenter, true)
            .line("70", "1 (Thinnest)")
            .heading("Getting Started", '2', kAlignLeft)
            .para("All you need is a dark place, warm clothes and a little patience.", kAlignNone, true)
            .heading("What I Have Seen", '2', kAlignLeft)
            .para("The Moon's craters, the rings of Saturn and the moons of Jupiter.", kAlignNone, true)
            .link("Learn more at", "http://www.example.net/", "a friendly astronomy site", "")
            .line("70", "1 (Thinnest)")
            .email("Tell me what you have seen:", "stars@example.com", "stars@example.com", kAlignCenter))});
    return list;
}

} // namespace

void MakeTemplates(const std::string& templateFolder, const std::string& graphicsFolder,
                   const std::string& htmlFolder, const StyleList& styles)
{
    // Placeholders are written first, at the sizes the image blocks name, so they exist in the
    // graphics folder before any template's thumbnail is rendered.
    makePlaceholder(JoinPath(graphicsFolder, "photo.jpg"), 160, 120, "Your photo here", QColor(120, 160, 210));
    makePlaceholder(JoinPath(graphicsFolder, "family.jpg"), 200, 150, "Your family photo", QColor(130, 180, 120));

    // templates() builds a fresh list on each call, and the range-for keeps that temporary alive
    // for the whole loop.
    for (auto& t : templates()) {
        std::string path = JoinPath(templateFolder, t.file);
        // The result is treated as 1-based: entry 1 selects styles[0], and 0 or less leaves style
        // null, which is passed on to ApplyBodyTag.
        int entry = FindStyleEntry(styles, t.style);
        const TStyleChunk* style = entry > 0 ? &styles[std::size_t(entry - 1)] : nullptr;
        // Captures t and style by reference, so the lambda is only valid during this iteration. It
        // builds the page's HTML with the logo on, applies the style's body tag, and hands the
        // result to MakePagePicture along with the HTML folder.
        MakePagePictureHook thumbnail = [&]() -> std::optional<std::string> {
            HtmlOptions options;
            options.Logo = true;
            std::string html = ApplyBodyTag(BuildPageHTML(t.page.page, options), style);
            return MakePagePicture(html, htmlFolder);
        };
        // A failed write is reported, and the loop goes on to the remaining templates.
        if (!WritePageDocument(path, t.page.page, t.style, thumbnail))
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
}

} // namespace content
