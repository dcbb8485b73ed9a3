#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class frmAboutProduct;
}

// What the program is, and a button to the maker's order page. One per run; "&Close" hides it.
class frmAboutProduct : public QWidget
{
    Q_OBJECT

public:
    static frmAboutProduct &instance();
    static void destroyInstance();
    ~frmAboutProduct() override;

    void cmdShow_Click();
    void cmdClose_Click();

protected:
    explicit frmAboutProduct(QWidget *owner);

private:
    std::unique_ptr<Ui::frmAboutProduct> ui;
};
