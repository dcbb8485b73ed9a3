/*
 * Places a period label and combo box on a window and keeps the chosen Period. Item i of the combo
 * stands for Kinds[i], so activated maps the index back through kindAt. A From–To choice asks
 * frmPeriod for the days. Relative kinds are computed from today's date, and refresh() recomputes
 * them later.
 */
#include "forms/PeriodChoice.h"

#include "forms/Accessibility.h"
#include "forms/FormStyle.h"
#include "forms/frmPeriod.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>

namespace {

using Kind = Period::Kind;
// The order must match the items added to the combo, because indices are mapped through this
// array.
constexpr Kind Kinds[] = {Kind::AllDates, Kind::ThisMonth, Kind::LastMonth,
                          Kind::ThisYear, Kind::LastYear,  Kind::Range};

constexpr int LabelWidth = 49;
constexpr int ComboWidth = 121;
constexpr int ComboHeight = 25;

} // namespace

PeriodChoice::PeriodChoice(QWidget *window, QPoint at)
    : QObject(window), m_window(window), m_label(new QLabel(window)), m_combo(new QComboBox(window))
{
    m_label->setObjectName(QStringLiteral("lblPeriod"));
    m_label->setText(QStringLiteral("&Period:"));
    m_label->setTextFormat(Qt::PlainText);
    FormStyle::setFont(m_label, QStringLiteral("MS Sans Serif"), 8.25, true);
    m_label->setBuddy(m_combo);
    m_combo->setObjectName(QStringLiteral("cmbPeriod"));
    for (const Kind kind : Kinds)
        m_combo->addItem(kind == Kind::Range ? Period::kindName(kind) + QStringLiteral("…")
                                             : Period::kindName(kind));
    // The label is 17 px high and sits 4 px lower than the 25 px combo, so it is centred: (25 -
    // 17) / 2 = 4.
    m_label->setGeometry(at.x(), at.y() + 4, LabelWidth, 17);
    m_combo->setGeometry(at.x() + LabelWidth + 4, at.y(), ComboWidth, ComboHeight);
    // Read aloud by its label, as the windows' other fields are.
    Accessibility::nameFieldsByTheirLabels(m_label->parentWidget());
    connect(m_combo, &QComboBox::activated, this, &PeriodChoice::activated);
}

int PeriodChoice::right() const
{
    return m_combo->geometry().right();
}

Period::Kind PeriodChoice::kindAt(int index) const
{
    // An index outside the list falls back to all dates.
    return index >= 0 && index < int(std::size(Kinds)) ? Kinds[index] : Kind::AllDates;
}

void PeriodChoice::activated(int index)
{
    const Kind kind = kindAt(index);
    if (kind == Kind::Range) {
        const std::optional<Period> days = frmPeriod::ask(m_period, m_window);
        if (!days) {
            // The period shown before stays, and the box says so again.
            const auto before = std::find(std::begin(Kinds), std::end(Kinds), m_period.kind());
            m_combo->setCurrentIndex(int(before - std::begin(Kinds)));
            return;
        }
        m_period = *days;
    } else {
        m_period =
            kind == Kind::AllDates ? Period::allDates() : Period::relativeTo(kind, QDate::currentDate());
    }
    emit chosen();
}

bool PeriodChoice::refresh()
{
    const Kind kind = m_period.kind();
    // These two do not depend on today, so they never change on refresh.
    if (kind == Kind::AllDates || kind == Kind::Range)
        return false;
    const Period now = Period::relativeTo(kind, QDate::currentDate());
    const bool changed = now != m_period;
    m_period = now;
    return changed;
}

QString PeriodChoice::headed(const QString &heading, const Period &period)
{
    if (period.isAllDates())
        return heading;
    QString bare = heading;
    // The colon is removed so it can go after the period: the result is "heading (period):".
    if (bare.endsWith(u':'))
        bare.chop(1);
    return bare + QStringLiteral(" (") + period.describe() + QStringLiteral("):");
}
