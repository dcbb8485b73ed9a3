/*
 * Small helpers shared by the windows: pick a combo entry by how its text begins, and show a
 * window modally or not.
 */
#include "forms/FormRoutines.h"

#include <QComboBox>
#include <QDialog>

bool FindComboItem(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text, Qt::MatchStartsWith);
    // An index of -1 clears the selection.
    combo->setCurrentIndex(index);
    return index >= 0;
}

void ShowForm(QWidget *form, bool modal)
{
    if (modal) {
        if (auto *dialog = qobject_cast<QDialog *>(form)) {
            dialog->exec();
            return;
        }
        form->setWindowModality(Qt::ApplicationModal);
    }
    form->show();
    form->raise();
    form->activateWindow();
}
