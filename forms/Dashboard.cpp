/*
 * Builds the home page as a scroll area whose content widget holds five rounded cards in a grid,
 * and fills them from one DashboardFigures::Figures read from the open database for the current
 * user and today's date. refresh() reads the figures and passes them to showFigures, which stores
 * them, fixes the currency prefix, fills the cards through showMonth, showTopExpenses and
 * showEntries, then recolours and rearranges. applyColours colours by the stored figures, so it
 * must run after m_figures is set; setTheme calls it again on a theme change. arrange lays the
 * cards out in three, two or one column, and columnsThatFit chooses the count from the cards'
 * least widths on every resize and every showing. A single-shot timer and the History bookChanged
 * signal call refresh again after midnight and after each change to the book.
 */
#include "forms/Dashboard.h"

#include "app/DateText.h"
#include "app/History.h"
#include "app/Module1.h"
#include "app/Platform.h"
#include "forms/ChartTheme.h"
#include "forms/FormStyle.h"
#include "forms/MonthlyFlowChart.h"
#include "forms/frmEditEntry.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Used both as the page's accessible name and as the title of the error message in refresh.
const QString Title = QStringLiteral("Home");
// The page's colours in a theme: cards lighter (or, in black, darker) than the window's ground
// and a little see-through, so that the theme's picture shows behind them.
struct Look
{
    QColor fill, border, title, text, muted, positive, negative, better, worse;
};

// Starts from the chart theme's colours so the cards match the chart. A dark theme gets white
// headings on a dark fill, and any other theme dark text on a white fill. In both, the worse
// colour is the chart's expense colour.
Look lookOf(int theme)
{
    const ChartTheme::Colours c = ChartTheme::colours(theme);
    if (c.dark)
        return {QColor(28, 28, 28, 225),
                QColor(255, 255, 255, 55),
                QColor(255, 255, 255),
                c.text,
                QColor(190, 190, 190),
                c.income,
                c.expense,
                QColor(120, 220, 120),
                c.expense};
    return {QColor(255, 255, 255, 225),
            c.axis.lighter(130),
            c.text,
            QColor(30, 34, 40),
            c.axis,
            c.income,
            c.expense,
            QColor(0, 128, 0),
            c.expense};
}

// Sets both colour roles in the widget's own palette. NameLabel paints with WindowText, so that is
// the role it reads.
void setColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// Every text on the page goes through here, so the whole page shares one face; fractional sizes
// such as 8.5 points are used.
QFont pageFont(double pointSize, bool bold = false)
{
    return FormStyle::font(QStringLiteral("Tahoma"), pointSize, bold);
}

// What a figure is, read before it by screen readers: "Cash in hand: Rs. 1,500.00".
const char *const FigureName = "figureName";

// The label must already carry the FigureName property, which build sets. Without it the
// accessible name would begin with ": ".
void setFigure(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setAccessibleName(label->property(FigureName).toString() + QStringLiteral(": ") + text);
}

// Plain text format keeps account names and particulars from being read as rich-text markup.
QLabel *newLabel(QWidget *parent, const QString &objectName, double pointSize = 9, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFont(pageFont(pointSize, bold));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A label for a name that may be longer than its room: it shows as much as fits, ending in
// "…", and the whole name in its tool-tip and to screen readers.
class NameLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // Lets the label shrink to about four letters and the ellipsis, so a long account name never
    // widens its card or the grid column.
    QSize minimumSizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(QStringLiteral("Wwww…")), QLabel::minimumSizeHint().height()};
    }

protected:
    // Paints the text itself instead of using QLabel's painting, so it can elide to the current
    // width. text() keeps the whole name; only the painted copy is cut.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
        painter.drawText(contentsRect(), int(alignment()), shown);
    }
};

} // namespace

