#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <memory>

class QTreeView;
class Recordset;

// Where the lines of an entries list come from: rows that can be counted and read cell by cell,
// whether they were read all at once (a recordset) or are read a page at a time.
class EntryRows
{
public:
    virtual ~EntryRows() = default;
    virtual int recordCount() const = 0;
    // The column's position, compared without regard to case; -1 when there is none.
    virtual int columnIndex(const QString &name) const = 0;
    // A cell; a null QVariant for a Null value.
    virtual QVariant value(int row, int column) const = 0;
};

// Ledger rows as the lines of a report-style list: one line per row of a recordset, with the
// columns the window asks for. Cells are formatted only when the view asks for them, so an
// account with a hundred thousand entries costs no more to show than the lines on screen.
class EntriesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // How a column shows its field.
    enum class Format {
        ShortDate, // a stored date in the locale's short form
        Text,      // the text; empty when the field holds no value
        Number,    // a whole number
        Amount,    // an amount in plain form (1500, 1234.5); 0 when the field holds no value
        LocalTime, // a stored UTC time (ISO) as local time in the locale's short form
    };

    struct Column
    {
        QString header;
        QString field; // the recordset's column, by name without regard to case
        Format format = Format::Text;
        Qt::Alignment alignment = Qt::AlignLeft;
        int width = 100; // pixels
    };

    explicit EntriesModel(QList<Column> columns, QObject *parent = nullptr);

    // The entry form's list: Dated, Acc ID, Particulars, Debit, Credit.
    static QList<Column> entryFormColumns();
    // A report's list: Dated, Particulars, Amount (the Credit of an income account, the Debit
    // of an expense account).
    static QList<Column> reportColumns(bool income);

    const QList<Column> &columns() const { return m_columns; }

    // Shows the rows of the recordset, from its first row on, in the order it holds them.
    void setRecordset(std::shared_ptr<const Recordset> rows);
    // Shows the given rows, in their order.
    void setRows(std::shared_ptr<const EntryRows> rows);
    // Empties the list.
    void clear();
    // A line shown instead of the rows when a recordset without rows is set: the text in the
    // given column, the other cells empty. An empty text shows no line.
    void setEmptyLine(int column, const QString &text);

    // A field of a row of the rows shown, by name without regard to case; a null QVariant on the
    // line shown for no rows, and for a column the rows do not have.
    QVariant field(int row, const QString &name) const;
    // The rows shown; none after clear().
    const std::shared_ptr<const EntryRows> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool showsEmptyLine() const;
    QString cellText(int row, int column) const;

    QList<Column> m_columns;
    std::shared_ptr<const EntryRows> m_rows;
    QList<int> m_sourceColumns; // the recordset's column of each list column, -1 when missing
    int m_emptyLineColumn = 0;
    QString m_emptyLineText;
};

// Makes the tree view a report-style list of the model: flat lines, the columns' widths and
// header alignment, whole-line selection, no editing, lines of one height (which keeps long
// lists fast).
void setUpEntriesList(QTreeView *view, EntriesModel *model);
