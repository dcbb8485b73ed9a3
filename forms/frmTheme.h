#pragma once

#include "forms/OnePerRun.h"
#include <QList>

#include <QWidget>

class QLabel;
class QPushButton;

// Shows a preview of the ribbon in each of the three themes; a click on a preview switches
// the main window to that theme at once and saves the choice. One per run.
class frmTheme : public QWidget, public OnePerRun<frmTheme>
{
    Q_OBJECT
    friend class OnePerRun<frmTheme>;

public:
    ~frmTheme() override;

    // The previews of the main window's themes 1 (blue), 2 (silver) and 3 (black).
    QList<QLabel *> themes;

    void themes_Click(int index);
    void cmdApply_Click();
    void cmdClose_Click();

    // A picture of the main window's top left corner in the theme, made by a real ribbon.
    static QPixmap preview(int theme, QSize size);

protected:
    frmTheme();

private:
    QPushButton *cmdApply = nullptr;
    QPushButton *cmdClose = nullptr;
};
