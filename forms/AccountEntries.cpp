#include "forms/AccountEntries.h"

#include "app/Module1.h"
#include "app/Recordset.h"

#include <cstdlib>

PagedRows::PagedRows(const QString &keysSql, const QString &pageSql, const QVariantList &filter)
    : m_pageSql(pageSql), m_filter(filter)
{
    if (!Module1::DbConnection)
        throw DatabaseError(QStringLiteral("The database is not open."));
    // One pass over the index counts the rows and notes where each page starts.
    Statement keys = Module1::DbConnection->prepare(keysSql);
    keys.bind(filter);
    const int keyColumns = keys.columnCount();
    qint64 count = 0;
    while (keys.step()) {
        if (count % PageRows == 0) {
            QVariantList key;
            for (int c = 0; c < keyColumns; ++c)
                key.append(keys.value(c));
            m_pageStarts.push_back(std::move(key));
        }
        ++count;
    }
    m_count = int(count);
    if (m_pageStarts.empty()) {
        // No rows: the first page is read for its columns only.
        QVariantList none;
        for (int c = 0; c < keyColumns; ++c)
            none.append(QVariant());
        m_pageStarts.push_back(none);
    }
    m_first = Module1::OpenRecordset(pageSql, m_filter + m_pageStarts.front() + QVariantList{PageRows});
    if (m_count == 0)
        m_pageStarts.clear();
    m_pagesRead = 1;
    m_pages[0] = m_first;
}

PagedRows::~PagedRows() = default;

int PagedRows::columnIndex(const QString &name) const
{
    return m_first->columnIndex(name);
}

QVariant PagedRows::value(int row, int column) const
{
    if (row < 0 || row >= m_count || column < 0 || column >= m_first->columnCount())
        return {};
    const std::shared_ptr<const Recordset> rows = page(row / PageRows);
    const int inPage = row % PageRows;
    if (!rows || inPage >= rows->recordCount())
        return {};
    return rows->value(inPage, column);
}

std::shared_ptr<const Recordset> PagedRows::page(int number) const
{
    if (const auto kept = m_pages.find(number); kept != m_pages.end())
        return kept->second;
    std::shared_ptr<const Recordset> rows = readPage(number);
    m_pages[number] = rows;
    forgetFarPages(number);
    return rows;
}

std::shared_ptr<const Recordset> PagedRows::readPage(int number) const
{
    try {
        ++m_pagesRead;
        return Module1::OpenRecordset(m_pageSql, m_filter + m_pageStarts.at(std::size_t(number)) +
                                                     QVariantList{PageRows});
    } catch (const std::exception &) {
        return nullptr;
    }
}

void PagedRows::forgetPages()
{
    m_pages.clear();
}

// Keeps the pages nearest to the one in use.
void PagedRows::forgetFarPages(int near) const
{
    while (int(m_pages.size()) > KeptPages) {
        auto farthest = m_pages.begin();
        for (auto it = m_pages.begin(); it != m_pages.end(); ++it) {
            if (std::abs(it->first - near) > std::abs(farthest->first - near))
                farthest = it;
        }
        m_pages.erase(farthest);
    }
}

AccountEntries::AccountEntries(int userId, int accountId)
    : PagedRows(
          // Every entry's id in posting order, from the index of the account's entries alone.
          QStringLiteral("SELECT EntryID FROM tblEntries WHERE userID = ? AND accID = ? ORDER BY EntryID"),
          // A page from the id of its first entry: a seek in that index.
          QStringLiteral("SELECT * FROM tblEntries WHERE userID = ? AND accID = ? AND EntryID >= ? "
                         "ORDER BY EntryID LIMIT ?"),
          {userId, accountId})
{}
