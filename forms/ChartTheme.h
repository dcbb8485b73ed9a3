#pragma once

#include "app/Money.h"

#include <QColor>
#include <QList>
#include <QString>

class QChart;
class QCategoryAxis;

// The look of the program's charts in each theme of the main window (1 blue, 2 silver, 3 black;
// any other number looks as 3 does, as the ribbon shows it): text, axes, grid and legend that
// read well on the theme's colours, income in blue and expense in red as the cash-flow summary
// shows them, and a palette for charts of several accounts.
namespace ChartTheme {

struct Colours
{
    QColor background; // behind the chart when it is not drawn over a picture
    QColor text;       // title, legend and axis labels
    QColor axis;       // axis lines
    QColor grid;       // grid lines
    QColor income;
    QColor expense;
    bool dark = false; // light text on a dark ground
};

Colours colours(int theme);
// The colour of the n-th account (from 0) of a chart of several accounts: distinct colours that
// keep their order, repeating after the palette's end.
QColor accountColour(int theme, int n);

enum class Backdrop {
    Filled,      // the chart paints the theme's background
    Transparent, // the chart is drawn over whatever is behind it (the window's picture)
};

// Gives the chart, its axes and its legend the theme's fonts and colours. Series already in
// the chart keep their colours: set them with colours() or accountColour().
void apply(QChart *chart, int theme, Backdrop backdrop = Backdrop::Filled);

// An amount as the program shows amounts: "1,500.00".
QString amountText(Money amount);
// An axis for amounts from low to high (0 included): a few round steps, each labelled as the
// program shows amounts. Call again when the amounts change.
void setAmountRange(QCategoryAxis *axis, Money low, Money high);

} // namespace ChartTheme