// One card of the page: a heading over its figures, on a rounded panel.
class DashboardCard : public QFrame
{
public:
    // Puts a heading over a body layout with stretch 1, so the body fills whatever height the grid
    // gives the card. Callers add their widgets to body after construction.
    DashboardCard(const QString &objectName, const QString &heading, QWidget *parent) : QFrame(parent)
    {
        setObjectName(objectName);
        setAccessibleName(heading);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(14, 10, 14, 12);
        layout->setSpacing(6);
        m_heading = newLabel(this, objectName + QStringLiteral("Heading"), 10, true);
        m_heading->setText(heading);
        layout->addWidget(m_heading);
        body = new QVBoxLayout;
        body->setSpacing(4);
        layout->addLayout(body, 1);
    }
    // Stores the look for paintEvent and recolours the heading; update() is needed because the
    // panel's fill and border are painted from m_look.
    void setLook(const Look &look)
    {
        m_look = look;
        setColour(m_heading, look.title);
        update();
    }
    QLabel *heading() const { return m_heading; }
    // Public so that build can add each card's content straight into it.
    QVBoxLayout *body;

protected:
    // The half-pixel inset keeps the one-pixel antialiased border inside the widget's rectangle,
    // so its edge is not clipped.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(path, m_look.fill);
        painter.setPen(QPen(m_look.border, 1));
        painter.drawPath(path);
    }

private:
    QLabel *m_heading;
    // Until setLook is called, the card paints with theme 1's look.
    Look m_look = lookOf(1);
};

// The latest entries: one line each, sized to show them all without scrolling. A click, or
// Enter on the current line, asks for the entry.
class DashboardEntryList : public QTreeWidget
{
public:
    // Both scroll bars are off because heightForAll sizes the list to hold every line. Columns are
    // fixed and not movable, because fitColumns sets their widths.
    explicit DashboardEntryList(QWidget *parent) : QTreeWidget(parent)
    {
        setObjectName(QStringLiteral("lstLastEntries"));
        setAccessibleName(QStringLiteral("Latest entries"));
        setColumnCount(4);
        setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Account"), QStringLiteral("Particulars"),
                         QStringLiteral("Amount")});
        headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        setRootIsDecorated(false);
        setUniformRowHeights(true);
        setAllColumnsShowFocus(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        setMouseTracking(true);
        header()->setStretchLastSection(false);
        header()->setSectionsMovable(false);
        header()->setSectionResizeMode(QHeaderView::Fixed);
    }
    // Called on Enter with the current item. When it is left empty, the key goes on to
    // QTreeWidget.
    std::function<void(QTreeWidgetItem *)> open;

    // Measures the first line when there is one. Otherwise it estimates from the font plus 6
    // pixels, so the height is known before any entries are shown.
    int rowHeight() const { return topLevelItemCount() > 0 ? sizeHintForRow(0) : fontMetrics().height() + 6; }
    // Always makes room for LastEntryCount lines, however many are shown, so the card keeps its
    // height as entries come and go.
    int heightForAll() const
    {
        return header()->sizeHint().height() + DashboardFigures::LastEntryCount * rowHeight() + 2;
    }
    // The date and the amount always show whole; the names get what is left.
    int leastWidth() const
    {
        // Example: date column 80, amount 100, and eight wide letters at 12 pixels each give 80 +
        // 100 + 2 × 96 = 372.
        return widest(0) + widest(3) + 2 * fontMetrics().horizontalAdvance(QStringLiteral("Wwwwwwww"));
    }
    // Asks for twice the least width; the height is always the full list's height.
    QSize sizeHint() const override { return {leastWidth() * 2, heightForAll()}; }
    QSize minimumSizeHint() const override { return {leastWidth(), heightForAll()}; }
    // Shares the width out: the date and the amount as wide as they need, the account up to a
    // third of the rest, the particulars what remains.
    void fitColumns()
    {
        // Example: a viewport of 600, date 90 and amount 110 leave rest 400. An account column
        // whose widest line is 200 gets 133 (400 / 3), and the particulars get 267.
        const int date = widest(0), amount = widest(3);
        // The max keeps rest from going negative when the viewport is narrower than the date and
        // amount together; the name columns then get zero width.
        const int rest = std::max(0, viewport()->width() - date - amount);
        const int account = std::min(widest(1), rest / 3);
        setColumnWidth(0, date);
        setColumnWidth(1, account);
        setColumnWidth(2, rest - account);
        setColumnWidth(3, amount);
    }

protected:
    // Refits after the base class has handled the resize, since fitColumns reads the viewport's
    // width.
    void resizeEvent(QResizeEvent *event) override
    {
        QTreeWidget::resizeEvent(event);
        fitColumns();
    }
    // Return and Enter open the current line as a click does. Other keys, or Enter with no current
    // item or no open callback, get QTreeWidget's own handling.
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem() && open) {
            open(currentItem());
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }

