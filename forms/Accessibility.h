#pragma once

#include <QString>

class QLabel;
class QWidget;

// What assistive technology (a screen reader, reading through Qt's accessibility interfaces)
// is told about the program's windows.
namespace Accessibility {

// Once per program, before the first window: a window built on a plain QWidget is announced as
// a window named by its caption, as dialogs and the main window are (Qt announces it as an
// unnamed filler); figures given a heading read with it (readWithHeading).
void install();

// Names the fields that labels stand beside (each label's buddy) by the label's text, the parts
// of a combo box too. Run it once the labels of the window have their texts.
void nameFieldsByTheirLabels(QWidget *window);

// A figure that a label shows on its own is read with its heading, as "Current Balance:
// Rs. 1,500.00", whatever the two show at the time. A heading shortened on screen holds its
// whole text in its tool tip; that is read instead.
void readWithHeading(QLabel *figure, QLabel *heading);

// A text as read aloud: without the marks of a mnemonic ("&Old Password:" reads
// "Old Password:", "Cash && Bank" reads "Cash & Bank").
QString withoutMnemonic(const QString &text);

} // namespace Accessibility
