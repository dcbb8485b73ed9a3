/*
 * Keeps the list of changes made to the book so they can be undone and redone, with m_done
 * counting how many of them are in effect. perform applies a change and appends it, dropping any
 * changes that were undone. undo and redo move through the list one change at a time. run does
 * each apply or revert in a database transaction, tries again after a retryable error, and after a
 * lost connection asks the change whether its commit got through. Each successful step recomputes
 * the totals and sends bookChanged with the change's BookChanges, reversed for an undo.
 */
#include "app/History.h"

#include "app/Database.h"
#include "app/Module1.h"
#include "app/Platform.h"

void BookChanges::add(const BookChanges &other)
{
    accounts.unite(other.accounts);
    entries.unite(other.entries);
    regrouped.unite(other.regrouped);
    accountList = accountList || other.accountList;
    moved.append(other.moved);
}

// Reads "A" (the account list changed), "E id fromUser fromAccount toUser toAccount" and "D id
// ..." notes; any other note, or one with the wrong number of parts, is skipped. "E 42 1 5 1 5"
// only marks entry 42 and account 5, while "E 42 0 0 1 5" also puts account 5 in regrouped and
// records the move.
BookChanges BookChanges::fromNotes(const QStringList &notes)
{
    BookChanges changes;
    for (const QString &note : notes) {
        const QStringList parts = note.split(u' ');
        if (parts.first() == u'A') {
            changes.accountList = true;
        } else if (parts.first() == u'E' && parts.size() == 6) {
            const qint64 id = parts.at(1).toLongLong();
            const Move move{id, parts.at(2).toInt(), parts.at(3).toInt(), parts.at(4).toInt(),
                            parts.at(5).toInt()};
            changes.entries.insert(id);
            for (const int account : {move.fromAccount, move.toAccount})
                if (account != 0)
                    changes.accounts.insert(account);
            // An entry that came, went or moved regroups its accounts; one only edited does not.
            if (move.fromAccount != move.toAccount || move.fromUser != move.toUser) {
                changes.regrouped.insert(move.fromAccount);
                changes.regrouped.insert(move.toAccount);
                // Account 0 stands for no account (an entry that came from or went nowhere), so it
                // is never reported as regrouped.
                changes.regrouped.remove(0);
                changes.moved.append(move);
            }
        } else if (parts.first() == u'D' && parts.size() == 3) {
            changes.entries.insert(parts.at(1).toLongLong());
        }
    }
    return changes;
}

BookChanges BookChanges::reversed() const
{
    // An undo keeps the same sets but replays the moves last to first, with each move's from and
    // to swapped.
    BookChanges back = *this;
    back.moved.clear();
    for (auto it = moved.crbegin(); it != moved.crend(); ++it)
        back.moved.append({it->entry, it->toUser, it->toAccount, it->fromUser, it->fromAccount});
    return back;
}

ChangeRefused::ChangeRefused(const QString &message) : std::runtime_error(message.toStdString())
{}

Change::~Change() = default;

std::optional<bool> Change::isInBook(Database &, bool) const
{
    return std::nullopt;
}

History &History::instance()
{
    static History history;
    return history;
}

void History::run(Change &change, Step step)
{
    if (!Module1::DbConnection)
        throw DatabaseError(QStringLiteral("The database is not open."));
    Database &db = *Module1::DbConnection;
    // Refused before anything is tried, with the reason a user can act on.
    if (db.isReadOnly())
        throw ChangeRefused(Module1::ReadOnlyBookText());
    // Two writers on a server that waited for each other: the server ends one, which runs again.
    constexpr int Attempts = 3;
    // Every attempt opens a fresh transaction. A third RetryableError is thrown on to the caller.
    for (int attempt = 1;; ++attempt) {
        try {
            Database::Transaction transaction(db);
            if (step == Step::Apply)
                change.apply(db);
            else
                change.revert(db);
            transaction.commit();
            return;
        } catch (const RetryableError &) {
            if (attempt == Attempts)
                throw;
        } catch (const ConnectionLostError &lost) {
            // A lost connection is not retried, because the commit may already have reached the
            // server. Applying it twice could duplicate the change.
            settleLostCommit(db, change, step == Step::Apply, lost);
            return;
        }
    }
}

