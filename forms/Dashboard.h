#pragma once

#include "app/DashboardFigures.h"

#include <QColor>
#include <QDate>
#include <QMap>
#include <QPointer>
#include <QScrollArea>

class QGridLayout;
class QLabel;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class MonthlyFlowChart;
class DashboardCard;
class DashboardEntryList;

// The home page in the main window's client area, over the theme's picture: the signed-in
// user's cash in hand, this month's income and expense against last month's, the largest
// expense accounts of the month, the latest entries and twelve months of income against
// expense. It follows every change of the book, the theme and the signed-in user. A click on
// an entry opens it for editing, or, when the book can only be read, its account's entry form.
class Dashboard : public QScrollArea
{
    Q_OBJECT

public:
    explicit Dashboard(QWidget *parent = nullptr);
    ~Dashboard() override;

    // Reads every figure anew for the signed-in user and shows them. A failure is said in a
    // message (once, until the figures can be read again) and leaves the figures empty.
    void refresh();
    // The main window's theme: 1 blue, 2 silver, 3 black.
    void setTheme(int theme);
    int theme() const { return m_theme; }

    // What is shown (for tests and the tour).
    const DashboardFigures::Figures &figures() const { return m_figures; }
    MonthlyFlowChart *chart() const { return m_chart; }
    QTreeWidget *entryList() const;
    // How many cards stand side by side: three in a wide window, two, or one in a narrow one.
    int columns() const { return m_columns; }

signals:
    // The user asked to see an account's entry form (a click on an entry of a book that can
    // only be read).
    void accountRequested(int accountId);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void build();
    void arrange(int columns);
    int columnsThatFit() const;
    void rearrange();
    void showFigures(const DashboardFigures::Figures &figures);
    void showMonth(const DashboardFigures::Figures &figures);
    void showTopExpenses(const DashboardFigures::Figures &figures);
    void showEntries(const DashboardFigures::Figures &figures);
    void applyColours();
    void openEntry(QTreeWidgetItem *item);
    QString withPrefix(Money amount) const;
    void refreshAtMidnight();

    int m_theme = 1;
    int m_columns = 0;
    bool m_failed = false;
    QString m_shownPrefix;
    DashboardFigures::Figures m_figures;
    QDate m_today;

    QWidget *m_content = nullptr;
    QGridLayout *m_grid = nullptr;
    DashboardCard *m_cashCard = nullptr;
    DashboardCard *m_monthCard = nullptr;
    DashboardCard *m_topCard = nullptr;
    DashboardCard *m_entriesCard = nullptr;
    DashboardCard *m_chartCard = nullptr;

    QLabel *m_cash = nullptr;
    QLabel *m_cashNote = nullptr;
    QLabel *m_thisMonthHeading = nullptr;
    QLabel *m_lastMonthHeading = nullptr;
    QLabel *m_incomeThis = nullptr, *m_incomeLast = nullptr, *m_incomeChange = nullptr;
    QLabel *m_expenseThis = nullptr, *m_expenseLast = nullptr, *m_expenseChange = nullptr;
    QList<QLabel *> m_topNames, m_topAmounts;
    QLabel *m_noExpense = nullptr;
    DashboardEntryList *m_entries = nullptr;
    QLabel *m_noEntries = nullptr;
    MonthlyFlowChart *m_chart = nullptr;
    QTimer *m_midnight = nullptr;
    // Entries opened for editing from here, so that a second click raises the same window.
    QMap<qint64, QPointer<QWidget>> m_editors;
};
