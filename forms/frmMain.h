#pragma once

#include "controls/ribbon/ImageList.h"
#include "forms/OnePerRun.h"

#include <QMainWindow>
#include <optional>

class Dashboard;
class Ribbon;
class MainBackground;

// The program's main window: the ribbon across the top, filled from the database when the
// window first loads, and the theme's background below it. There is one per run: created on
// the first sign-in, hidden by Logout and shown again as it was.
class frmMain : public QMainWindow, public OnePerRun<frmMain>
{
    Q_OBJECT
    friend class OnePerRun<frmMain>;

public:
    ~frmMain() override;

    // Shows the window. Its load step runs on the first showing (and again when another user
    // signs in after Logout, or after another book was opened, so that nobody sees someone
    // else's accounts); a failure in it reaches the caller.
    void showMainWindow();
    bool isLoaded() const { return m_loadedForUser.has_value(); }
    // The next showing loads the window anew, as for another book (after a restore).
    void reloadOnNextShow() { m_loadedBook.clear(); }

    // The theme number, 1 (blue), 2 (silver) or 3 (black). Setting it switches the ribbon's
    // artwork and the window's background at once.
    int Theme() const { return m_theme; }
    void setTheme(int theme);

    Ribbon *ribbon() const { return Ribbon1; }
    // The signed-in user's home page below the ribbon.
    Dashboard *dashboard() const { return m_dashboard; }
    const ImageList &imageList() const { return ImageList1; }

    // The ribbon's fixed tabs and categories, and its fixed buttons (the theme chooser's
    // previews show them too).
    static void addFixedTabsAndCategories(Ribbon &ribbon);
    static void addFixedButtons(Ribbon &ribbon);
    // The button pictures, numbered from 1: the 32 of the fixed and account buttons, the one
    // of "Open Another Book", then those of "Deleted Entries", "Undo" and "Redo" (34 to 36),
    // "Manage Accounts" (37), "Backups" (38) and "Security" (39).
    static void loadButtonPictures(ImageList &images);

    // Fills the ribbon anew from the database after the accounts or categories changed,
    // keeping the theme and the selected tab.
    void rebuildRibbon();

    void Ribbon1_ButtonClick(const QString &Key, const QString &Caption);
    void Ribbon1_CatClick(const QString &Key, const QString &Caption);

protected:
    frmMain();
    void Form_Load();
    void closeEvent(QCloseEvent *event) override;

private:
    void createRibbon();
    void fillRibbon();
    void closeWindowsOfPreviousUser();
    void addDatabaseCategories();
    void addAccountButtons();
    void openAccount(const QString &Key);
    void showWindowOfTheRun(QWidget *window);

    Ribbon *Ribbon1 = nullptr;
    ImageList ImageList1;
    MainBackground *m_background = nullptr;
    Dashboard *m_dashboard = nullptr;
    int m_theme = 0;
    // The user whose ribbon the window holds; none before the first load (any number, 0
    // included, can be a user's id).
    std::optional<int> m_loadedForUser;
    QString m_loadedBook;
};
