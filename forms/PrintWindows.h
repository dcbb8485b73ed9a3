#pragma once

#include "app/Period.h"
#include "app/Printout.h"

#include <QString>
#include <functional>
#include <optional>

class QMenu;
class QWidget;

// Printing the reports and the cash-flow summary, and saving them as PDF files: the windows'
// "&Print…" and "Save as PD&F…" and their Ctrl+P. The figures are read from the book when
// the user asks (for the window's period and selected account), not taken from the window's
// lists; a long print-out shows its progress and can be cancelled, and a failure is told in
// a message.
namespace PrintWindows {

// What a window prints: the name proposed for a PDF file ("Income Report"), and how the
// print-out is gathered from the book (nullopt when cancelled).
struct Source
{
    QString name;
    std::function<std::optional<Printout>(const Printouts::Progress &)> gather;
};

// The signed-in user's income or expense report with the selected account (0: none).
Source report(bool income, int selectedAccountId, const Period &period);
// The cash-flow summary.
Source cashFlow(const Period &period);

// "&Print…" and "Save as PD&F…" at the end of the menu, after a separator; the source is
// asked for when an item is chosen.
void addMenuItems(QMenu *menu, QWidget *window, const std::function<Source()> &source);
// Ctrl+P in the window prints.
void addPrintKey(QWidget *window, const std::function<Source()> &source);
// A context menu on the window itself with the two items (and Ctrl+P).
void addContextMenu(QWidget *window, const std::function<Source()> &source);

// The platform's print dialog, then the print-out on the printer chosen (the pages chosen).
void print(QWidget *window, const Source &source);
// A save dialog, then the PDF file.
void saveAsPdf(QWidget *window, const Source &source);

} // namespace PrintWindows
