#pragma once

#include <QMainWindow>

// The program's main window. There is one per run: created on the first sign-in, hidden by
// Logout and shown again as it was.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    // The one main window of the run, created on first use.
    static frmMain &instance();
    // Discards the window (between tests; the program itself never does).
    static void destroyInstance();

    // Shows the window; its load step runs on the first showing, and a failure in it reaches
    // the caller.
    void showMainWindow();
    bool isLoaded() const { return m_loaded; }

protected:
    explicit frmMain(QWidget *parent = nullptr);
    void Form_Load();

private:
    bool m_loaded = false;
};