private:
    // Measures the header text in the header's font and each line in the list's font, then adds 16
    // pixels. Counting the header gives an empty list columns as wide as their headings.
    int widest(int column) const
    {
        const QFontMetrics metrics(font());
        int width = QFontMetrics(header()->font()).horizontalAdvance(headerItem()->text(column));
        for (int i = 0; i < topLevelItemCount(); ++i)
            width = std::max(width, metrics.horizontalAdvance(topLevelItem(i)->text(column)));
        return width + 16;
    }
};

// Order matters: build creates every widget before setWidget and arrange use them, and setTheme
// needs the chart and cards to exist. No figures are read here, so the page stays empty until
// refresh is called.
Dashboard::Dashboard(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("Dashboard"));
    setAccessibleName(Title);
    setFrameShape(QFrame::NoFrame);
    // The content widget follows the viewport's size, so the page scrolls only when the cards'
    // least sizes exceed the area.
    setWidgetResizable(true);
    // The theme's picture behind the page shows through it.
    setStyleSheet(QStringLiteral("QScrollArea#Dashboard { background: transparent; }"));
    // Without auto-fill, the viewport paints no ground of its own, and the transparent style above
    // shows through.
    viewport()->setAutoFillBackground(false);
    build();
    setWidget(m_content);
    m_content->setAutoFillBackground(false);
    // Three columns is only a starting point; the first resize or showing lets rearrange pick the
    // count that fits.
    arrange(3);
    setTheme(1);

    // Single-shot, because refreshAtMidnight restarts it on each refresh, so only one wait is ever
    // pending.
    m_midnight = new QTimer(this);
    m_midnight->setSingleShot(true);
    connect(m_midnight, &QTimer::timeout, this, &Dashboard::refresh);
    // Every change to the book, made here or by another copy of the program on a shared book,
    // shows at once.
    connect(&History::instance(), &History::bookChanged, this, [this] {
        // Checked so that a change signal while no book is open does not start a refresh that
        // would only report the missing database.
        if (Module1::DbConnection)
            refresh();
    });
}

Dashboard::~Dashboard() = default;

// Handed out as its QTreeWidget base, so callers need not know DashboardEntryList.
QTreeWidget *Dashboard::entryList() const
{
    return m_entries;
}