void History::settleLostCommit(Database &db, const Change &change, bool applying,
                               const ConnectionLostError &lost)
{
    // The commit may have reached the server before the connection went: the book itself says.
    if (!db.reconnect())
        throw ConnectionLostError(
            lost.message() +
            QStringLiteral(" Whether the change was saved can be seen once the server can be "
                           "reached again."));
    // Change's default isInBook returns nullopt, which leads to the "cannot be told" message
    // below.
    const std::optional<bool> inBook = change.isInBook(db, applying);
    if (inBook == true)
        return;
    if (inBook == false)
        throw DatabaseError(lost.message() +
                            QStringLiteral(" Nothing was saved; the connection is open again."));
    throw DatabaseError(
        lost.message() +
        QStringLiteral(" Whether the change was saved cannot be told: look at the entries before "
                       "trying again."));
}

void History::perform(std::unique_ptr<Change> change)
{
    run(*change, Step::Apply);
    // The redo tail past m_done is dropped only after run succeeded. A change that throws leaves
    // the history as it was.
    m_changes.resize(m_done);
    m_changes.push_back(std::move(change));
    m_done = int(m_changes.size());
    // The change is read back through m_changes because the unique_ptr was moved into the list.
    const BookChanges touched = m_changes.back()->touched();
    emit historyChanged();
    announce(touched);
}

bool History::undo()
{
    return canUndo() && step(Step::Revert);
}

bool History::redo()
{
    return canRedo() && step(Step::Apply);
}

bool History::step(Step direction)
{
    const bool undoing = direction == Step::Revert;
    // Undo reverts the last change in effect (m_done - 1) and redo reapplies the first undone one
    // (m_done). canUndo and canRedo make sure the index exists.
    Change &change = *m_changes.at(undoing ? m_done - 1 : m_done);
    try {
        run(change, direction);
    } catch (const ChangeRefused &e) {
        Platform::instance().message(
            Platform::Icon::Exclamation, undoing ? QStringLiteral("Undo") : QStringLiteral("Redo"),
            QStringLiteral("\"%1\" cannot be %2: %3\r\nNothing was changed.")
                .arg(change.name(), undoing ? QStringLiteral("undone") : QStringLiteral("done again"),
                     e.message()));
        return false;
    } catch (const std::exception &e) {
        Platform::instance().message(
            Platform::Icon::Critical, undoing ? QStringLiteral("Undo") : QStringLiteral("Redo"),
            QStringLiteral("\"%1\" could not be %2 due to the following error. Nothing was changed.\r\n")
                    .arg(change.name(), undoing ? QStringLiteral("undone") : QStringLiteral("done again")) +
                QString::fromUtf8(e.what()));
        return false;
    }
    // m_done moves only after run succeeded, so a refused or failed step leaves the undo and redo
    // names unchanged.
    m_done += undoing ? -1 : 1;
    const BookChanges touched = undoing ? change.touched().reversed() : change.touched();
    emit historyChanged();
    announce(touched);
    return true;
}

QString History::undoName() const
{
    return canUndo() ? m_changes.at(m_done - 1)->name() : QString();
}

QString History::redoName() const
{
    return canRedo() ? m_changes.at(m_done)->name() : QString();
}

QString History::undoText() const
{
    return canUndo() ? QStringLiteral("Undo ") + undoName() : QStringLiteral("Undo");
}

QString History::redoText() const
{
    return canRedo() ? QStringLiteral("Redo ") + redoName() : QStringLiteral("Redo");
}

void History::clear()
{
    if (m_changes.empty())
        return;
    m_changes.clear();
    m_done = 0;
    emit historyChanged();
}

void History::announce(const BookChanges &changes)
{
    try {
        // Failing to recompute the totals must not undo or hide a change that is already
        // committed, so bookChanged is still sent.
        Module1::GetTotals();
    } catch (const std::exception &) {
        // The change is committed; a window that reads the totals says what went wrong.
    }
    emit bookChanged(changes);
}
