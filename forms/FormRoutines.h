#pragma once

#include <QString>

class QComboBox;
class QWidget;

// Shared routines of the windows.

// Selects the first entry of the combo box whose text begins with the text, without regard
// to case, searching from the top; selects nothing when none does. An empty text matches the
// first entry. True when an entry was selected.
bool FindComboItem(QComboBox *combo, const QString &text);

// Shows the window (its load step runs on its first showing): modally when asked, else
// without blocking, in front of the others.
void ShowForm(QWidget *form, bool modal);
