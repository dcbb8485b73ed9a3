#pragma once

#include "app/Period.h"

#include <QObject>
#include <QPoint>

class QComboBox;
class QLabel;
class QWidget;

// The period choice of the reports and the cash-flow summary: a label "&Period:" and a combo
// box `cmbPeriod` with All dates, This month, Last month, This year, Last year and From–To….
// From–To asks for the two days in "Choose Period"; cancelling it keeps the period shown
// before. This month and the others count from today's date when chosen and again on
// refresh(). The period lives as long as the window and is not saved.
class PeriodChoice : public QObject
{
    Q_OBJECT

public:
    // Places the label and the combo box on the window with the label's top left corner at
    // `at`.
    PeriodChoice(QWidget *window, QPoint at);

    Period period() const { return m_period; }
    QComboBox *combo() const { return m_combo; }
    QLabel *label() const { return m_label; }
    // The right edge of the combo box, in the window's coordinates.
    int right() const;

    // Counts the relative periods again from today; true when the days changed.
    bool refresh();

    // A heading with the period added when it is not all dates: "Total Income:" becomes
    // "Total Income (December 2026):".
    static QString headed(const QString &heading, const Period &period);

signals:
    // The user chose another period (or the same kind, counted anew, or other days).
    void chosen();

private:
    void activated(int index);
    Period::Kind kindAt(int index) const;

    QWidget *m_window;
    QLabel *m_label;
    QComboBox *m_combo;
    Period m_period;
};
