#pragma once

#include "forms/OnePerRun.h"

#include <QWidget>
#include <memory>

namespace Ui {
class frmAboutProgrammer;
}

// The makers' card. One per run; a click anywhere on it hides it, and so does Escape, Enter or
// Space, since it has no button to reach from the keyboard.
class frmAboutProgrammer : public QWidget, public OnePerRun<frmAboutProgrammer>
{
    Q_OBJECT
    friend class OnePerRun<frmAboutProgrammer>;

public:
    ~frmAboutProgrammer() override;

protected:
    frmAboutProgrammer();
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::frmAboutProgrammer> ui;
};
