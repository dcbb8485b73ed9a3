#include "forms/AccountEntries.h"

#include "app/Module1.h"
#include "app/Recordset.h"

#include <cstdlib>

namespace {

const QString CountEntries =
    QStringLiteral("SELECT COUNT(*) AS Entries FROM tblEntries WHERE userID = ? AND accID = ?");
// A page by its position: the index of the account's entries is in posting order, so skipping
// rows costs no reading of the ledger itself.
const QString PageAt = QStringLiteral(
    "SELECT * FROM tblEntries WHERE userID = ? AND accID = ? ORDER BY EntryID LIMIT ? OFFSET ?");
// The page after a page already read, found from that page's last entry without skipping.
const QString PageAfter = QStringLiteral(
    "SELECT * FROM tblEntries WHERE userID = ? AND accID = ? AND EntryID > ? ORDER BY EntryID LIMIT ?");

} // namespace

AccountEntries::AccountEntries(int userId, int accountId) : m_userId(userId), m_accountId(accountId)
{
    const auto count = Module1::OpenRecordset(CountEntries, {userId, accountId});
    m_count = int(count->number(QStringLiteral("Entries")));
    m_first = Module1::OpenRecordset(PageAt, {userId, accountId, PageRows, 0});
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
        // Scrolling on reads the next page from where the one before it ended.
        const auto before = m_pages.find(number - 1);
        if (before != m_pages.end() && before->second && before->second->recordCount() == PageRows) {
            const Recordset &previous = *before->second;
            const qint64 lastEntry =
                previous.value(PageRows - 1, previous.columnIndex(QStringLiteral("EntryID"))).toLongLong();
            return Module1::OpenRecordset(PageAfter, {m_userId, m_accountId, lastEntry, PageRows});
        }
        return Module1::OpenRecordset(PageAt, {m_userId, m_accountId, PageRows, qint64(number) * PageRows});
    } catch (const std::exception &) {
        return nullptr;
    }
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
