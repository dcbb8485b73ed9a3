#pragma once

#include "app/Period.h"

#include <QDialog>
#include <memory>
#include <optional>

namespace Ui {
class frmPeriod;
}
class QLineEdit;

// "Choose Period": the first and the last day of a period, typed as the entry form's date is
// ("dd-mmm-yyyy", read the same forgiving way and shown in that form on leaving a box). "OK"
// refuses a date it cannot read with a message and keeps the dialog open; "Cancel", Escape and
// closing the window choose nothing.
class frmPeriod : public QDialog
{
    Q_OBJECT

public:
    // Starts with the days of `current`; for all dates, with this month up to today.
    frmPeriod(const Period &current, QWidget *parent);
    ~frmPeriod() override;

    // Runs the dialog: the days chosen, or nothing when it was cancelled.
    static std::optional<Period> ask(const Period &current, QWidget *parent);

    // The period of the two days typed; valid once "OK" has accepted them.
    Period period() const { return m_period; }

    void cmdOK_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The date typed in the box, or nothing after saying that it is no date.
    std::optional<QDate> readDate(QLineEdit *box, const QString &name);

    std::unique_ptr<Ui::frmPeriod> ui;
    Period m_period;
};
