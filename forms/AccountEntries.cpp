#include "forms/AccountEntries.h"

#include "app/History.h"
#include "app/Module1.h"
#include "app/Recordset.h"

#include <algorithm>
#include <cstdlib>

PagedRows::PagedRows(const QString &keysSql, const QString &pageSql, const QVariantList &filter,
                     Qt::SortOrder order)
    : m_pageSql(pageSql), m_filter(filter), m_order(order)
{
    if (!Module1::DbConnection)
        throw DatabaseError(QStringLiteral("The database is not open."));
    // One pass over the index counts the rows and notes where each page starts.
    Statement keys = Module1::DbConnection->prepare(keysSql);
    keys.bind(filter);
    const int keyColumns = keys.columnCount();
    for (int c = 0; c < keyColumns; ++c)
        m_keyNames.append(keys.columnName(c));
    qint64 count = 0;
    while (keys.step()) {
        if (count % PageRows == 0) {
            QVariantList key;
            for (int c = 0; c < keyColumns; ++c)
                key.append(keys.value(c));
            m_pageStarts.push_back({std::move(key), int(count)});
        }
        ++count;
    }
    m_count = int(count);
    // Without rows the first page is read for its columns only.
    QVariantList firstKey = m_pageStarts.empty() ? QVariantList() : m_pageStarts.front().key;
    while (firstKey.size() < keyColumns)
        firstKey.append(QVariant());
    m_first = Module1::OpenRecordset(pageSql, m_filter + firstKey + QVariantList{PageRows});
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
    const int number = pageOf(row);
    const int inPage = row - m_pageStarts[std::size_t(number)].line;
    const std::shared_ptr<const Recordset> rows = page(number);
    if (!rows || inPage >= rows->recordCount())
        return {};
    return rows->value(inPage, column);
}

int PagedRows::pageOf(int line) const
{
    // The last page that starts at or before the line: pages left empty by rows that went
    // start on the same line as the next one.
    const auto after = std::upper_bound(m_pageStarts.begin(), m_pageStarts.end(), line,
                                        [](int l, const PageStart &start) { return l < start.line; });
    return int(after - m_pageStarts.begin()) - 1;
}

int PagedRows::pageLines(int number) const
{
    const std::size_t next = std::size_t(number) + 1;
    return (next < m_pageStarts.size() ? m_pageStarts[next].line : m_count) -
           m_pageStarts[std::size_t(number)].line;
}

std::shared_ptr<const Recordset> PagedRows::page(int number) const
{
    if (const auto kept = m_pages.find(number); kept != m_pages.end())
        return kept->second;
    std::shared_ptr<const Recordset> rows = readPage(number);
    if (rows && rows->recordCount() > 2 * PageRows) {
        // Rows came into this page: it is cut into pages of the usual length, and the pages
        // kept so far no longer go by their numbers.
        splitPage(number, *rows);
        m_pages.clear();
        return rows;
    }
    m_pages[number] = rows;
    forgetFarPages(number);
    return rows;
}

std::shared_ptr<const Recordset> PagedRows::readPage(int number) const
{
    try {
        ++m_pagesRead;
        return Module1::OpenRecordset(m_pageSql, m_filter + m_pageStarts.at(std::size_t(number)).key +
                                                     QVariantList{pageLines(number)});
    } catch (const std::exception &) {
        return nullptr;
    }
}

void PagedRows::splitPage(int number, const Recordset &rows) const
{
    QList<int> keyColumns;
    for (const QString &name : std::as_const(m_keyNames)) {
        const int column = rows.columnIndex(name);
        if (column < 0)
            return; // the page does not show its keys: it stays long
        keyColumns.append(column);
    }
    const int first = m_pageStarts[std::size_t(number)].line;
    std::vector<PageStart> starts;
    for (int row = PageRows; row < rows.recordCount(); row += PageRows) {
        QVariantList key;
        for (const int column : std::as_const(keyColumns))
            key.append(rows.value(row, column));
        starts.push_back({std::move(key), first + row});
    }
    m_pageStarts.insert(m_pageStarts.begin() + number + 1, starts.begin(), starts.end());
}

void PagedRows::forgetPages()
{
    m_pages.clear();
}

bool PagedRows::keyBefore(const QVariantList &a, const QVariantList &b) const
{
    for (qsizetype c = 0; c < std::min(a.size(), b.size()); ++c) {
        const QPartialOrdering order = QVariant::compare(a[c], b[c]);
        if (order == QPartialOrdering::Less)
            return m_order == Qt::AscendingOrder;
        if (order == QPartialOrdering::Greater)
            return m_order == Qt::DescendingOrder;
    }
    return false;
}

void PagedRows::rowsChanged(std::vector<QVariantList> came, std::vector<QVariantList> left)
{
    if (came.empty() && left.empty())
        return;
    const auto before = [this](const QVariantList &a, const QVariantList &b) { return keyBefore(a, b); };
    std::sort(came.begin(), came.end(), before);
    std::sort(left.begin(), left.end(), before);
    // A page's first line moves by the rows that came before its key less those that left;
    // a row with the page's own key leaves the page where it starts.
    std::size_t cameBefore = 0, leftBefore = 0;
    for (PageStart &start : m_pageStarts) {
        while (cameBefore < came.size() && keyBefore(came[cameBefore], start.key))
            ++cameBefore;
        while (leftBefore < left.size() && keyBefore(left[leftBefore], start.key))
            ++leftBefore;
        start.line += int(cameBefore) - int(leftBefore);
    }
    m_count += int(came.size()) - int(left.size());
    // Rows that came before the first page start it.
    if (m_pageStarts.empty() && !came.empty())
        m_pageStarts.push_back({came.front(), 0});
    else if (!m_pageStarts.empty() && m_pageStarts.front().line > 0)
        m_pageStarts.front() = {came.front(), 0};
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

namespace {

QString periodCondition(const Period &period)
{
    return period.isAllDates() ? QString() : QStringLiteral(" AND Dated BETWEEN ? AND ?");
}

QVariantList entriesFilter(int userId, int accountId, const Period &period)
{
    QVariantList filter{userId, accountId};
    if (!period.isAllDates())
        filter << period.storedFirst() << period.storedLast();
    return filter;
}

} // namespace

AccountEntries::AccountEntries(int userId, int accountId, const Period &period)
    : PagedRows(
          // Every entry's id in posting order, from the index of the account's entries alone.
          QStringLiteral("SELECT EntryID FROM tblEntries WHERE userID = ? AND accID = ?") +
              periodCondition(period) + QStringLiteral(" ORDER BY EntryID"),
          // A page from the id of its first entry: a seek in that index.
          QStringLiteral("SELECT * FROM tblEntries WHERE userID = ? AND accID = ?") +
              periodCondition(period) + QStringLiteral(" AND EntryID >= ? ORDER BY EntryID LIMIT ?"),
          entriesFilter(userId, accountId, period)),
      m_userId(userId), m_accountId(accountId)
{}

void AccountEntries::follow(const BookChanges &changes)
{
    std::vector<QVariantList> came, left;
    for (const BookChanges::Move &move : changes.moved) {
        const bool wasHere = move.fromUser == m_userId && move.fromAccount == m_accountId;
        const bool isHere = move.toUser == m_userId && move.toAccount == m_accountId;
        if (isHere && !wasHere)
            came.push_back({move.entry});
        else if (wasHere && !isHere)
            left.push_back({move.entry});
    }
    rowsChanged(std::move(came), std::move(left));
}
