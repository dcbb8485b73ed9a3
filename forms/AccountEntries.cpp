#include "forms/AccountEntries.h"

#include "app/Module1.h"
#include "app/Recordset.h"

#include <cstdlib>

namespace {

// Every entry's id in posting order, from the index of the account's entries alone.
const QString EntryIds =
    QStringLiteral("SELECT EntryID FROM tblEntries WHERE userID = ? AND accID = ? ORDER BY EntryID");
// A page from the id of its first entry: a seek in that index, whatever the page's position.
const QString PageFrom = QStringLiteral(
    "SELECT * FROM tblEntries WHERE userID = ? AND accID = ? AND EntryID >= ? ORDER BY EntryID LIMIT ?");

} // namespace

AccountEntries::AccountEntries(int userId, int accountId) : m_userId(userId), m_accountId(accountId)
{
    if (!Module1::DbConnection)
        throw DatabaseError(QStringLiteral("The database is not open."));
    // One pass over the index counts the entries and notes where each page starts, so that
    // any page is later read by its key instead of by skipping every row before it.
    Statement ids = Module1::DbConnection->prepare(EntryIds);
    ids.bind({userId, accountId});
    qint64 count = 0;
    while (ids.step()) {
        if (count % PageRows == 0)
            m_pageStarts.push_back(ids.int64(0));
        ++count;
    }
    m_count = int(count);
    m_first = Module1::OpenRecordset(
        PageFrom, {userId, accountId, m_pageStarts.empty() ? 0 : m_pageStarts.front(), PageRows});
    m_pagesRead = 1;
    m_pages[0] = m_first;
}

AccountEntries::~AccountEntries() = default;

int AccountEntries::columnIndex(const QString &name) const
{
    return m_first->columnIndex(name);
}

QVariant AccountEntries::value(int row, int column) const
{
    if (row < 0 || row >= m_count || column < 0 || column >= m_first->columnCount())
        return {};
    const std::shared_ptr<const Recordset> rows = page(row / PageRows);
    const int inPage = row % PageRows;
    if (!rows || inPage >= rows->recordCount())
        return {};
    return rows->value(inPage, column);
}

std::shared_ptr<const Recordset> AccountEntries::page(int number) const
{
    if (const auto kept = m_pages.find(number); kept != m_pages.end())
        return kept->second;
    std::shared_ptr<const Recordset> rows = readPage(number);
    m_pages[number] = rows;
    forgetFarPages(number);
    return rows;
}

std::shared_ptr<const Recordset> AccountEntries::readPage(int number) const
{
    try {
        ++m_pagesRead;
        return Module1::OpenRecordset(
            PageFrom, {m_userId, m_accountId, m_pageStarts.at(std::size_t(number)), PageRows});
    } catch (const std::exception &) {
        return nullptr;
    }
}

void AccountEntries::forgetPages()
{
    m_pages.clear();
}

// Keeps the pages nearest to the one in use.
void AccountEntries::forgetFarPages(int near) const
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