// Creates the five cards and everything in them but places none in m_grid; arrange does that. Each
// label shown as a figure gets its FigureName here, for setFigure.
void Dashboard::build()
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("DashboardPage"));
    m_grid = new QGridLayout(m_content);
    m_grid->setContentsMargins(16, 14, 16, 14);
    m_grid->setSpacing(12);

    // Cash in hand.
    m_cashCard =
        new DashboardCard(QStringLiteral("crdCashInHand"), QStringLiteral("Cash in hand"), m_content);
    m_cash = newLabel(m_cashCard, QStringLiteral("lblCashInHand"), 18, true);
    m_cashNote = newLabel(m_cashCard, QStringLiteral("lblCashInHandNote"), 8.5);
    m_cashNote->setText(QStringLiteral("All your income less all your expense"));
    m_cashNote->setWordWrap(true);
    m_cashCard->body->addWidget(m_cash);
    m_cashCard->body->addWidget(m_cashNote);
    m_cashCard->body->addStretch(1);
    m_cash->setProperty(FigureName, QStringLiteral("Cash in hand"));

    // This month against last month.
    m_monthCard = new DashboardCard(QStringLiteral("crdMonth"), QStringLiteral("This month"), m_content);
    // Column 0 holds the row names, 1 this month, 2 last month and 3 the change; row 0 holds the
    // headings, whose month names showMonth sets.
    auto *month = new QGridLayout;
    month->setHorizontalSpacing(16);
    month->setVerticalSpacing(6);
    m_thisMonthHeading = newLabel(m_monthCard, QStringLiteral("lblThisMonth"), 8.5, true);
    m_lastMonthHeading = newLabel(m_monthCard, QStringLiteral("lblLastMonth"), 8.5, true);
    QLabel *changeHeading = newLabel(m_monthCard, QStringLiteral("lblChangeHeading"), 8.5, true);
    changeHeading->setText(QStringLiteral("Change"));
    for (QLabel *heading : {m_thisMonthHeading, m_lastMonthHeading, changeHeading})
        heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    month->addWidget(m_thisMonthHeading, 0, 1);
    month->addWidget(m_lastMonthHeading, 0, 2);
    month->addWidget(changeHeading, 0, 3);
    // Writes the new labels back through the reference parameters into the Dashboard's members, so
    // showMonth and applyColours reach them. The key builds object names such as
    // lblIncomeThisMonth.
    const auto addRow = [&](int row, const QString &name, const QString &key, QLabel *&now, QLabel *&before,
                            QLabel *&change) {
        QLabel *label = newLabel(m_monthCard, QStringLiteral("lbl%1Heading").arg(key), 9, true);
        label->setText(name);
        now = newLabel(m_monthCard, QStringLiteral("lbl%1ThisMonth").arg(key), 9.5, true);
        before = newLabel(m_monthCard, QStringLiteral("lbl%1LastMonth").arg(key), 9.5);
        change = newLabel(m_monthCard, QStringLiteral("lbl%1Change").arg(key), 9);
        for (QLabel *figure : {now, before, change})
            figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        now->setProperty(FigureName, name + QStringLiteral(" this month"));
        before->setProperty(FigureName, name + QStringLiteral(" last month"));
        change->setProperty(FigureName, name + QStringLiteral(" against last month"));
        month->addWidget(label, row, 0);
        month->addWidget(now, row, 1);
        month->addWidget(before, row, 2);
        month->addWidget(change, row, 3);
    };
    addRow(1, QStringLiteral("Income"), QStringLiteral("Income"), m_incomeThis, m_incomeLast, m_incomeChange);
    addRow(2, QStringLiteral("Expense"), QStringLiteral("Expense"), m_expenseThis, m_expenseLast,
           m_expenseChange);
    // Only the names column stretches, so the three figure columns stay packed at the right.
    month->setColumnStretch(0, 1);
    m_monthCard->body->addLayout(month);
    m_monthCard->body->addStretch(1);

    // The largest expense accounts of the month.
    m_topCard = new DashboardCard(QStringLiteral("crdTopExpenses"),
                                  QStringLiteral("Largest expenses this month"), m_content);
    auto *top = new QGridLayout;
    top->setHorizontalSpacing(12);
    top->setVerticalSpacing(3);
    // A fixed set of TopAccountCount rows is made up front; showTopExpenses fills, empties and
    // hides them but never adds or removes any.
    for (int i = 0; i < DashboardFigures::TopAccountCount; ++i) {
        auto *name = new NameLabel(m_topCard);
        name->setObjectName(QStringLiteral("lblTopExpenseName%1").arg(i + 1));
        name->setFont(pageFont(9));
        // The Ignored width policy lets the layout give a name less room than its text asks, and
        // NameLabel then elides it.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QLabel *amount = newLabel(m_topCard, QStringLiteral("lblTopExpenseAmount%1").arg(i + 1), 9, true);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        top->addWidget(name, i, 0);
        top->addWidget(amount, i, 1);
        m_topNames.append(name);
        m_topAmounts.append(amount);
    }
    top->setColumnStretch(0, 1);
    // Always in the card; showTopExpenses shows it only when no account is listed.
    m_noExpense = newLabel(m_topCard, QStringLiteral("lblNoExpense"), 9);
    m_noExpense->setText(QStringLiteral("No expense this month."));
    m_topCard->body->addWidget(m_noExpense);
    m_topCard->body->addLayout(top);
    m_topCard->body->addStretch(1);

    // The latest entries.
    m_entriesCard =
        new DashboardCard(QStringLiteral("crdLastEntries"), QStringLiteral("Latest entries"), m_content);
    m_entries = new DashboardEntryList(m_entriesCard);
    m_entries->setFont(pageFont(9));
    // Enter and a click both go to openEntry, so the keyboard and the mouse act alike.
    m_entries->open = [this](QTreeWidgetItem *item) { openEntry(item); };
    connect(m_entries, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { openEntry(item); });
    m_noEntries = newLabel(m_entriesCard, QStringLiteral("lblNoEntries"), 9);
    m_noEntries->setText(QStringLiteral("No entries yet. Choose an account on the Income or Expense tab to "
                                        "add one."));
    m_noEntries->setWordWrap(true);
    m_entriesCard->body->addWidget(m_noEntries);
    m_entriesCard->body->addWidget(m_entries, 1);

    // Twelve months of income against expense.
    m_chartCard = new DashboardCard(QStringLiteral("crdMonths"),
                                    QStringLiteral("Income and expense by month"), m_content);
    m_chart = new MonthlyFlowChart(m_chartCard);
    m_chart->setObjectName(QStringLiteral("chrtMonths"));
    m_chart->setAccessibleName(QStringLiteral("Income and expense of the last twelve months"));
    m_chart->setMinimumSize(300, 220);
    m_chartCard->body->addWidget(m_chart, 1);
}

