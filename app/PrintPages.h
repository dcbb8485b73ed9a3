#pragma once

#include "app/Printout.h"

#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

class QPagedPaintDevice;
class QPainter;

// The pages of a print-out: laid out once for a device (a PDF writer, a printer), then painted
// page by page. The first page opens with the title, the user, the period, the date printed and
// the figures; every later page with a running header. Tables run over as many pages as they
// need, their column headers repeated on each; a row is never split by a page edge; a text too
// long for its column is wrapped onto a few lines, and what would still not fit is cut short
// with "…". Every page ends with "Page N of M".
class PrintPages
{
public:
    // Told how many pages are painted of how many; false cancels.
    using Progress = std::function<bool(int done, int total)>;

    PrintPages(const Printout &printout, const QPagedPaintDevice &device);
    ~PrintPages();
    PrintPages(const PrintPages &) = delete;
    PrintPages &operator=(const PrintPages &) = delete;

    int pageCount() const;

    // Paints pages first to last (1-based, both included; 0 and 0: every page) on the device
    // the pages were laid out for, each after the first on a new sheet. False when progress
    // cancelled it; throws PrintError when the device cannot be painted on.
    bool paint(QPagedPaintDevice &device, const Progress &progress = {}, int first = 0, int last = 0) const;

    // The page size a print-out takes where the user did not choose one: Letter where the
    // locale measures in inches the American way, A4 elsewhere.
    static QPageSize::PageSizeId defaultPageSize();

    // Writes the print-out as a PDF file. It is written beside the target under another name
    // and takes the target's place only when complete, so a failure or a cancel leaves no half
    // file and the target as it was. False when cancelled; throws PrintError when the file
    // cannot be written.
    static bool writePdf(const Printout &printout, const QString &path, const Progress &progress = {});

private:
    struct Layout;
    void paintPage(QPainter &painter, int index) const;
    std::unique_ptr<Layout> m;
};

// A print-out that could not be written or printed; the message says why.
class PrintError : public std::runtime_error
{
public:
    explicit PrintError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};
