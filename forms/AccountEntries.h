#pragma once

#include "forms/EntriesModel.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

class Recordset;

// The entries of one account of one user, in the order they were posted, for a list that
// shows a few of them at a time. They are counted at once and read a page at a time when the
// list asks for a line, so an account with a million entries opens about as quickly as one
// with ten, and only the pages near the lines on show are kept.
//
// Pages are read by key (the id of their first entry, noted when counting), so every page costs
// the same wherever it lies in the list.
//
// The count is taken when the object is made: entries posted afterwards are not among its
// rows (they come after every counted one), so a list shows the account as it was when it was
// filled, like a list read all at once.
class AccountEntries : public EntryRows
{
public:
    static constexpr int PageRows = 256;
    static constexpr int KeptPages = 16;

    // Counts the account's entries and reads the first page; failures go to the caller.
    AccountEntries(int userId, int accountId);
    ~AccountEntries() override;

    int recordCount() const override { return m_count; }
    int columnIndex(const QString &name) const override;
    // Any cell of the counted rows. A page that cannot be read (the database has gone away
    // since the rows were counted) gives empty cells: a list asks while it paints, where no
    // message can be shown.
    QVariant value(int row, int column) const override;

    // Forgets the pages read so far, so that the lines are read again when next shown: the
    // account's entries were edited, but none came or went.
    void forgetPages();

    // Pages read from the database so far, the first one included.
    int pagesRead() const { return m_pagesRead; }

private:
    std::shared_ptr<const Recordset> page(int number) const;
    std::shared_ptr<const Recordset> readPage(int number) const;
    void forgetFarPages(int near) const;

    int m_userId;
    int m_accountId;
    int m_count = 0;
    std::shared_ptr<const Recordset> m_first;
    // The id of the first entry of every page.
    std::vector<qint64> m_pageStarts;
    // The pages read lately by number; an empty pointer for a page that could not be read.
    mutable std::map<int, std::shared_ptr<const Recordset>> m_pages;
    mutable int m_pagesRead = 0;
};