// Takes all five cards out and clears the stretch of the first five rows and columns before
// placing the cards again, so a stretch from the previous arrangement never lingers. Any count
// other than 3 or 2 stacks the cards in one column in list order.
void Dashboard::arrange(int columns)
{
    m_columns = columns;
    const QList<QWidget *> cards{m_cashCard, m_monthCard, m_topCard, m_entriesCard, m_chartCard};
    for (QWidget *card : cards)
        m_grid->removeWidget(card);
    // Five rows and columns cover every arrangement below; the one-column stack uses rows 0 to 4.
    for (int i = 0; i < 5; ++i) {
        m_grid->setColumnStretch(i, 0);
        m_grid->setRowStretch(i, 0);
    }
    if (columns == 3) {
        // The figures across the top, the entries and the chart below.
        m_grid->addWidget(m_cashCard, 0, 0);
        m_grid->addWidget(m_monthCard, 0, 1);
        m_grid->addWidget(m_topCard, 0, 2);
        // In this arrangement the entries span the first two columns of row 1.
        m_grid->addWidget(m_entriesCard, 1, 0, 1, 2);
        m_grid->addWidget(m_chartCard, 1, 2);
        m_grid->setColumnStretch(0, 2);
        m_grid->setColumnStretch(1, 4);
        m_grid->setColumnStretch(2, 5);
        m_grid->setRowStretch(1, 1);
    } else if (columns == 2) {
        // Two across, the entries the whole width at the bottom.
        m_grid->addWidget(m_cashCard, 0, 0);
        m_grid->addWidget(m_monthCard, 0, 1);
        m_grid->addWidget(m_topCard, 1, 0);
        m_grid->addWidget(m_chartCard, 1, 1);
        m_grid->addWidget(m_entriesCard, 2, 0, 1, 2);
        m_grid->setColumnStretch(0, 2);
        m_grid->setColumnStretch(1, 3);
        m_grid->setRowStretch(1, 1);
    } else {
        for (int row = 0; row < cards.size(); ++row)
            m_grid->addWidget(cards.at(row), row, 0);
    }
}

// Three columns need the wider of the top row (three cards and two gaps) and the bottom row
// (entries and chart and one gap), plus the left and right margins. Two columns take the widest of
// their three rows. Example: with margins 16 + 16, spacing 12, top cards 200, 250 and 150, entries
// 372 and chart 300, three columns need 32 + max(624, 684) = 716.
int Dashboard::columnsThatFit() const
{
    // The room the page has when it needs to scroll down, so that a scroll bar coming or going
    // never changes the arrangement back and forth.
    const int room = width() - verticalScrollBar()->sizeHint().width();
    const auto w = [](const QWidget *card) { return card->minimumSizeHint().width(); };
    const QMargins m = m_grid->contentsMargins();
    const int s = m_grid->horizontalSpacing();
    const int frame = m.left() + m.right();
    const int three = frame + std::max(w(m_cashCard) + w(m_monthCard) + w(m_topCard) + 2 * s,
                                       w(m_entriesCard) + w(m_chartCard) + s);
    const int two = frame + std::max({w(m_cashCard) + w(m_monthCard) + s, w(m_topCard) + w(m_chartCard) + s,
                                      w(m_entriesCard)});
    // One column when even two do not fit.
    return room >= three ? 3 : room >= two ? 2 : 1;
}

// Lays the grid out again only when the count changes, so an ordinary resize does not remove and
// re-add the cards.
void Dashboard::rearrange()
{
    if (const int columns = columnsThatFit(); columns != m_columns)
        arrange(columns);
}

