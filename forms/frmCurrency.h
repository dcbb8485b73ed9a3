#pragma once

#include "forms/OnePerRun.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <utility>

namespace Ui {
class frmCurrency;
}

// Lets the user choose the currency texts around every amount: one of nine currencies or a
// custom "prefix, suffix". The choice is saved for the signed-in user and applies at once.
// One dialog per run, hidden by its buttons and shown again as it was left.
class frmCurrency : public QWidget, public OnePerRun<frmCurrency>
{
    Q_OBJECT
    friend class OnePerRun<frmCurrency>;

public:
    ~frmCurrency() override;

    // The currencies offered, as (name, "prefix, suffix"); the last, "Custom", has no texts.
    static QList<std::pair<QString, QString>> Currencies();

    void cmdSet_Click();
    void cmdClose_Click();

protected:
    frmCurrency();
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void cmbCurrency_Click(int index);

    std::unique_ptr<Ui::frmCurrency> ui;
    bool m_loaded = false;
};
