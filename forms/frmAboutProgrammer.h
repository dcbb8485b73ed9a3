#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class frmAboutProgrammer;
}

// The makers' card. One per run; a click anywhere on it hides it.
class frmAboutProgrammer : public QWidget
{
    Q_OBJECT

public:
    static frmAboutProgrammer &instance();
    static void destroyInstance();
    ~frmAboutProgrammer() override;

protected:
    explicit frmAboutProgrammer(QWidget *owner);
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::frmAboutProgrammer> ui;
};
