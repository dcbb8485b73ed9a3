/*
 * Builds print and PDF actions for windows. A Source pairs a name with a gather function. The menu
 * items, the Print key and the context menu all call source() only when they are used, and then
 * print() or saveAsPdf(). Both run inside run(), which does nothing without a database connection
 * and shows any exception as a message. A Progress dialog covers both phases, gathering and
 * painting, and its Cancel answer goes back through the callbacks.
 */
#include "forms/PrintWindows.h"

#include "app/Module1.h"
#include "app/Platform.h"
#include "app/PrintPages.h"
#include "forms/ExportWindows.h"

#include <QDate>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QShortcut>
#include <algorithm>

namespace PrintWindows {
namespace {

const QString PrintTitle = QStringLiteral("Print");
const QString PdfTitle = QStringLiteral("Save as PDF");

Printouts::Currency currency()
{
    return {Module1::CurrencyPrefix, Module1::CurrencySuffix};
}

// The progress of a print-out: the first half of the bar for reading the book, the second for
// the pages. Shows only when the work takes a moment; its Cancel stops it.
class Progress
{
public:
    // The range is 0 to 1000: reading fills 0–500 and painting fills 500–1000.
    Progress(QWidget *parent, const QString &title)
        : m_dialog(QStringLiteral("Reading the figures…"), QStringLiteral("Cancel"), 0, 1000, parent)
    {
        m_dialog.setObjectName(QStringLiteral("dlgPrintProgress"));
        m_dialog.setWindowTitle(title);
        m_dialog.setWindowModality(Qt::ApplicationModal);
        // The dialog appears only if the work lasts longer than 300 ms.
        m_dialog.setMinimumDuration(300);
        // Auto reset and auto close are off, so reaching the maximum does not reset the dialog or
        // hide it before the work ends.
        m_dialog.setAutoReset(false);
        m_dialog.setAutoClose(false);
        m_dialog.setValue(0);
    }

    bool reading(qint64 done, qint64 total)
    {
        // Example: 3 of 4 read gives 375. The value is capped at 500, so an overshooting count
        // cannot spill into the painting half.
        m_dialog.setValue(total > 0 ? int(std::min<qint64>(done * 500 / total, 500)) : 0);
        // A false answer tells the caller to stop.
        return !m_dialog.wasCanceled();
    }
    bool painting(int done, int total)
    {
        m_dialog.setLabelText(
            QStringLiteral("Preparing page %1 of %2…").arg(std::min(done + 1, total)).arg(total));
        m_dialog.setValue(500 + (total > 0 ? done * 500 / total : 0));
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

// Runs the work; a failure is told under the title.
void run(const QString &title, const QString &failure, const std::function<void()> &work)
{
    // Without an open book there is nothing to read, so the action ends silently.
    if (!Module1::DbConnection)
        return;
    try {
        work();
    } catch (const std::exception &e) {
        Platform::instance().message(Platform::Icon::Critical, title,
                                     failure + QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
    }
}

} // namespace

Source report(bool income, int selectedAccountId, const Period &period)
{
    return {income ? QStringLiteral("Income Report") : QStringLiteral("Expense Report"),
            [=](const Printouts::Progress &progress) {
                return Printouts::report(*Module1::DbConnection, Module1::CurrentUserID, income,
                                         selectedAccountId, period, currency(), QDate::currentDate(),
                                         progress);
            }};
}

Source cashFlow(const Period &period)
{
    return {QStringLiteral("Total Flow of Cash"),
            [=](const Printouts::Progress &) -> std::optional<Printout> {
                return Printouts::cashFlow(*Module1::DbConnection, Module1::CurrentUserID, period, currency(),
                                           QDate::currentDate());
            }};
}

void addMenuItems(QMenu *menu, QWidget *window, const std::function<Source()> &source)
{
    menu->addSeparator();
    // source() is called when the item is chosen, so the window's current period and account are
    // used.
    menu->addAction(QStringLiteral("&Print…"), window, [window, source] { print(window, source()); });
    menu->addAction(QStringLiteral("Save as PD&F…"), window,
                    [window, source] { saveAsPdf(window, source()); });
}

void addPrintKey(QWidget *window, const std::function<Source()> &source)
{
    auto *key = new QShortcut(QKeySequence::Print, window);
    key->setObjectName(QStringLiteral("keyPrint"));
    QObject::connect(key, &QShortcut::activated, window, [window, source] { print(window, source()); });
}

void addContextMenu(QWidget *window, const std::function<Source()> &source)
{
    window->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(window, &QWidget::customContextMenuRequested, window,
                     [window, source](const QPoint &at) {
                         auto *menu = new QMenu(window);
                         menu->setObjectName(QStringLiteral("mnuPrint"));
                         // The menu deletes itself when it closes, so a new menu on each request
                         // does not pile up.
                         menu->setAttribute(Qt::WA_DeleteOnClose);
                         addMenuItems(menu, window, source);
                         // The separator leads nothing here.
                         menu->removeAction(menu->actions().constFirst());
                         menu->popup(window->mapToGlobal(at));
                     });
    addPrintKey(window, source);
}

void print(QWidget *window, const Source &source)
{
    run(PrintTitle, QStringLiteral("Could not print due to the following error."), [&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(source.name);
        printer.setCreator(ApplicationTitle);
        printer.setPageSize(QPageSize(PrintPages::defaultPageSize()));
        printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        QPrintDialog dialog(&printer, window);
        dialog.setObjectName(QStringLiteral("dlgPrint"));
        dialog.setWindowTitle(PrintTitle + QStringLiteral(" – ") + source.name);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Made only after the print dialog is accepted, so no progress shows while the user
        // chooses a printer.
        Progress progress(window, PrintTitle);
        const std::optional<Printout> printout =
            source.gather([&progress](qint64 done, qint64 total) { return progress.reading(done, total); });
        // nullopt means the gathering was cancelled, so the function returns with no message.
        if (!printout)
            return;
        const PrintPages pages(*printout, printer);
        // Without a page range, 0 and 0 are passed, the values QPrinter reports when no range is
        // set.
        const bool range = printer.printRange() == QPrinter::PageRange;
        pages.paint(
            printer, [&progress](int done, int total) { return progress.painting(done, total); },
            range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
    });
}

void saveAsPdf(QWidget *window, const Source &source)
{
    run(PdfTitle, QStringLiteral("Could not save the PDF due to the following error."), [&] {
        const QString file = ExportWindows::askSaveFile(window, PdfTitle, source.name,
                                                        QStringLiteral("PDF files (*.pdf);;All files (*)"),
                                                        QStringLiteral("pdf"));
        // An empty name means no file was chosen, so the function ends quietly.
        if (file.isEmpty())
            return;
        Progress progress(window, PdfTitle);
        const std::optional<Printout> printout =
            source.gather([&progress](qint64 done, qint64 total) { return progress.reading(done, total); });
        // A cancelled gathering writes no file.
        if (printout)
            PrintPages::writePdf(*printout, file,
                                 [&progress](int done, int total) { return progress.painting(done, total); });
    });
}

} // namespace PrintWindows
