#include "forms/frmMain.h"

#include "app/Platform.h"

#include <memory>

namespace {
std::unique_ptr<frmMain> &theMainWindow()
{
    static std::unique_ptr<frmMain> window;
    return window;
}
} // namespace

frmMain &frmMain::instance()
{
    auto &window = theMainWindow();
    if (!window)
        window.reset(new frmMain);
    return *window;
}

void frmMain::destroyInstance()
{
    theMainWindow().reset();
}

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ApplicationTitle);
    resize(1024, 640);
}

void frmMain::showMainWindow()
{
    if (!m_loaded) {
        Form_Load();
        m_loaded = true;
    }
    show();
    raise();
    activateWindow();
}

void frmMain::Form_Load()
{}
