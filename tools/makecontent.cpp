// makecontent FOLDER: draws the built-in help document and writes the six
// pictures (image1.jpg ... image6.jpg) and the window icon (icon.ico) into FOLDER.
//
// The document is laid out on the page strip's own geometry, in strip twips
// (15 twips to the pixel): page n begins at strip y (n - 1) * 10422, and the
// five page pictures hold the strip rows given by their strip offsets. Nothing
// that a reader needs is drawn in a gap between pictures, under the overlap of
// picture 4 on picture 3, or in the strip's tail that no scroll position shows.

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "contentcheck.h"
#include "viewer/strip.h"

namespace {

namespace strip = viewer::strip;

constexpr int twipsPerPixel = 15;
constexpr int pageCount = strip::pageCount;
constexpr int positionsPerPage = strip::pageStep;
constexpr int twipsPerPosition = strip::twipsPerPosition;
constexpr int lastPosition = strip::highestPosition;
constexpr int pageStep = positionsPerPage * twipsPerPosition; // 10422 twips of strip a page
constexpr int bandHeight = strip::barTop; // twips of strip seen above the bottom bar
constexpr int lastViewTop = lastPosition * twipsPerPosition; // 727056
constexpr int shownEnd = lastViewTop + bandHeight;           // 737496: no position shows more
constexpr int jpegQuality = 60;

struct PagePicture {
    const char *fileName;
    int width, height; // pixels
    int stripOffset;   // twips
    int windowLeft;    // twips, the picture's left edge in the window
};

// The page pictures' left edges in the window, as the window's layout table places them.
constexpr int windowLefts[] = {2280, 2140, 1880, 2240, 2235};

// The sizes the content check expects, at the strip offsets the window uses.
constexpr std::array<PagePicture, 5> pagePictures = [] {
    std::array<PagePicture, 5> pictures{};
    for (std::size_t i = 0; i < pictures.size(); ++i)
        pictures[i] = {content::expectedPictures[i].fileName, content::expectedPictures[i].width,
                       content::expectedPictures[i].height, strip::stripOffsets[i], windowLefts[i]};
    return pictures;
}();

int stripBottom(const PagePicture &p) { return p.stripOffset + p.height * twipsPerPixel; }

// The text column, in window pixels. The pictures' left edges differ by up to
// 27 pixels, so the column is placed in the window, not in each picture, and it
// keeps clear of picture 3's right edge (963 pixels) and the scroll bar.
constexpr int columnLeft = 200;
constexpr int columnWidth = 720;

// Clearances, in twips.
constexpr int zoneMargin = 8 * twipsPerPixel; // around a gap, the overlap and the tail
constexpr int pageMargin = 10 * twipsPerPixel; // inside a page's top and bottom
constexpr int blockSpacing = 12 * twipsPerPixel;

const QColor pageColour(0xFB, 0xFA, 0xF6);
const QColor inkColour(0x1B, 0x1B, 0x1B);
const QColor headingInk(0x10, 0x24, 0x48);
const QColor headingBand(0xDC, 0xE6, 0xF2);
const QColor noteInk(0x55, 0x55, 0x55);

// A strip range where nothing may be drawn, in twips.
struct Zone {
    int top, bottom;
    QString note; // drawn just above the zone when it fits on the page; empty: none
};

std::vector<Zone> stripZones()
{
    std::vector<Zone> zones;
    for (std::size_t k = 0; k + 1 < std::size(pagePictures); ++k) {
        const int end = stripBottom(pagePictures[k]);
        const int next = pagePictures[k + 1].stripOffset;
        if (end < next)
            zones.push_back({end, next,
                             QStringLiteral("Below this line the strip passes from picture %1 to picture "
                                            "%2 across a gap of %3 twips.")
                                 .arg(k + 1).arg(k + 2).arg(next - end)});
        else if (end > next)
            zones.push_back({next, end,
                             QStringLiteral("Below this line the top %1 twips of picture %2 cover the "
                                            "foot of picture %3.")
                                 .arg(end - next).arg(k + 2).arg(k + 1)});
    }
    zones.push_back({shownEnd, stripBottom(pagePictures[std::size(pagePictures) - 1]), {}});
    return zones;
}

QFont font(int pixelSize, bool bold = false, bool mono = false)
{
    QFont f(mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// A heading, title, paragraph or table of a page, drawn across the text column.
struct Block {
    enum Kind { Heading, Title, Text, Table, Note } kind;
    QString text;
    int page = 0;

    QFont blockFont() const
    {
        switch (kind) {
        case Heading: return font(28, true);
        case Title: return font(21, true);
        case Table: return font(15, false, true);
        case Note: return font(13);
        case Text: break;
        }
        return font(16);
    }
    static constexpr int textFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
    static constexpr int headingHeight = 50;

    int height() const // pixels
    {
        if (kind == Heading)
            return headingHeight;
        const QFontMetrics metrics(blockFont());
        return metrics.boundingRect(QRect(0, 0, columnWidth, 100000), textFlags, text).height();
    }

    void draw(QPainter &painter, int x, int y) const
    {
        painter.setFont(blockFont());
        if (kind == Heading) {
            const QRect band(x, y, columnWidth, headingHeight);
            painter.fillRect(band, headingBand);
            painter.fillRect(QRect(x, y, 8, headingHeight), headingInk);
            painter.setPen(headingInk);
            painter.drawText(band.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
            painter.setFont(font(20));
            painter.drawText(band.adjusted(0, 0, -16, 0), Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("Orvandel Help"));
            return;
        }
        painter.setPen(kind == Note ? noteInk : kind == Title ? headingInk : inkColour);
        painter.drawText(QRect(x, y, columnWidth, height()), textFlags, text);
    }
};

// A block at its place: picture index and top row in that picture.
struct Placed {
    Block block;
    int picture;
    int row;
};

// Where a run of a page's blocks starts (strip twips) and what it holds.
struct Section {
    int top;
    std::vector<Block> blocks;
};

int pageTop(int page) { return (page - 1) * pageStep; }
int pageEnd(int page) { return page == pageCount ? shownEnd : pageTop(page + 1); }

int pictureAt(int stripY) // the picture that shows strip y (the later one in an overlap)
{
    int found = -1;
    for (std::size_t k = 0; k < std::size(pagePictures); ++k)
        if (stripY >= pagePictures[k].stripOffset && stripY < stripBottom(pagePictures[k]))
            found = int(k);
    return found;
}

int pageOfStrip(int stripY) { return std::min(stripY / pageStep + 1, pageCount); }

QString twips(int t) { return QString::number(t); }
QString pixels(int t) // twips as pixels, to two decimals at most
{
    return QString::number(t / double(twipsPerPixel), 'f', 2).remove(QRegularExpression("\\.?0+$"));
}

class Layout {
public:
    Layout() : zones(stripZones()) {}

    // Places the blocks from strip y `top` on, each moved below any zone it
    // would touch; fails when they run past `end`.
    void place(const Section &section, int end)
    {
        int y = section.top + pageMargin;
        for (const Block &block : section.blocks) {
            const int h = block.height() * twipsPerPixel;
            for (;;) {
                const int k = pictureAt(y);
                if (k < 0) { // in a gap: start below it
                    y = nextPictureTop(y);
                    continue;
                }
                const PagePicture &p = pagePictures[k];
                const int row = (y - p.stripOffset + twipsPerPixel - 1) / twipsPerPixel;
                const int top = p.stripOffset + row * twipsPerPixel;
                const Zone *hit = touchedZone(top, top + h);
                if (hit) {
                    y = hit->bottom + zoneMargin;
                    continue;
                }
                if (top + h > end - pageMargin)
                    qFatal("page %d does not fit: block \"%s\" ends at strip y %d, page ends at %d",
                           block.page, qPrintable(block.text.left(40)), top + h, end);
                placed.push_back({block, k, row});
                y = top + h + blockSpacing;
                break;
            }
        }
    }

    // A note just above each zone that has one, where it fits within one page
    // and clear of the page's own blocks.
    void placeZoneNotes()
    {
        for (const Zone &zone : zones) {
            if (zone.note.isEmpty())
                continue;
            const Block note{Block::Note, zone.note, 0};
            const int h = note.height() * twipsPerPixel;
            const int k = pictureAt(zone.top - zoneMargin - h);
            if (k < 0)
                continue;
            const PagePicture &p = pagePictures[k];
            const int row = (zone.top - zoneMargin - h - p.stripOffset) / twipsPerPixel;
            const int top = p.stripOffset + row * twipsPerPixel;
            const int page = pageOfStrip(top);
            if (top < pageTop(page) + pageMargin || top + h > pageEnd(page) - pageMargin
                || overlapsPlaced(top, top + h))
                continue;
            placed.push_back({note, k, row});
        }
    }

    std::vector<Placed> placed;

private:
    int nextPictureTop(int y) const
    {
        for (const PagePicture &p : pagePictures)
            if (p.stripOffset > y)
                return p.stripOffset;
        qFatal("strip y %d lies below the last picture", y);
    }

    const Zone *touchedZone(int top, int bottom) const
    {
        for (const Zone &z : zones)
            if (top < z.bottom + zoneMargin && bottom > z.top - zoneMargin)
                return &z;
        return nullptr;
    }

    bool overlapsPlaced(int top, int bottom) const
    {
        return std::any_of(placed.begin(), placed.end(), [&](const Placed &q) {
            const int qTop = pagePictures[q.picture].stripOffset + q.row * twipsPerPixel;
            const int qBottom = qTop + q.block.height() * twipsPerPixel;
            return top < qBottom + zoneMargin && bottom > qTop - zoneMargin;
        });
    }

    std::vector<Zone> zones;
};

// The words of the document.

QString pageHeading(int page) { return QStringLiteral("Page %1 of %2").arg(page).arg(pageCount); }

std::vector<Section> pageOne()
{
    const int n = 1;
    return {{pageTop(n),
             {
                 {Block::Heading, pageHeading(n), n},
                 {Block::Title, QStringLiteral("Using this window"), n},
                 {Block::Text,
                  QStringLiteral("This window shows the Orvandel Help document, %1 pages long. Each page "
                                 "fills the window above the bar along its bottom edge and begins with a "
                                 "band like the one above, which gives its number.")
                      .arg(pageCount),
                  n},
                 {Block::Text,
                  QStringLiteral("The scroll bar. The bar down the right edge moves the document. Click its "
                                 "arrows or its track to move a little way, or drag its thumb to travel "
                                 "quickly; the page number follows as you drag."),
                  n},
                 {Block::Text,
                  QStringLiteral("The arrow keys. When the window opens the scroll bar has the keyboard "
                                 "focus, so the Up and Down arrow keys move the document at once. Tab moves "
                                 "the focus on to the page-number box and the Exit button, Shift+Tab back."),
                  n},
                 {Block::Text,
                  QStringLiteral("The page-number box. The small box on the bottom bar shows the number of "
                                 "the page in view, and \\ %1 beside it is the page count. To go to a page, "
                                 "type its number, 1 to %1, into the box: the page comes into view as you "
                                 "release the key. A number above %1 takes you to page %1, and 0 or less "
                                 "to page 1.")
                      .arg(pageCount),
                  n},
                 {Block::Text,
                  QStringLiteral("The Exit button. The window has no title bar and no close button; click "
                                 "Exit on the bottom bar to close the program."),
                  n},
                 {Block::Text,
                  QStringLiteral("Pages 2 to 6 explain how this document is laid out. Every later page says "
                                 "where it lies, so you can see at a glance that the window shows it where "
                                 "it should."),
                  n},
             }}};
}

std::vector<Section> layoutPages()
{
    std::vector<Section> pages = pageOne();
    auto add = [&](int n, const QString &title, const QStringList &paragraphs,
                   const QString &table = {}) {
        Section s{pageTop(n), {{Block::Heading, pageHeading(n), n}, {Block::Title, title, n}}};
        for (const QString &text : paragraphs)
            s.blocks.push_back({Block::Text, text, n});
        if (!table.isEmpty())
            s.blocks.push_back({Block::Table, table, n});
        pages.push_back(s);
    };

    add(2, QStringLiteral("About this document"),
        {QStringLiteral("This is a demonstration document. Its pages describe the window that shows them, "
                        "so that anyone can check by eye that each page appears where it belongs."),
         QStringLiteral("The document is stored as five tall pictures that stand one under the other as "
                        "a single column, the page strip. The window divides the strip into %1 pages of "
                        "one screenful each. The narrow band down the left edge is a sixth picture; it "
                        "never moves.")
             .arg(pageCount),
         QStringLiteral("Positions in this document are given in twips, 1/1440 inch: 15 twips make one "
                        "pixel on a screen of 96 dots per inch.")});

    const QString row = QStringLiteral("%1 %2 %3 (%4 px) %5 to %6\n");
    QString strip = QStringLiteral("picture  strip offset    height             span in the strip\n");
    for (std::size_t k = 0; k < std::size(pagePictures); ++k) {
        const PagePicture &p = pagePictures[k];
        strip += row.arg(k + 1, 4)
                     .arg(p.stripOffset, 16)
                     .arg(p.height * twipsPerPixel, 9)
                     .arg(p.height, 5)
                     .arg(p.stripOffset, 10)
                     .arg(stripBottom(p));
    }
    add(3, QStringLiteral("The page strip"),
        {QStringLiteral("Each of the five page pictures has a fixed place in the strip, its strip offset, "
                        "in twips from the strip's top edge. A picture's height is its height in pixels "
                        "times 15."),
         QStringLiteral("The strip is %1 twips long, a little more than 70 pages.")
             .arg(stripBottom(pagePictures[4]))},
        strip.trimmed());

    add(4, QStringLiteral("Gaps and overlap"),
        {QStringLiteral("The pictures do not meet exactly. Between pictures 1 and 2 lies a gap of 115 "
                        "twips, between pictures 2 and 3 one of 1175 twips, and between pictures 4 and "
                        "5 one of 85 twips; the window's background shows across them."),
         QStringLiteral("Picture 4 begins 335 twips above the foot of picture 3 and covers it there."),
         QStringLiteral("Nothing in this document lies in a gap or under the overlap. A short grey note "
                        "stands just above each of them, and a page whose top falls near one begins its "
                        "heading just below it.")});

    add(5, QStringLiteral("Pages and scroll positions"),
        {QStringLiteral("The scroll bar runs from position 0 to %1. One position moves the strip 27 twips "
                        "(1.8 pixels), and 386 positions make one page: 10422 twips of strip.")
             .arg(lastPosition),
         QStringLiteral("The window shows %1 twips of strip above the bottom bar, %2 twips more than a "
                        "page, so the last %2 twips in view at the top of one page are the first of the "
                        "next.")
             .arg(bandHeight)
             .arg(bandHeight - pageStep),
         QStringLiteral("Page n holds the positions from (n - 1) x 386 to n x 386 - 1 and begins at strip "
                        "y (n - 1) x 10422 twips. Page 70 holds the positions from 26634 to %1.")
             .arg(lastPosition)});

    add(6, QStringLiteral("Going to a page"),
        {QStringLiteral("Type a page number into the box on the bottom bar. When you release the key the "
                        "scroll bar moves to the first position of that page, n x 386 - 386, and the "
                        "page's heading stands at the top of the window."),
         QStringLiteral("Page 70 is shown at the last position, %1, so the window shows the end of the "
                        "document rather than the top of page 70. Its second heading tells you where you "
                        "are.")
             .arg(lastPosition),
         QStringLiteral("The box always shows the page of the current position: after any scrolling it is "
                        "rewritten from the scroll bar.")});

    // Short notes on the window that the later pages take in turn.
    const QStringList topics[] = {
        {QStringLiteral("One step"),
         QStringLiteral("Each press of an arrow key, or each click on an arrow of the scroll bar, moves "
                        "the strip by 27 twips, 1.8 pixels. Holding the key down moves it steadily.")},
        {QStringLiteral("Dragging"),
         QStringLiteral("While you drag the scroll bar's thumb the strip and the page number follow it; "
                        "where you let go, the page stays.")},
        {QStringLiteral("The bottom bar"),
         QStringLiteral("The bar along the bottom of the window holds the Exit button, the page-number "
                        "box and the page count. The document passes beneath it.")},
        {QStringLiteral("The side picture"),
         QStringLiteral("The band down the left edge is a picture of its own. It stays where it is while "
                        "the pages move.")},
        {QStringLiteral("The column of text"),
         QStringLiteral("The five pictures do not share a left edge: they stand 2280, 2140, 1880, 2240 and "
                        "2235 twips from the window's left edge. The text is drawn so that its column "
                        "lines up in the window, with a generous margin in every picture.")},
        {QStringLiteral("Headings"),
         QStringLiteral("Every page begins with a heading band that gives its number and the title of "
                        "the document. A page whose top falls next to a gap between pictures begins its "
                        "heading just below the gap.")},
        {QStringLiteral("Your own pages"),
         QStringLiteral("These pictures can be replaced by your own help pages, as long as each has the "
                        "same size in pixels and the same encoding; the build checks both.")},
    };

    for (int n = 7; n <= pageCount; ++n) {
        const int top = pageTop(n);
        const int first = (n - 1) * positionsPerPage;
        const int k = pictureAt(top);
        const QString where =
            k < 0 ? QStringLiteral("in the gap above picture %1").arg(pictureAt(top + 1200) + 1)
                  : QStringLiteral("in picture %1, %2 pixels below its top edge")
                        .arg(k + 1)
                        .arg(pixels(top - pagePictures[k].stripOffset));
        const QString facts =
            QStringLiteral("scroll positions   %1 to %2\n"
                           "page begins at     strip y %3 twips (%4 pixels)\n"
                           "that is            %5\n"
                           "view above bar     strip y %3 to %6")
                .arg(first)
                .arg(n == pageCount ? lastPosition : first + positionsPerPage - 1)
                .arg(twips(top))
                .arg(pixels(top))
                .arg(where)
                .arg(top + bandHeight);
        const QStringList &topic = topics[(n - 7) % std::size(topics)];
        add(n, QStringLiteral("Where page %1 lies").arg(n),
            {QStringLiteral("Typing %1 into the page-number box brings this page's heading to the top of "
                            "the window.")
                 .arg(n)},
            facts);
        pages.back().blocks.push_back({Block::Title, topic[0], n});
        pages.back().blocks.push_back({Block::Text, topic[1], n});
    }

    // The last page is shown at the last scroll position, 7938 twips into it:
    // a second heading there says which page is in view.
    const int n = pageCount;
    pages.push_back({lastViewTop,
                     {{Block::Heading, pageHeading(n) + QStringLiteral(", continued"), n},
                      {Block::Title, QStringLiteral("The end of the document"), n},
                      {Block::Text,
                       QStringLiteral("This is the last view: the scroll bar stands at position %1, its "
                                      "highest, and the strip has moved up %2 twips. The strip's last "
                                      "599 twips lie behind the bottom bar and are never shown.")
                           .arg(lastPosition)
                           .arg(lastViewTop),
                       n},
                      {Block::Text,
                       QStringLiteral("Type 1 into the page-number box to go back to the first page, or "
                                      "click Exit to close the program."),
                       n}}});
    return pages;
}

// Pictures.

std::vector<QImage> drawPagePictures()
{
    Layout layout;
    for (const Section &s : layoutPages()) {
        const int page = s.blocks.front().page;
        const int end = s.top == lastViewTop ? shownEnd
                        : page == pageCount  ? lastViewTop
                                             : pageEnd(page);
        layout.place(s, end);
    }
    layout.placeZoneNotes();

    std::vector<QImage> images;
    for (std::size_t k = 0; k < std::size(pagePictures); ++k) {
        const PagePicture &p = pagePictures[k];
        QImage image(p.width, p.height, QImage::Format_RGB32);
        image.fill(pageColour);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const int x = columnLeft - int(std::lround(p.windowLeft / double(twipsPerPixel)));
        for (const Placed &q : layout.placed)
            if (q.picture == int(k))
                q.block.draw(painter, x, q.row);
        images.push_back(image);
    }
    return images;
}

QImage drawSidePicture()
{
    // The window shows x 8 to 131 and y 0 to 696 of it.
    const content::ExpectedPicture &side = content::expectedPictures[5];
    QImage image(side.width, side.height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 0, image.height());
    fill.setColorAt(0, QColor(0x4B, 0x66, 0x84));
    fill.setColorAt(1, QColor(0x2C, 0x40, 0x5A));
    painter.fillRect(image.rect(), fill);
    painter.fillRect(QRect(image.width() - 3, 0, 1, image.height()), QColor(0x8A, 0xA0, 0xB8));

    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QColor(0x7D, 0x95, 0xB0));
    painter.setFont(font(22, true));
    painter.translate(78, 660);
    painter.rotate(-90);
    painter.drawText(QPoint(0, 0), QStringLiteral("Orvandel Help"));
    return image;
}

// JPEG as the window expects it: baseline Huffman, JFIF 1.02 with density
// 100 x 100 and no unit, Adobe APP14 with transform 1 (YCbCr), an APP12
// "Ducky" segment carrying the quality figure, 1x1 sampling on all three
// components, no restart markers, no thumbnail.
bool writeJpeg(const QImage &source, const QString &path)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;

    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors); // an encoder error ends the tool with libjpeg's message
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, jpegQuality, TRUE);
    for (int c = 0; c < 3; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    cinfo.write_JFIF_header = TRUE;
    cinfo.JFIF_major_version = 1;
    cinfo.JFIF_minor_version = 2;
    cinfo.density_unit = 0; // an aspect ratio only
    cinfo.X_density = 100;
    cinfo.Y_density = 100;
    cinfo.write_Adobe_marker = TRUE;
    cinfo.optimize_coding = TRUE; // still baseline: two DC and two AC tables
    cinfo.restart_interval = 0;
    cinfo.restart_in_rows = 0;
    jpeg_start_compress(&cinfo, TRUE);

    // "Ducky", then records of 16-bit tag and length: tag 1 holds the quality
    // as a 32-bit big-endian number; tag 0 ends the list.
    const JOCTET ducky[] = {'D', 'u', 'c', 'k', 'y', 0, 1, 0, 4, 0, 0, 0, jpegQuality, 0, 0};
    jpeg_write_marker(&cinfo, JPEG_APP0 + 12, ducky, sizeof ducky);

    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

// The icon.

// The 16 colours of the standard Windows palette, in index order.
constexpr QRgb iconPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

QImage drawIcon()
{
    // A page with a blue spine and lines of text, drawn without smoothing in
    // palette colours so that every pixel maps to one palette entry.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const auto colour = [](int index) { return QColor(QRgb(0xFF000000u | iconPalette[index])); };
    const QPolygon page{{5, 2}, {21, 2}, {27, 8}, {27, 29}, {5, 29}};
    painter.setPen(colour(0));
    painter.setBrush(colour(15));
    painter.drawPolygon(page);
    painter.setBrush(colour(7));
    painter.drawPolygon(QPolygon{{21, 2}, {21, 8}, {27, 8}});
    painter.fillRect(QRect(6, 3, 4, 26), colour(4));
    painter.fillRect(QRect(10, 3, 1, 26), colour(12));
    for (int y = 11; y <= 25; y += 3)
        painter.fillRect(QRect(13, y, y == 25 ? 7 : 11, 1), colour(8));
    painter.fillRect(QRect(13, 5, 6, 2), colour(4));
    return image;
}

int nearestPaletteIndex(QRgb pixel)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < 16; ++i) {
        const int dr = qRed(pixel) - qRed(iconPalette[i]);
        const int dg = qGreen(pixel) - qGreen(iconPalette[i]);
        const int db = qBlue(pixel) - qBlue(iconPalette[i]);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// The icon file: a directory of one entry, then a bitmap header, the 16-colour
// palette, the 4-bit colour rows and the 1-bit AND mask, rows bottom up; all
// numbers little-endian.
QByteArray iconFile(const QImage &image)
{
    constexpr int size = 32;
    constexpr int colourRowBytes = size / 2; // 4 bits a pixel; 16 bytes is already a whole word
    constexpr int maskRowBytes = 4;          // 1 bit a pixel, padded to a 32-bit word
    constexpr int headerBytes = 40;
    constexpr int imageBytes = headerBytes + 16 * 4 + size * colourRowBytes + size * maskRowBytes;

    QByteArray out;
    auto u8 = [&](int v) { out.append(char(v & 0xFF)); };
    auto u16 = [&](int v) { u8(v); u8(v >> 8); };
    auto u32 = [&](int v) { u16(v); u16(v >> 16); };

    u16(0); u16(1); u16(1);                 // reserved, type icon, one image
    u8(size); u8(size); u8(16); u8(0);      // width, height, colours, reserved
    u16(1); u16(4);                         // planes, bits a pixel
    u32(imageBytes); u32(6 + 16);           // image size and offset

    u32(headerBytes); u32(size); u32(2 * size); // height counts the colour rows and the mask
    u16(1); u16(4);
    u32(0); u32(size * colourRowBytes + size * maskRowBytes); // no compression, image size
    u32(0); u32(0); u32(16); u32(0);        // resolution, colours used, important

    for (QRgb c : iconPalette) {
        u8(qBlue(c)); u8(qGreen(c)); u8(qRed(c)); u8(0);
    }
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; x += 2) {
            auto index = [&](int px) {
                const QRgb p = image.pixel(px, y);
                return qAlpha(p) < 128 ? 0 : nearestPaletteIndex(p);
            };
            u8(index(x) << 4 | index(x + 1));
        }
    }
    for (int y = size - 1; y >= 0; --y) { // a set bit lets the screen show through
        quint32 bits = 0;
        for (int x = 0; x < size; ++x)
            if (qAlpha(image.pixel(x, y)) < 128)
                bits |= 0x80000000u >> x;
        u8(int(bits >> 24)); u8(int(bits >> 16)); u8(int(bits >> 8)); u8(int(bits));
    }
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int main(int argc, char **argv)
{
    // Only painting on images: no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makecontent FOLDER\n"
                             "  writes image1.jpg ... image6.jpg and icon.ico into FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "makecontent: cannot create %s\n", argv[1]);
        return 1;
    }

    std::vector<QImage> images = drawPagePictures();
    images.push_back(drawSidePicture());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const QString path = folder.filePath(QStringLiteral("image%1.jpg").arg(i + 1));
        if (!writeJpeg(images[i], path)) {
            std::fprintf(stderr, "makecontent: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const QString iconPath = folder.filePath(QStringLiteral("icon.ico"));
    if (!writeFile(iconPath, iconFile(drawIcon()))) {
        std::fprintf(stderr, "makecontent: cannot write %s\n", qPrintable(iconPath));
        return 1;
    }
    return 0;
}