// Chooses the arrangement from the new width before the scroll area handles the event.
void Dashboard::resizeEvent(QResizeEvent *event)
{
    rearrange();
    QScrollArea::resizeEvent(event);
}

bool Dashboard::event(QEvent *event)
{
    // The currency may have been changed in its dialog: the amounts follow when the user comes
    // back to the main window.
    if (event->type() == QEvent::WindowActivate && Module1::DbConnection &&
        m_shownPrefix != Module1::CurrencyPrefix)
        refresh();
    // The event always goes on to the scroll area, refreshed or not.
    return QScrollArea::event(event);
}

// Fixing m_today first makes the month headings, the figures read and the midnight timer all work
// from the same day.
void Dashboard::refresh()
{
    m_today = QDate::currentDate();
    try {
        // A closed database is thrown, so it takes the same path as a failed read: empty figures
        // and one message.
        if (!Module1::DbConnection)
            throw DatabaseError(QStringLiteral("The database is not open."));
        showFigures(DashboardFigures::read(*Module1::DbConnection, Module1::CurrentUserID, m_today));
        // Cleared after a good read, so the next failure is reported again.
        m_failed = false;
    } catch (const std::exception &e) {
        // Default figures empty every card instead of leaving stale ones.
        showFigures({});
        // Said once: the page is read again after every change, and would say it again each time.
        if (!m_failed)
            Platform::instance().message(
                Platform::Icon::Exclamation, Title,
                QStringLiteral(
                    "Could not read the figures of the home page due to the following error.\r\n") +
                    QString::fromUtf8(e.what()));
        m_failed = true;
    }
    // Rescheduled after a failure too, so the read is tried again after midnight.
    refreshAtMidnight();
}

void Dashboard::refreshAtMidnight()
{
    // A new day may be a new month: the page reads its figures again just after midnight.
    const QDateTime now = QDateTime::currentDateTime();
    // Aims one second past midnight. Example: at 23:59:30 the wait is 31 000 ms.
    const qint64 toMidnight = now.msecsTo(QDateTime(now.date().addDays(1), QTime(0, 0, 1)));
    // The clamp keeps the wait between one second and one day, 86 400 000 ms, which fits in an
    // int; a zero or negative wait becomes one second.
    m_midnight->start(int(std::clamp<qint64>(toMidnight, 1000, 24 * 3600 * 1000)));
}

// Uses m_shownPrefix rather than the current setting, so every amount in one showing carries the
// same prefix. A prefix "Rs." gives "Rs. " before the amount's display text; an empty prefix gives
// the text alone.
QString Dashboard::withPrefix(Money amount) const
{
    return m_shownPrefix.isEmpty() ? amount.toDisplayString()
                                   : m_shownPrefix + u' ' + amount.toDisplayString();
}

// m_shownPrefix is set before any amount is formatted, and event() compares it with the current
// prefix to decide whether to read again. applyColours follows the filling because it colours by
// m_figures and by the entry items, and rearrange comes last because new texts change the cards'
// least widths.
void Dashboard::showFigures(const DashboardFigures::Figures &figures)
{
    m_figures = figures;
    m_shownPrefix = Module1::CurrencyPrefix;
    setFigure(m_cash, withPrefix(figures.cashInHand));
    showMonth(figures);
    showTopExpenses(figures);
    showEntries(figures);
    m_chart->setCurrencyPrefix(m_shownPrefix);
    m_chart->setMonths(figures.months);
    applyColours();
    rearrange();
}

namespace {

// "▲ 500.00 (+50%)", "▼ 200.00 (-20%)", "no change"; without the share when last month had
// nothing.
QString changeText(Money now, Money before)
{
    // Equal amounts show "no change", and applyColours gives them the muted colour.
    if (now == before)
        return QStringLiteral("no change");
    const bool more = now > before;
    QString text = QStringLiteral("%1 %2").arg(more ? QStringLiteral("▲") : QStringLiteral("▼"),
                                               (more ? now - before : before - now).toDisplayString());
    // Skipped when last month was zero, which would divide by zero.
    if (!before.isZero()) {
        // Measured against last month: 400 to 600 gives +50%, and 1000 to 800 gives -20%, its
        // minus coming from the number itself. qRound64 rounds to the nearest whole percent.
        const double share = 100.0 * double((now - before).units()) / double(before.units());
        text +=
            QStringLiteral(" (%1%2%)").arg(share > 0 ? QStringLiteral("+") : QString()).arg(qRound64(share));
    }
    return text;
}

} // namespace

