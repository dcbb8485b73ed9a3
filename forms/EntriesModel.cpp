/*
 * Shows ledger rows in a Qt table model: rows come through the EntryRows interface, and a
 * recordset is wrapped in RecordsetRows to fit it. setRows resets the model and resolves each
 * configured column's field name to a column of the rows once; data then formats a cell only when
 * the view asks, by the column's Format. When the rows set are empty and an empty-line text is
 * set, one line with that text stands in for them. setUpEntriesList sets up a tree view for the
 * model and sizes its sections from the columns' widths.
 */
#include "forms/EntriesModel.h"

#include "app/DateText.h"
#include "app/Money.h"
#include "app/Recordset.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>
#include <algorithm>

namespace {
// The rows of a recordset, read when its query ran.
class RecordsetRows : public EntryRows
{
public:
    // Shares ownership of the recordset, so it stays alive as long as the model shows it, even
    // when no other owner holds it.
    explicit RecordsetRows(std::shared_ptr<const Recordset> rows) : m_rows(std::move(rows)) {}
    int recordCount() const override { return m_rows->recordCount(); }
    int columnIndex(const QString &name) const override { return m_rows->columnIndex(name); }
    QVariant value(int row, int column) const override { return m_rows->value(row, column); }

private:
    std::shared_ptr<const Recordset> m_rows;
};
} // namespace

EntriesModel::EntriesModel(QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{}

QList<EntriesModel::Column> EntriesModel::entryFormColumns()
{
    return {
        {QStringLiteral("Dated"), QStringLiteral("Dated"), Format::ShortDate, Qt::AlignLeft, 67},
        {QStringLiteral("Acc ID"), QStringLiteral("accID"), Format::Number, Qt::AlignHCenter, 67},
        {QStringLiteral("Particulars"), QStringLiteral("Particulars"), Format::Text, Qt::AlignLeft, 333},
        {QStringLiteral("Debit"), QStringLiteral("Debit"), Format::Amount, Qt::AlignHCenter, 96},
        {QStringLiteral("Credit"), QStringLiteral("Credit"), Format::Amount, Qt::AlignHCenter, 96},
    };
}

QList<EntriesModel::Column> EntriesModel::reportColumns(bool income)
{
    return {
        {QStringLiteral("Dated"), QStringLiteral("Dated"), Format::ShortDate, Qt::AlignLeft, 67},
        {QStringLiteral("Particulars"), QStringLiteral("Particulars"), Format::Text, Qt::AlignLeft, 333},
        {QStringLiteral("Amount"), income ? QStringLiteral("Credit") : QStringLiteral("Debit"),
         Format::Amount, Qt::AlignHCenter, 96},
    };
}

void EntriesModel::setRecordset(std::shared_ptr<const Recordset> rows)
{
    // A null recordset stays null instead of being wrapped, so rows() is null and the list shows
    // no lines, not even the empty line.
    setRows(rows ? std::make_shared<RecordsetRows>(std::move(rows)) : nullptr);
}

void EntriesModel::setRows(std::shared_ptr<const EntryRows> rows)
{
    // The reset tells the view that every row and column may have changed; the source columns are
    // rebuilt between begin and end, so no cell is read with old indexes.
    beginResetModel();
    m_rows = std::move(rows);
    m_sourceColumns.clear();
    // One entry per list column, in the same order: the rows' column for the field, or -1 when the
    // rows lack it or none are set, which then shows as an empty cell.
    for (const Column &column : std::as_const(m_columns))
        m_sourceColumns.append(m_rows ? m_rows->columnIndex(column.field) : -1);
    endResetModel();
}

void EntriesModel::clear()
{
    setRecordset(nullptr);
}

void EntriesModel::setEmptyLine(int column, const QString &text)
{
    beginResetModel();
    m_emptyLineColumn = column;
    m_emptyLineText = text;
    endResetModel();
}

bool EntriesModel::showsEmptyLine() const
{
    // Null rows (after clear) show nothing, not the line, and an empty text also turns the line
    // off.
    return m_rows && m_rows->recordCount() == 0 && !m_emptyLineText.isEmpty();
}

QVariant EntriesModel::field(int row, const QString &name) const
{
    if (!m_rows || showsEmptyLine() || row < 0 || row >= m_rows->recordCount())
        return {};
    // Looked up by name on each call, unlike cells, which use the indexes resolved in setRows.
    const int column = m_rows->columnIndex(name);
    return column < 0 ? QVariant() : m_rows->value(row, column);
}

int EntriesModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_rows)
        return 0;
    return showsEmptyLine() ? 1 : m_rows->recordCount();
}

int EntriesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString EntriesModel::cellText(int row, int column) const
{
    if (showsEmptyLine())
        return column == m_emptyLineColumn ? m_emptyLineText : QString();
    // Maps the list column to the rows' column resolved in setRows; -1 leaves the cell blank.
    const int source = m_sourceColumns.at(column);
    if (source < 0)
        return QString();
    const QVariant value = m_rows->value(row, source);
    switch (m_columns.at(column).format) {
    case Format::ShortDate: return value.isNull() ? QString() : DateText::storedToShortText(value.toString());
    case Format::Text: return value.isNull() ? QString() : value.toString();
    case Format::Number: return value.isNull() ? QString() : QString::number(value.toLongLong());
    // A Null amount shows as 0 rather than blank, so every Amount cell shows a number.
    case Format::Amount: return Money::fromUnits(value.isNull() ? 0 : value.toLongLong()).toPlainString();
    case Format::LocalTime: {
        // A value that does not parse as an ISO time is shown as its stored text.
        const QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        return time.isValid() ? QLocale().toString(time.toLocalTime(), QLocale::ShortFormat)
                              : value.toString();
    }
    }
    // Reached only for a Format value outside the enumerators.
    return QString();
}

QVariant EntriesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // Vertical centring is added to each column's horizontal alignment.
        return QVariant::fromValue(m_columns.at(index.column()).alignment | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant EntriesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: return m_columns.at(section).header;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns.at(section).alignment | Qt::AlignVCenter);
    default: return {};
    }
}

namespace {
// The room a date needs in the locale's short form, which in some locales spells the month.
int shortDateWidth(const QFontMetrics &metrics)
{
    // Room added to the widest date; for example a widest date of 70 pixels gives an 82-pixel
    // minimum.
    constexpr int CellPadding = 12;
    const QLocale locale;
    int widest = 0;
    // Day 28 exists in every month, so each month's short form is measured once, in the same
    // default locale cellText uses.
    for (int month = 1; month <= 12; ++month)
        widest = std::max(
            widest, metrics.horizontalAdvance(locale.toString(QDate(2000, month, 28), QLocale::ShortFormat)));
    return widest + CellPadding;
}
} // namespace

void setUpEntriesList(QTreeView *view, EntriesModel *model)
{
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTextElideMode(Qt::ElideRight);
    QHeaderView *header = view->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    const QList<EntriesModel::Column> &columns = model->columns();
    // Sections are sized in model column order; a ShortDate column takes the larger of its set
    // width and what the view's font needs for any month's date.
    for (int c = 0; c < columns.size(); ++c) {
        int width = columns.at(c).width;
        if (columns.at(c).format == EntriesModel::Format::ShortDate)
            width = std::max(width, shortDateWidth(view->fontMetrics()));
        header->resizeSection(c, width);
    }
}
