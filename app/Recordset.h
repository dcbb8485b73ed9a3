#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <vector>

class Statement;

// A failure while reading a recordset (no current row, a column that is not there).
class RecordsetError : public std::runtime_error
{
public:
    explicit RecordsetError(const QString &message);
};

// The rows a SELECT returned, read in full when the query runs, with a current-row cursor:
// the record count is exact at once, a fresh recordset stands on its first row, fields are
// read by name without regard to case, and a forward search moves the cursor.
class Recordset
{
public:
    // Runs the statement to its end and keeps every row.
    static Recordset fromStatement(Statement &statement);

    int recordCount() const { return m_rowCount; }
    int columnCount() const { return int(m_columns.size()); }
    const QStringList &columnNames() const { return m_columns; }
    // The column's position, compared without regard to case; -1 when there is none.
    int columnIndex(const QString &name) const;

    // The cursor: 0 .. recordCount() - 1, or recordCount() past the last row.
    int position() const { return m_position; }
    bool atEnd() const { return m_position >= m_rowCount; }
    // Moves to the first row; fails on an empty recordset.
    void moveFirst();
    void moveNext();

    // A field of the current row, by name without regard to case. Fails when no row is
    // current or the column does not exist. A Null value is a null QVariant.
    QVariant field(const QString &name) const;
    // Reads a field as text, Null as empty text.
    QString text(const QString &name) const;
    // Reads a field as a whole number, Null as 0.
    qint64 number(const QString &name) const;

    // Any cell, for views that show the whole result.
    const QVariant &value(int row, int column) const
    {
        return m_cells[std::size_t(row) * m_columns.size() + column];
    }

    // From the current row forward, moves to the first row whose column equals the number;
    // stays past the last row and returns false when there is none.
    bool findForward(const QString &column, qint64 number);

private:
    QStringList m_columns;
    std::vector<QVariant> m_cells;
    int m_rowCount = 0;
    int m_position = 0;
};