void Dashboard::showMonth(const DashboardFigures::Figures &figures)
{
    // The headings name the months the two columns cover, this month and the one before.
    m_thisMonthHeading->setText(Period::month(m_today).describe());
    m_lastMonthHeading->setText(Period::month(m_today.addMonths(-1)).describe());
    // Credits are shown as income and debits as expense.
    setFigure(m_incomeThis, withPrefix(figures.thisMonth.credit));
    setFigure(m_incomeLast, withPrefix(figures.lastMonth.credit));
    setFigure(m_incomeChange, changeText(figures.thisMonth.credit, figures.lastMonth.credit));
    setFigure(m_expenseThis, withPrefix(figures.thisMonth.debit));
    setFigure(m_expenseLast, withPrefix(figures.lastMonth.debit));
    setFigure(m_expenseChange, changeText(figures.thisMonth.debit, figures.lastMonth.debit));
}

void Dashboard::showTopExpenses(const DashboardFigures::Figures &figures)
{
    // Rows past the accounts read are emptied and hidden. When more than TopAccountCount accounts
    // come back, only the first TopAccountCount are shown.
    const qsizetype shown = figures.topExpenses.size();
    for (int i = 0; i < DashboardFigures::TopAccountCount; ++i) {
        const bool used = i < shown;
        const DashboardFigures::AccountSum sum =
            used ? figures.topExpenses.at(i) : DashboardFigures::AccountSum{};
        // An account without a name shows as "Account" and its id, e.g. "Account 12".
        const QString name =
            sum.name.isEmpty() && used ? QStringLiteral("Account %1").arg(sum.accountId) : sum.name;
        m_topNames.at(i)->setText(name);
        m_topNames.at(i)->setToolTip(name);
        m_topNames.at(i)->setAccessibleName(name);
        m_topAmounts.at(i)->setText(used ? withPrefix(sum.amount) : QString());
        m_topAmounts.at(i)->setAccessibleName(used ? name + QStringLiteral(": ") + withPrefix(sum.amount)
                                                   : QString());
        m_topNames.at(i)->setVisible(used);
        m_topAmounts.at(i)->setVisible(used);
    }
    m_noExpense->setVisible(shown == 0);
}

// The hint depends on the book being read-only, because openEntry then asks for the account
// instead of opening an editor.
void Dashboard::showEntries(const DashboardFigures::Figures &figures)
{
    const bool readOnly = Module1::DbConnection && Module1::DbConnection->isReadOnly();
    const QString hint = readOnly ? QStringLiteral("Click to open the account (the book can only be read)")
                                  : QStringLiteral("Click to edit this entry");
    m_entries->clear();
    for (const DashboardFigures::Entry &entry : figures.lastEntries) {
        // A stored date that parses is shown in entry form; one that does not is shown as stored.
        const std::optional<QDate> date = DateText::parseStored(entry.dated);
        auto *item = new QTreeWidgetItem(
            m_entries,
            {date ? DateText::toEntryText(*date) : entry.dated,
             entry.account.isEmpty() ? QStringLiteral("Account %1").arg(entry.accountId) : entry.account,
             entry.particulars, withPrefix(entry.amount)});
        // The ids and the income flag ride in each item's UserRole data: openEntry reads both ids,
        // and applyColours reads the flag for the amount's colour.
        item->setData(0, Qt::UserRole, entry.entryId);
        item->setData(1, Qt::UserRole, entry.accountId);
        item->setData(3, Qt::UserRole, entry.income);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        for (int column = 0; column < 4; ++column)
            item->setToolTip(column, hint);
    }
    const bool none = figures.lastEntries.isEmpty();
    m_noEntries->setVisible(none);
    m_entries->setVisible(!none);
    // Refitted here as well as on resize, because column widths depend on the new texts.
    // updateGeometry makes the layout ask again for the list's size hints.
    m_entries->fitColumns();
    m_entries->updateGeometry();
}

