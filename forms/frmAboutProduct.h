#pragma once

#include "forms/OnePerRun.h"

#include <QWidget>
#include <memory>

namespace Ui {
class frmAboutProduct;
}

// What the program is, and a button to the maker's order page. One per run; "&Close" hides it.
class frmAboutProduct : public QWidget, public OnePerRun<frmAboutProduct>
{
    Q_OBJECT
    friend class OnePerRun<frmAboutProduct>;

public:
    ~frmAboutProduct() override;

    void cmdShow_Click();
    void cmdClose_Click();

protected:
    frmAboutProduct();

private:
    std::unique_ptr<Ui::frmAboutProduct> ui;
};
