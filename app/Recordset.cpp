/*
 * Reads a statement to its end into one flat list of cells, row after row, and answers reads by
 * column name for a cursor row. Each misuse throws a RecordsetError: a first row of an empty
 * result, a step past the end, an unknown column, or a read with no current row.
 */
#include "app/Recordset.h"

#include "app/Database.h"

RecordsetError::RecordsetError(const QString &message) : std::runtime_error(message.toStdString())
{}

Recordset Recordset::fromStatement(Statement &statement)
{
    Recordset result;
    const int columns = statement.columnCount();
    for (int c = 0; c < columns; ++c)
        result.m_columns.append(statement.columnName(c));
    while (statement.step()) {
        for (int c = 0; c < columns; ++c)
            result.m_cells.push_back(statement.value(c));
        ++result.m_rowCount;
    }
    return result;
}

int Recordset::columnIndex(const QString &name) const
{
    for (int c = 0; c < m_columns.size(); ++c) {
        // With two columns of the same name, the first one wins.
        if (m_columns.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

void Recordset::moveFirst()
{
    if (m_rowCount == 0)
        throw RecordsetError(QStringLiteral("The query returned no rows, so there is no first row to read."));
    m_position = 0;
}

void Recordset::moveNext()
{
    if (atEnd())
        throw RecordsetError(QStringLiteral("There is no row after the last row of the query."));
    ++m_position;
}

QVariant Recordset::field(const QString &name) const
{
    if (atEnd())
        throw RecordsetError(
            QStringLiteral("No row of the query is current, so the field %1 cannot be read.").arg(name));
    const int column = columnIndex(name);
    if (column < 0)
        throw RecordsetError(QStringLiteral("The query has no field named %1.").arg(name));
    return value(m_position, column);
}

QString Recordset::text(const QString &name) const
{
    const QVariant v = field(name);
    return v.isNull() ? QString() : v.toString();
}

qint64 Recordset::number(const QString &name) const
{
    const QVariant v = field(name);
    return v.isNull() ? 0 : v.toLongLong();
}

bool Recordset::findForward(const QString &column, qint64 number)
{
    const int c = columnIndex(column);
    if (c < 0)
        throw RecordsetError(QStringLiteral("The query has no field named %1.").arg(column));
    // The search starts at the current row itself, so calling it again without moveNext finds the
    // same row again; Null cells never match.
    for (; m_position < m_rowCount; ++m_position) {
        const QVariant &v = value(m_position, c);
        if (!v.isNull() && v.toLongLong() == number)
            return true;
    }
    return false;
}