void Dashboard::setTheme(int theme)
{
    m_theme = theme;
    // The transparent backdrop lets the card's panel show behind the chart.
    m_chart->setTheme(theme, ChartTheme::Backdrop::Transparent);
    applyColours();
}

void Dashboard::applyColours()
{
    // Order matters: every label first takes the plain text colour, then headings, the note and
    // the figures get their own. Running the blanket loop later would undo them.
    const Look look = lookOf(m_theme);
    for (DashboardCard *card : {m_cashCard, m_monthCard, m_topCard, m_entriesCard, m_chartCard})
        card->setLook(look);
    // findChildren reaches labels at any depth, the NameLabels and the labels inside the cards
    // included.
    for (QLabel *label : m_content->findChildren<QLabel *>())
        setColour(label, look.text);
    for (DashboardCard *card : {m_cashCard, m_monthCard, m_topCard, m_entriesCard, m_chartCard})
        setColour(card->heading(), look.title);
    setColour(m_cashNote, look.muted);
    for (QLabel *heading : {m_thisMonthHeading, m_lastMonthHeading})
        setColour(heading, look.muted);
    // Cash in hand in blue, in red when it is below nothing, as the cash-flow summary shows it.
    setColour(m_cash, m_figures.cashInHand.isNegative() ? look.negative : look.positive);
    setColour(m_incomeThis, look.positive);
    setColour(m_expenseThis, look.negative);
    // Example: expense rising from 200 to 300 with moreIsBetter false gives true == false, so the
    // worse colour.
    const auto changeColour = [&look](Money now, Money before, bool moreIsBetter) {
        if (now == before)
            return look.muted;
        return (now > before) == moreIsBetter ? look.better : look.worse;
    };
    setColour(m_incomeChange, changeColour(m_figures.thisMonth.credit, m_figures.lastMonth.credit, true));
    setColour(m_expenseChange, changeColour(m_figures.thisMonth.debit, m_figures.lastMonth.debit, false));

    // The list lets the card show through; its lines and header in the theme's colours.
    const QString text = look.text.name(QColor::HexArgb);
    m_entries->setStyleSheet(
        QStringLiteral("QTreeWidget { background: transparent; color: %1; }"
                       "QTreeWidget::item { padding: 1px 2px; border-bottom: 1px solid %2; }"
                       "QTreeWidget::item:hover { background: %3; }"
                       "QTreeWidget::item:selected { background: %4; color: %1; }"
                       "QHeaderView { background: transparent; }"
                       "QHeaderView::section { background: transparent; color: %5; border: none;"
                       " border-bottom: 1px solid %6; padding: 2px 4px; font-weight: bold; }")
            .arg(text,
                 QColor(look.border.red(), look.border.green(), look.border.blue(), 60).name(QColor::HexArgb),
                 QColor(look.positive.red(), look.positive.green(), look.positive.blue(), 40)
                     .name(QColor::HexArgb),
                 QColor(look.positive.red(), look.positive.green(), look.positive.blue(), 70)
                     .name(QColor::HexArgb),
                 look.muted.name(QColor::HexArgb), look.border.name(QColor::HexArgb)));
    // The style sheet colours every column alike, so the amount column is then set per item:
    // positive for income lines, negative for all others.
    for (int i = 0; i < m_entries->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_entries->topLevelItem(i);
        item->setForeground(3, item->data(3, Qt::UserRole).toBool() ? look.positive : look.negative);
    }
    m_content->update();
}

// In a read-only book, it emits accountRequested with the item's account instead of opening an
// editor.
void Dashboard::openEntry(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const qint64 entryId = item->data(0, Qt::UserRole).toLongLong();
    const int accountId = item->data(1, Qt::UserRole).toInt();
    if (Module1::DbConnection && Module1::DbConnection->isReadOnly()) {
        emit accountRequested(accountId);
        return;
    }
    // A second click on the same entry brings its window forward instead of opening another.
    if (QPointer<QWidget> open = m_editors.value(entryId); open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return;
    }
    // Drops entries whose editors are gone before adding, so the map does not grow with closed
    // windows.
    m_editors.removeIf([](const auto &editor) { return editor.value().isNull(); });
    // The editor's parent is this page's top-level window. When nothing comes back, nothing is
    // stored.
    if (QWidget *editor = frmEditEntry::openForEntry(entryId, window()))
        m_editors.insert(entryId, editor);
}
