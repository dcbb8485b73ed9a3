/*
 * Lays out a printout of a title, figure boxes and tables on the pages of a paged device, then
 * paints those pages. Constructing PrintPages builds a Layout that measures every table's columns,
 * wraps long texts of the stretching column and each table's note, and places headings, notes,
 * column headers and rows on pages with their y positions in device units. Painting only reads
 * that layout: paint walks a range of pages, and paintPage draws the header, the footer and the
 * page's items. Layout keeps a reference to the Printout, so the printout must outlive the
 * PrintPages. writePdf joins all this to a PDF file written through QSaveFile.
 */
#include "app/PrintPages.h"

#include "app/DateText.h"
#include "app/Platform.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>
#include <algorithm>
#include <map>
#include <vector>

namespace {

// Lengths in points (1/72 inch), turned into the device's units when laid out.
constexpr qreal CellPadding = 4;        // left and right of a cell's text
constexpr qreal RowPadding = 2.5;       // above and below a row's lines
constexpr qreal TableGap = 16;          // after a table
constexpr qreal FooterHeight = 22;      // below the body: a rule and "Page N of M"
constexpr qreal RunningHeader = 24;     // above the body of every page but the first
constexpr qreal FigureHeight = 44;      // a box of the figures
constexpr qreal FigureGap = 8;          // between two boxes
// Notes are wrapped to the same number of lines as cells.
constexpr int MostLines = 3;            // lines of a wrapped cell; the rest is cut short
// The fixed columns get at most the rest: on a page 1000 units wide they share 700 units, and the
// stretching column keeps at least 300.
constexpr qreal NarrowestStretch = 0.3; // of the width, for the column that wraps

const QColor TitleBlue{0, 85, 234};
const QColor FigureBlue{0, 0, 255};
const QColor FigureRed{255, 0, 0};
const QColor Ink{20, 20, 20};
const QColor Grey{95, 95, 95};
const QColor Rule{180, 190, 205};
const QColor HeadFill{221, 230, 245};
const QColor StripeFill{244, 247, 251};
const QColor FigureFill{248, 250, 253};

// The style hint follows the family name, so the font matcher has a kind of face to fall back on
// when that family is not installed.
QFont makeFont(const QString &family, qreal points, bool bold = false, bool italic = false)
{
    QFont font(family);
    font.setStyleHint(family.contains(QLatin1String("Serif")) ? QFont::Serif : QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// A text as one line: line breaks and runs of blanks become one space.
QString oneLine(const QString &text)
{
    // For example, "a\n  b " becomes "a b".
    return text.simplified();
}

// The text broken into lines of the width at word boundaries (inside a word too long for a
// line), at most `most` of them; the last one cut short with "…" when the text goes on.
QStringList wrapped(const QString &text, const QFont &font, const QPaintDevice *device, qreal width, int most)
{
    // The layout is made on the target device, so the breaks use the same font metrics as the
    // painting.
    const QFontMetricsF metrics(font, device);
    QTextLayout layout(text, font, const_cast<QPaintDevice *>(device));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    QStringList lines;
    layout.beginLayout();
    // Each createLine takes the next piece of the text, and setLineWidth decides where that piece
    // ends.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Once most - 1 full lines are taken, everything from here on becomes the last line,
        // elided to the width. With most = 3, two lines are kept whole and the third holds the
        // remainder, with "…" if it does not fit. elidedText returns a fitting remainder
        // unchanged.
        if (lines.size() == most - 1) {
            lines.append(metrics.elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace

// The message is converted to UTF-8 for what().
PrintError::PrintError(const QString &message) : std::runtime_error(message.toStdString())
{}

// All the measures and positions of one printout on one device, computed once in the constructor
// and read by paintPage.
struct PrintPages::Layout
{
    // One placed part of a table. y is its top and height its extent, both in device units from
    // the top of the paintable area.
    struct Item
    {
        enum class Kind : quint8 { Heading, Note, Head, Row, Empty };
        Kind kind;
        bool continued; // a heading repeated on a later page
        int table;
        // The table row of a Row item. For a continued heading or column header, the row that
        // follows it on the new page.
        int row;
        qreal y, height;
    };
    struct Columns
    {
        std::vector<qreal> x, width;
    };

    const Printout &printout;
    qreal unit = 1; // device units per point
    qreal width = 0, height = 0;
    // The lowest y a body item may reach: FooterHeight points above the bottom.
    qreal bodyBottom = 0;
    QFont title, meta, metaBold, figureLabel, figureValue, heading, note, head, body, empty, footer;
    qreal bodyLine = 0, bodyAscent = 0;
    qreal bannerHeight = 0;
    std::vector<Columns> columns;                    // per table
    // Only rows whose stretching text is too wide or holds a line break have an entry. Every other
    // cell is drawn on one line.
    std::map<std::pair<int, int>, QStringList> wrap; // (table, row): lines of the stretching cell
    std::vector<QStringList> notes;                  // per table: the note's lines
    std::vector<std::vector<Item>> pages;

    Layout(const Printout &p, const QPagedPaintDevice &device) : printout(p)
    {
        // Points are converted with the vertical resolution, for horizontal lengths too. At 1200
        // dpi, one point is 16.67 units.
        unit = device.logicalDpiY() / 72.0;
        // The paintable area in device units. Everything is drawn from its top-left corner.
        width = device.width();
        height = device.height();
        bodyBottom = height - pt(FooterHeight);
        const QString sans = QStringLiteral("Liberation Sans"), serif = QStringLiteral("Liberation Serif");
        title = makeFont(serif, 20, true);
        meta = makeFont(sans, 9);
        metaBold = makeFont(sans, 9, true);
        figureLabel = makeFont(sans, 8.5, true);
        figureValue = makeFont(serif, 14, true);
        heading = makeFont(sans, 12, true);
        note = makeFont(sans, 9, false, true);
        head = makeFont(sans, 9, true);
        body = makeFont(sans, 9);
        empty = makeFont(sans, 9, false, true);
        footer = makeFont(sans, 8);
        const QFontMetricsF bodyMetrics(body, &device);
        bodyLine = bodyMetrics.lineSpacing();
        bodyAscent = bodyMetrics.ascent();

        const qreal titleHeight = QFontMetricsF(title, &device).height();
        const qreal metaHeight = 3 * QFontMetricsF(meta, &device).lineSpacing();
        // The banner is as tall as the taller of the title and the three meta lines, plus 10
        // points.
        bannerHeight = std::max(titleHeight, metaHeight) + pt(10);

        // Every table is measured before paginate runs, because paginate reads columns, wrap and
        // notes by table index.
        for (size_t t = 0; t < printout.tables.size(); ++t)
            measure(int(t), device);
        paginate(device);
    }

    qreal pt(qreal points) const { return points * unit; }
    qreal rowHeight(int lines) const { return lines * bodyLine + 2 * pt(RowPadding); }
    qreal headingHeight(const QPaintDevice &device) const
    {
        return QFontMetricsF(heading, &device).height() + pt(6);
    }

    // The columns' widths: each as wide as its widest text, the stretching one what is left
    // (never less than a share of the page, the others then shortened alike); the stretching
    // column's texts that are too long wrapped.
    void measure(int t, const QPaintDevice &device)
    {
        const Printout::Table &table = printout.tables[size_t(t)];
        const QFontMetricsF bodyMetrics(body, &device), headMetrics(head, &device);
        const int count = int(table.columns.size());
        int stretch = -1;
        std::vector<qreal> widths(size_t(count), 0);
        for (int c = 0; c < count; ++c) {
            // Only the first column flagged to stretch is skipped here. Any later flagged column
            // is measured like a fixed one.
            if (table.columns[c].stretch && stretch < 0) {
                stretch = c;
                continue;
            }
            qreal widest = headMetrics.horizontalAdvance(table.columns[c].title);
            for (const QStringList &row : table.rows)
                widest = std::max(widest, bodyMetrics.horizontalAdvance(row.value(c)));
            widths[size_t(c)] = widest + 2 * pt(CellPadding);
        }
        // The width measured for column 0 is then ignored: it is left out of fixed and overwritten
        // below.
        if (stretch < 0)
            stretch = 0; // no column said it stretches: the first takes what is left
        qreal fixed = 0;
        for (int c = 0; c < count; ++c)
            fixed += c == stretch ? 0 : widths[size_t(c)];
        const qreal most = width * (1 - NarrowestStretch);
        // Scaled alike: with width 1000 and fixed 1400, each width is multiplied by 700/1400 = 0.5
        // and fixed becomes 700.
        if (fixed > most) {
            for (qreal &w : widths)
                w *= most / fixed;
            fixed = most;
        }
        // This is the page width minus the other columns, and at least NarrowestStretch of the
        // page.
        widths[size_t(stretch)] = width - fixed;
        Columns geometry;
        qreal x = 0;
        for (const qreal w : widths) {
            geometry.x.push_back(x);
            geometry.width.push_back(w);
            x += w;
        }
        columns.push_back(geometry);

        const qreal room = widths[size_t(stretch)] - 2 * pt(CellPadding);
        for (size_t r = 0; r < table.rows.size(); ++r) {
            const QString text = table.rows[r].value(stretch);
            // A cell with a line break gets an entry even when it is short. oneLine then turns it
            // into a single line, so the break is never drawn raw.
            if (bodyMetrics.horizontalAdvance(text) > room || text.contains(u'\n'))
                wrap[{t, int(r)}] = wrapped(oneLine(text), body, &device, room, MostLines);
        }
        // An empty note gives an empty list, so paginate gives that table no note height.
        notes.push_back(table.note.isEmpty() ? QStringList()
                                             : wrapped(oneLine(table.note), note, &device, width, MostLines));
    }

    int linesOf(int t, int r) const
    {
        const auto found = wrap.find({t, r});
        // max(1, …) keeps a row at least one line high, even if a wrap gave no lines.
        return found == wrap.end() ? 1 : int(std::max<qsizetype>(1, found->second.size()));
    }

    // Fills pages top to bottom and always creates the first page, so pageCount is at least 1.
    void paginate(const QPaintDevice &device)
    {
        pages.emplace_back();
        // The first page's body starts below the banner. When there are figures, it also starts
        // below their boxes and 14 points more, matching where paintPage draws them.
        qreal y = bannerHeight + pt(10);
        if (!printout.figures.isEmpty())
            y += pt(FigureHeight) + pt(14);
        const qreal headRow = rowHeight(1);
        const qreal noteLine = QFontMetricsF(note, &device).lineSpacing();
        const auto newPage = [&] {
            pages.emplace_back();
            // Later pages start below the running header.
            y = pt(RunningHeader);
        };
        // Each item is recorded at the current y, and y then moves past it.
        const auto place = [&](Item::Kind kind, bool continued, int t, int r, qreal h) {
            pages.back().push_back({kind, continued, t, r, y, h});
            y += h;
        };
        for (int t = 0; t < int(printout.tables.size()); ++t) {
            const Printout::Table &table = printout.tables[size_t(t)];
            const qreal noteHeight =
                notes[size_t(t)].isEmpty() ? 0 : notes[size_t(t)].size() * noteLine + pt(4);
            // A table without rows counts its one-line empty-text row. The check that follows
            // opens a new page only when y is below the top of a page, so a block taller than a
            // whole page stays where it is and no empty page is left behind.
            const qreal firstRow = table.rows.empty() ? rowHeight(1) : rowHeight(linesOf(t, 0));
            // The heading never stands alone at the foot of a page: it goes with the column
            // headers and the first row.
            if (y + headingHeight(device) + noteHeight + headRow + firstRow > bodyBottom &&
                y > pt(RunningHeader))
                newPage();
            place(Item::Kind::Heading, false, t, 0, headingHeight(device));
            if (noteHeight > 0)
                place(Item::Kind::Note, false, t, 0, noteHeight);
            place(Item::Kind::Head, false, t, 0, headRow);
            if (table.rows.empty())
                place(Item::Kind::Empty, false, t, 0, rowHeight(1));
            for (int r = 0; r < int(table.rows.size()); ++r) {
                const qreal h = rowHeight(linesOf(t, r));
                // A row that does not fit starts a new page. The heading, marked continued, and
                // the column header are repeated there, but the note is not.
                if (y + h > bodyBottom) {
                    newPage();
                    place(Item::Kind::Heading, true, t, r, headingHeight(device));
                    place(Item::Kind::Head, true, t, r, headRow);
                }
                place(Item::Kind::Row, false, t, r, h);
            }
            // The gap follows every table, the last one too.
            y += pt(TableGap);
        }
    }
};

// All layout is done here, so the total page count is known before any page is painted, which
// "Page N of M" needs.
PrintPages::PrintPages(const Printout &printout, const QPagedPaintDevice &device)
    : m(std::make_unique<Layout>(printout, device))
{}

PrintPages::~PrintPages() = default;

int PrintPages::pageCount() const
{
    return int(m->pages.size());
}

bool PrintPages::paint(QPagedPaintDevice &device, const Progress &progress, int first, int last) const
{
    const int pages = pageCount();
    // The range is clamped to the pages that exist. With 5 pages, first 0 becomes 1 and first 7
    // becomes 5; last 0 becomes 5, and last 2 with first 5 becomes 5.
    first = first <= 0 ? 1 : std::min(first, pages);
    last = last <= 0 ? pages : std::clamp(last, first, pages);
    const int total = last - first + 1;
    // A progress callback that returns false cancels the print before anything is painted.
    if (progress && !progress(0, total))
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        throw PrintError(QStringLiteral("The print-out could not be started on this device."));
    for (int page = first; page <= last; ++page) {
        // The device is already on a page when painting begins, so a new page is asked for only
        // between pages.
        if (page > first && !device.newPage()) {
            painter.end();
            throw PrintError(QStringLiteral("The print-out could not go on to page %1.").arg(page));
        }
        paintPage(painter, page - 1);
        // Cancelling after a page ends the painter and returns false. The pages painted so far
        // stay on the device.
        if (progress && !progress(page - first + 1, total)) {
            painter.end();
            return false;
        }
    }
    if (!painter.end())
        throw PrintError(QStringLiteral("The print-out could not be finished."));
    return true;
}

void PrintPages::paintPage(QPainter &painter, int index) const
{
    const Layout &l = *m;
    const Printout &p = l.printout;
    QPaintDevice *device = painter.device();
    const qreal width = l.width;
    const auto line = [&](qreal y, const QColor &color, qreal thickness) {
        painter.fillRect(QRectF(0, y, width, thickness), color);
    };
    // The painter's font and pen change only when they must: every change costs a PDF writer
    // time on a page of many lines.
    const QFont *currentFont = nullptr;
    // QColor::rgb() always carries an opaque alpha, so it never equals 0. The first text therefore
    // always sets the pen.
    QRgb currentColor = 0;
    const auto text = [&](const QFont &font, const QColor &color, qreal left, qreal right, qreal baseline,
                          const QString &shown, Qt::Alignment alignment) {
        // The check compares the font objects' addresses. This works because every font passed in
        // is a member of Layout.
        if (&font != currentFont) {
            painter.setFont(font);
            currentFont = &font;
        }
        if (color.rgb() != currentColor) {
            painter.setPen(color);
            currentColor = color.rgb();
        }
        const QFontMetricsF metrics(font, device);
        const qreal room = right - left;
        QString fitting = shown;
        qreal advance = metrics.horizontalAdvance(fitting);
        // A column is as wide as its widest text: a hair over, from rounding, still fits.
        if (advance > room + 1) {
            fitting = metrics.elidedText(shown, Qt::ElideRight, room);
            advance = metrics.horizontalAdvance(fitting);
        }
        qreal x = left;
        if (alignment & Qt::AlignRight)
            x = right - advance;
        else if (alignment & Qt::AlignHCenter)
            x = left + (room - advance) / 2;
        painter.drawText(QPointF(x, baseline), fitting);
    };
    // The same date-and-time text appears in the banner and in the footer.
    const QString printed = DateText::toEntryText(p.printed);

    // The header: in full on the first page, a running line on the others.
    if (index == 0) {
        const QFontMetricsF titleMetrics(l.title, device), metaMetrics(l.meta, device);
        // The title takes the left 60%. The labels start at 62%, and the values start after the
        // widest label plus 6 points, running to the right edge.
        text(l.title, TitleBlue, 0, width * 0.6, titleMetrics.ascent(), p.title, Qt::AlignLeft);
        const QStringList labels{QStringLiteral("User:"), QStringLiteral("Period:"),
                                 QStringLiteral("Printed:")};
        const QStringList values{p.userName, p.period.describe(), printed};
        qreal labelsWidth = 0;
        for (const QString &label : labels)
            labelsWidth = std::max(labelsWidth, QFontMetricsF(l.metaBold, device).horizontalAdvance(label));
        const qreal valuesLeft = width * 0.62 + labelsWidth + l.pt(6);
        for (int i = 0; i < 3; ++i) {
            const qreal baseline = metaMetrics.ascent() + i * metaMetrics.lineSpacing();
            text(l.metaBold, Grey, width * 0.62, valuesLeft, baseline, labels[i], Qt::AlignLeft);
            text(l.meta, Ink, valuesLeft, width, baseline, values[i], Qt::AlignLeft);
        }
        // A 1.5-point rule marks the foot of the banner, where paginate put the top of the
        // figures.
        line(l.bannerHeight, TitleBlue, l.pt(1.5));

        const int figures = int(p.figures.size());
        if (figures > 0) {
            const qreal top = l.bannerHeight + l.pt(10);
            // The figures share the width less the gaps. With width 1000, three figures and 8-unit
            // gaps, each box is (1000 - 16) / 3 = 328 units wide.
            const qreal boxWidth = (width - (figures - 1) * l.pt(FigureGap)) / figures;
            const QFontMetricsF labelMetrics(l.figureLabel, device), valueMetrics(l.figureValue, device);
            for (int i = 0; i < figures; ++i) {
                const Printout::Figure &figure = p.figures[i];
                const QRectF box(i * (boxWidth + l.pt(FigureGap)), top, boxWidth, l.pt(FigureHeight));
                painter.fillRect(box, FigureFill);
                // A 3-point bar down the left edge of the box, red or blue like the value.
                painter.fillRect(QRectF(box.left(), box.top(), l.pt(3), box.height()),
                                 figure.red ? FigureRed : FigureBlue);
                const qreal left = box.left() + l.pt(10), right = box.right() - l.pt(8);
                text(l.figureLabel, Grey, left, right, box.top() + l.pt(5) + labelMetrics.ascent(),
                     figure.label, Qt::AlignLeft);
                // The value's baseline sits so its descent stays 6 points above the bottom of the
                // box.
                text(l.figureValue, figure.red ? FigureRed : FigureBlue, left, right,
                     box.bottom() - l.pt(6) - valueMetrics.descent(), figure.value, Qt::AlignLeft);
            }
        }
    } else {
        const QFontMetricsF metrics(l.footer, device);
        const qreal baseline = metrics.ascent();
        // The running header: the title on the left half, the user and period right-aligned on the
        // right half, and a rule beneath them.
        text(l.metaBold, TitleBlue, 0, width * 0.5, baseline, p.title, Qt::AlignLeft);
        text(l.footer, Grey, width * 0.5, width, baseline,
             p.userName + QStringLiteral("  ·  ") + p.period.describe(), Qt::AlignRight);
        line(metrics.height() + l.pt(4), Rule, l.pt(0.75));
    }

    // The footer.
    {
        const QFontMetricsF metrics(l.footer, device);
        // The footer rule is 6 points below bodyBottom, with its text 4 points below the rule.
        const qreal ruleY = l.bodyBottom + l.pt(6);
        line(ruleY, Rule, l.pt(0.75));
        const qreal baseline = ruleY + l.pt(4) + metrics.ascent();
        text(l.footer, Grey, 0, width * 0.7, baseline,
             ApplicationTitle + QStringLiteral("  ·  ") + p.title + QStringLiteral("  ·  printed ") + printed,
             Qt::AlignLeft);
        text(l.footer, Grey, width * 0.7, width, baseline,
             QStringLiteral("Page %1 of %2").arg(index + 1).arg(pageCount()), Qt::AlignRight);
    }

    // The tables' parts on this page.
    const qreal padding = l.pt(CellPadding), rowPadding = l.pt(RowPadding);
    for (const Layout::Item &item : l.pages[size_t(index)]) {
        const Printout::Table &table = p.tables[size_t(item.table)];
        const Layout::Columns &geometry = l.columns[size_t(item.table)];
        // This baseline serves the one-line parts: column headers, rows and the empty text.
        const qreal baseline = item.y + rowPadding + l.bodyAscent;
        switch (item.kind) {
        case Layout::Item::Kind::Heading: {
            const QFontMetricsF metrics(l.heading, device);
            const qreal headingBaseline = item.y + metrics.ascent();
            qreal valueWidth = 0;
            if (!table.headingValue.isEmpty()) {
                // The value is drawn first. The heading then gets the width less the value and a
                // 12-point gap, so it is elided before it can overlap the value.
                valueWidth = metrics.horizontalAdvance(table.headingValue) + l.pt(12);
                text(l.heading, TitleBlue, 0, width, headingBaseline, table.headingValue, Qt::AlignRight);
            }
            text(l.heading, TitleBlue, 0, width - valueWidth, headingBaseline,
                 item.continued ? table.heading + QStringLiteral(" (continued)") : table.heading,
                 Qt::AlignLeft);
            break;
        }
        case Layout::Item::Kind::Note: {
            const QFontMetricsF metrics(l.note, device);
            const QStringList &lines = l.notes[size_t(item.table)];
            for (int i = 0; i < lines.size(); ++i)
                text(l.note, Grey, 0, width, item.y + metrics.ascent() + i * metrics.lineSpacing(), lines[i],
                     Qt::AlignLeft);
            break;
        }
        case Layout::Item::Kind::Head:
            painter.fillRect(QRectF(0, item.y, width, item.height), HeadFill);
            line(item.y + item.height - l.pt(0.75), Rule, l.pt(0.75));
            for (int c = 0; c < int(table.columns.size()); ++c) {
                const qreal left = geometry.x[size_t(c)] + padding;
                text(l.head, Ink, left, left + geometry.width[size_t(c)] - 2 * padding, baseline,
                     table.columns[c].title, table.columns[c].alignment);
            }
            break;
        case Layout::Item::Kind::Empty: {
            int column = 0;
            // The empty text starts in the first column flagged to stretch, or in column 0, and
            // runs on across the later columns to the right edge.
            for (int c = 0; c < table.columns.size(); ++c) {
                if (table.columns[c].stretch) {
                    column = c;
                    break;
                }
            }
            const qreal left = geometry.x[size_t(column)] + padding;
            text(l.empty, Grey, left, width - padding, baseline, table.emptyText, Qt::AlignLeft);
            line(item.y + item.height - l.pt(0.5), Rule, l.pt(0.5));
            break;
        }
        case Layout::Item::Kind::Row: {
            // Rows are counted from zero, so the second, fourth and later even-placed rows are
            // striped.
            if (item.row % 2 == 1)
                painter.fillRect(QRectF(0, item.y, width, item.height), StripeFill);
            const QStringList &cells = table.rows[size_t(item.row)];
            const auto wrappedCell = l.wrap.find({item.table, item.row});
            for (int c = 0; c < int(table.columns.size()); ++c) {
                const qreal left = geometry.x[size_t(c)] + padding;
                const qreal right = left + geometry.width[size_t(c)] - 2 * padding;
                const Qt::Alignment alignment = table.columns[c].alignment;
                // A wrapped cell's lines replace its text only in a column flagged to stretch, one
                // bodyLine apart.
                if (wrappedCell != l.wrap.end() && table.columns[c].stretch) {
                    for (int i = 0; i < wrappedCell->second.size(); ++i)
                        text(l.body, Ink, left, right, baseline + i * l.bodyLine, wrappedCell->second[i],
                             alignment);
                } else {
                    text(l.body, Ink, left, right, baseline, cells.value(int(c)), alignment);
                }
            }
            break;
        }
        }
    }
}

QPageSize::PageSizeId PrintPages::defaultPageSize()
{
    // Letter for a locale that uses US customary measures, A4 for any other, judged by the default
    // QLocale.
    return QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4;
}

bool PrintPages::writePdf(const Printout &printout, const QString &path, const Progress &progress)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit. cancelWriting
    // discards the temporary file, so a failed or cancelled print leaves nothing at the path.
    QSaveFile file(path);
    // Cancels the file first, then throws.
    const auto fail = [&file](const QString &reason) {
        file.cancelWriting();
        throw PrintError(QStringLiteral("Could not write the file \"%1\": %2. Nothing was saved there.")
                             .arg(file.fileName(), reason));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    QPdfWriter writer(&file);
    writer.setTitle(printout.title);
    writer.setCreator(ApplicationTitle);
    // 15 mm margins on every side. The page size and margins are set before the layout is built,
    // so it measures the area that will be painted.
    writer.setPageLayout(QPageLayout(QPageSize(defaultPageSize()), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    const PrintPages pages(printout, writer);
    // A cancel from the progress callback discards the file and returns false without throwing.
    if (!pages.paint(writer, progress)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        fail(file.errorString());
    return true;
}
