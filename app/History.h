#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class Database;

// What a change touched: the accounts whose balances moved and the entries that were written.
// Windows that show any of them read them again.
struct BookChanges
{
    QSet<int> accounts;
    QSet<qint64> entries;
    // The accounts that gained or lost entries (a posting, a deletion, a restoring, an entry
    // moved to another account); in the other accounts of `accounts` entries only changed.
    QSet<int> regrouped;
    // Accounts or categories themselves changed (names, captions, the ribbon).
    bool accountList = false;

    // An entry that came into a user's entries of an account, left them, or both (moved from
    // one account to another), in the direction the change was just made. An account of 0 is
    // none: the entry was not, or is no longer, in the book.
    struct Move
    {
        qint64 entry = 0;
        int fromUser = 0, fromAccount = 0;
        int toUser = 0, toAccount = 0;
        bool operator==(const Move &) const = default;
    };
    QList<Move> moved;

    void add(const BookChanges &other);
    // What another copy of the program changed in a shared book, from the notes its
    // changes sent (see Database::watchOtherCopies).
    static BookChanges fromNotes(const QStringList &notes);
    // The same changes taken back: every move the other way.
    BookChanges reversed() const;
    bool isEmpty() const { return accounts.isEmpty() && entries.isEmpty() && !accountList; }
};

Q_DECLARE_METATYPE(BookChanges)

// A change that can no longer be applied because the rows it works on are not as it left them
// (another copy of the program changed the file meanwhile). The message says what was found.
class ChangeRefused : public std::runtime_error
{
public:
    explicit ChangeRefused(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// One change to the book that can be undone and done again. Each step first checks that the
// rows it works on are exactly as the step before left them, and throws ChangeRefused when they
// are not; the history runs every step inside one transaction, so a refused or failing step
// changes nothing.
class Change
{
public:
    virtual ~Change();
    // Shown in "Undo …" and "Redo …", e.g. "Edit entry" or "Delete 3 entries".
    virtual QString name() const = 0;
    // Makes the change: the first time, and again on redo.
    virtual void apply(Database &db) = 0;
    // Takes it back.
    virtual void revert(Database &db) = 0;
    // What the change touches, as apply makes it; revert makes the moves reversed.
    virtual BookChanges touched() const = 0;
    // Whether the book holds the change made (applied true) or taken back: read after the
    // connection to a server was lost while committing. Unknown when the rows are neither.
    virtual std::optional<bool> isInBook(Database &db, bool applied) const;
};

// The changes the signed-in user made in this run, in order, with the point the user has undone
// back to. It lives for the run and the user: signing out, and opening another book, clear it.
// Every change to the book made in the program goes through here, and every window that shows
// figures of the book listens to bookChanged.
class History : public QObject
{
    Q_OBJECT

public:
    static History &instance();

    // Makes the change in one transaction on the program's connection and keeps it for undo;
    // the redo list is dropped. On failure nothing is written, the history is as it was, and
    // the error (a DatabaseError, ChangeRefused, or any other) goes to the caller.
    void perform(std::unique_ptr<Change> change);

    // Undoes the last change, or redoes the last undone one, in one transaction. When the
    // change can no longer apply, or the write fails, says why in a message, changes nothing
    // and keeps the history as it was; false then, and when there is nothing to undo or redo.
    bool undo();
    bool redo();

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < int(m_changes.size()); }
    // The name of the change undo or redo would act on; empty when there is none.
    QString undoName() const;
    QString redoName() const;
    // "Undo Edit entry" / "Redo Delete 3 entries"; "Undo" / "Redo" when there is none.
    QString undoText() const;
    QString redoText() const;

    // Forgets every change (sign-out, another book).
    void clear();

    // Tells the windows that the book changed outside the history (none of them needs it
    // today, but an import or an administration step would).
    void announce(const BookChanges &changes);

signals:
    // The book changed: after a change, an undo or a redo, once it is committed. The program's
    // running totals (Module1::TotalCredit and TotalDebit) are already read anew.
    void bookChanged(const BookChanges &changes);
    // What undo and redo would act on has changed.
    void historyChanged();

private:
    History() = default;
    enum class Step { Apply, Revert };
    void run(Change &change, Step step);
    // After the connection was lost while a change was being committed: returns when the change
    // is in the book, and otherwise says whether it is not or whether that cannot be told.
    static void settleLostCommit(Database &db, const Change &change, bool applying,
                                 const class ConnectionLostError &lost);
    bool step(Step step);

    std::vector<std::unique_ptr<Change>> m_changes;
    int m_done = 0; // changes [0, m_done) are in effect
};
