#include "forms/frmMain.h"

#include "app/ChartOfAccounts.h"
#include "app/History.h"
#include "app/Module1.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "controls/ribbon/Ribbon.h"
#include "forms/Dashboard.h"
#include "forms/FormRoutines.h"
#include "forms/FormStyle.h"
#include "forms/Main.h"
#include "forms/frmAboutProduct.h"
#include "forms/frmAboutProgrammer.h"
#include "forms/frmAccounts.h"
#include "forms/frmBackups.h"
#include "forms/frmChangePassword.h"
#include "forms/frmCurrency.h"
#include "forms/frmDeletedEntries.h"
#include "forms/frmEntry.h"
#include "forms/frmReport.h"
#include "forms/frmSecurity.h"
#include "forms/frmTheme.h"
#include "forms/frmWelcome.h"
#include "forms/frmflow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

// The client area below the ribbon: the theme's colour, with its picture as a band across
// the top, stretched to the window's width so that its shading never ends in mid-window.
class MainBackground : public QWidget
{
public:
    using QWidget::QWidget;
    void setBackground(const QPixmap &picture, const QColor &colour)
    {
        m_picture = picture;
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), m_colour);
        if (m_picture.width() > 1)
            painter.drawPixmap(QRect(0, 0, width(), m_picture.height()), m_picture);
    }

private:
    QPixmap m_picture;
    QColor m_colour = Qt::white;
};

namespace {

struct FixedButton
{
    const char *key;
    const char *category;
    const char *caption;
    int picture;
    const char *toolTip;
};

// One-word captions start with the line break so that the word stands on the second line.
const FixedButton FixedButtons[] = {
    {"11", "11", "Change\r\nPassword", 1, "Changes the User Current Password"},
    {"12", "11", "\r\nLogout", 2, ""},
    {"19", "11", "\r\nExit", 29, "Exit the Quillory Tillwise"},
    {"13", "12", "Change\r\nTheme", 3, "Changes the Theme for the Office Ribbon"},
    {"14", "13", "\r\nCalculator", 4, "Runs the calculator program"},
    {"15", "14", "\r\nCurrency", 5, "Sets currency for your cash"},
    // Beyond the classic twelve: the accounts and categories, the book's backups and its
    // password, beside the other settings.
    {"27", "14", "Manage\r\nAccounts", 37, "Adds, changes and retires your accounts and categories"},
    {"28", "14", "\r\nBackups", 38, "Makes and restores backups of the cash book"},
    {"29", "14", "\r\nSecurity", 39, "Protects the cash book with a password of its own"},
    {"16", "15", "About\r\nProgrammer", 6, ""},
    {"17", "15", "About\r\nProduct", 7, ""},
    {"18", "15", "Visit\r\nWebsite", 8, ""},
    {"21", "41", "Total\r\nFlow", 30, "Reviews the flow of cash."},
    {"22", "41", "Income\r\nReport", 31, "Reviews the income report."},
    {"23", "41", "Expense\r\nReport", 32, "Reviews the expense report."},
    // Beyond the classic twelve: switching to another cash book, beside the user's commands.
    {"10", "11", "Open Another\r\nBook…", 33, "Signs out and opens another cash book"},
    // Correcting the book: the deleted entries, undo and redo, among the work commands.
    {"24", "13", "Deleted\r\nEntries", 34, "Lists your deleted entries, to restore them"},
    {"25", "13", "\r\nUndo", 35, "Undoes the last change to the book (Ctrl+Z)"},
    {"26", "13", "\r\nRedo", 36, "Does the last undone change again (Ctrl+Y)"},
};

QString text(const Recordset &row, const char *field)
{
    return row.text(QString::fromLatin1(field));
}

// A whole number of the text, as the theme setting holds it; 1 when it is empty or no number.
int themeNumber(const QString &setting)
{
    bool ok = false;
    const int theme = setting.trimmed().toInt(&ok);
    return ok ? theme : 1;
}

// The number a key starts with ("101" is 101), 0 when it starts with none.
int leadingNumber(const QString &key)
{
    qsizetype digits = 0;
    while (digits < key.size() && key.at(digits).isDigit() && key.at(digits).unicode() < 128)
        ++digits;
    return key.left(digits).toInt();
}

} // namespace

frmMain::frmMain()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ApplicationTitle);
    loadButtonPictures(ImageList1);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_background = new MainBackground(central);
    layout->addWidget(m_background, 1);
    // The home page over the theme's background.
    m_dashboard = new Dashboard(m_background);
    auto *page = new QVBoxLayout(m_background);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_dashboard);
    connect(m_dashboard, &Dashboard::accountRequested, this,
            [this](int accountId) { openAccount(QString::number(accountId)); });
    setCentralWidget(central);
    createRibbon();
    // Accounts and categories changed (or a change of them undone): the ribbon follows.
    connect(&History::instance(), &History::bookChanged, this, [this](const BookChanges &changes) {
        if (changes.accountList && isLoaded())
            rebuildRibbon();
    });

    // A comfortable size on a 1366 x 768 screen and larger, in the middle of it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    resize(std::min(1180, screen.width() - 80), std::min(700, screen.height() - 60));
    move(screen.center() - rect().center());
}

frmMain::~frmMain() = default;

void frmMain::createRibbon()
{
    auto *layout = static_cast<QVBoxLayout *>(centralWidget()->layout());
    if (Ribbon1) {
        // A new user signs in from inside the old ribbon's own Logout click: the old ribbon
        // goes once that click has returned, never under its own feet.
        layout->removeWidget(Ribbon1);
        Ribbon1->disconnect(this);
        Ribbon1->hide();
        Ribbon1->setParent(nullptr);
        Ribbon1->deleteLater();
    }
    Ribbon1 = new Ribbon(centralWidget());
    Ribbon1->setObjectName(QStringLiteral("Ribbon1"));
    layout->insertWidget(0, Ribbon1);
    connect(Ribbon1, &Ribbon::ButtonClick, this, &frmMain::Ribbon1_ButtonClick);
    connect(Ribbon1, &Ribbon::CatClick, this, &frmMain::Ribbon1_CatClick);
}

void frmMain::loadButtonPictures(ImageList &images)
{
    images.clear();
    // A number without a picture keeps its place (an empty picture), so numbers never move.
    for (int n = 1; n <= 39; ++n)
        images.add(QPixmap(QStringLiteral(":/buttons/%1.png").arg(n, 2, 10, QLatin1Char('0'))));
}

void frmMain::addFixedTabsAndCategories(Ribbon &ribbon)
{
    ribbon.AddTab(QStringLiteral("1"), QStringLiteral("Home"));
    ribbon.AddTab(QStringLiteral("2"), QStringLiteral("Income"));
    ribbon.AddTab(QStringLiteral("3"), QStringLiteral("Expense"));
    ribbon.AddTab(QStringLiteral("4"), QStringLiteral("Review"));
    ribbon.AddCat(QStringLiteral("11"), QStringLiteral("1"), QStringLiteral("User"), false);
    ribbon.AddCat(QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("Theme"), true);
    ribbon.AddCat(QStringLiteral("13"), QStringLiteral("1"), QStringLiteral("Work"), false);
    ribbon.AddCat(QStringLiteral("14"), QStringLiteral("1"), QStringLiteral("Settings"), false);
    ribbon.AddCat(QStringLiteral("15"), QStringLiteral("1"), QStringLiteral("Help"), false);
    ribbon.AddCat(QStringLiteral("41"), QStringLiteral("4"), QStringLiteral("Flow of Cash"), false);
}

void frmMain::addFixedButtons(Ribbon &ribbon)
{
    for (const FixedButton &b : FixedButtons)
        ribbon.AddButton(QString::fromLatin1(b.key), QString::fromLatin1(b.category),
                         QString::fromUtf8(b.caption), b.picture, false, QString::fromUtf8(b.toolTip));
}

void frmMain::showMainWindow()
{
    if (m_loadedForUser != Module1::CurrentUserID || m_loadedBook != Module1::DatabasePath()) {
        if (m_loadedForUser) {
            closeWindowsOfPreviousUser();
            createRibbon();
        }
        Form_Load();
        m_loadedForUser = Module1::CurrentUserID;
        m_loadedBook = Module1::DatabasePath();
        // A shared book on a server is named, so that nobody posts into the wrong one.
        setWindowTitle(
            Database::isServerLocation(m_loadedBook)
                ? QStringLiteral("%1 - %2").arg(ApplicationTitle, Database::displayName(m_loadedBook))
                : ApplicationTitle);
    }
    m_dashboard->refresh();
    show();
    raise();
    activateWindow();
}

void frmMain::closeWindowsOfPreviousUser()
{
    // An entry form or a password dialog left open would act for the new user on the
    // previous user's account. The windows kept for the whole run hold the previous user's
    // choices and figures (the currency picked, amounts in that user's currency, that user's
    // accounts), so they go too: each is made anew, for the new user, when next opened.
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : findChildren<QWidget *>()) {
        if (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog)
            windows.append(window);
    }
    for (const QPointer<QWidget> &window : std::as_const(windows)) {
        if (!window)
            continue; // went with the window that owned it
        if (qobject_cast<frmEntry *>(window) || qobject_cast<frmChangePassword *>(window))
            window->close();
        else
            delete window.data();
    }
}

void frmMain::Form_Load()
{
    using namespace Module1;
    setTheme(themeNumber(Settings::GetSetting(QString::number(CurrentUserID), QStringLiteral("Theme"))));
    Ribbon1->setImageList(&ImageList1);
    Ribbon1->setButtonCenter(false);

    fillRibbon();
    Ribbon1->Refresh();
}

void frmMain::fillRibbon()
{
    // The fixed tabs and categories, the database's categories, the fixed buttons, then one
    // button per account.
    addFixedTabsAndCategories(*Ribbon1);
    addDatabaseCategories();
    addFixedButtons(*Ribbon1);
    addAccountButtons();
}

void frmMain::rebuildRibbon()
{
    const QString tab = Ribbon1->CurrentTab();
    // The change that asks for this may come from inside the ribbon's own event: the old ribbon
    // goes once that has returned (createRibbon).
    createRibbon();
    Ribbon1->setImageList(&ImageList1);
    Ribbon1->setButtonCenter(false);
    setTheme(m_theme);
    fillRibbon();
    Ribbon1->setCurrentTab(tab);
    Ribbon1->Refresh();
    Ribbon1->show();
}

void frmMain::addDatabaseCategories()
{
    using namespace Module1;
    if (!LoadCategories()) {
        Platform::instance().message(Platform::Icon::Exclamation, QStringLiteral("Error Get Category"),
                                     QStringLiteral("Could not get categories from the database."));
        return;
    }
    int skipped = 0;
    Categories->moveFirst();
    for (int i = 0; i < Categories->recordCount(); ++i, Categories->moveNext()) {
        try {
            Ribbon1->AddCat(text(*Categories, "CatID"), text(*Categories, "cattab"),
                            text(*Categories, "catname"), false);
        } catch (const RibbonError &) {
            ++skipped; // the ribbon is full
        }
    }
    if (skipped > 0)
        Platform::instance().message(
            Platform::Icon::Exclamation, QStringLiteral("Error Get Category"),
            QStringLiteral("The ribbon holds %1 categories at most: %2 categories of the "
                           "database are not shown.")
                .arg(Ribbon::CatCapacity)
                .arg(skipped));
}

void frmMain::addAccountButtons()
{
    using namespace Module1;
    if (!LoadAccounts()) {
        Platform::instance().message(
            Platform::Icon::Exclamation, QStringLiteral("Error getting accounts list"),
            QStringLiteral("Could not get accounts or didn't found any income/expense account.\r\n"
                           "please leave question about your problem at %1.")
                .arg(WebSite::Forums.toString()));
        return;
    }
    int skipped = 0;
    const auto addButtons = [this, &skipped](Recordset &accounts, bool income) {
        accounts.moveFirst();
        for (int n = 1; n <= accounts.recordCount(); ++n, accounts.moveNext()) {
            // The account's own picture, else the one of its position.
            const QVariant own = accounts.field(QStringLiteral("AccPicture"));
            const int picture = ChartOfAccounts::ribbonPicture(
                own.isNull() ? std::nullopt : std::optional<int>(own.toInt()), income, n);
            try {
                Ribbon1->AddButton(text(accounts, "AccID"), text(accounts, "CatID"),
                                   text(accounts, "AccMenuCaption"), picture, false,
                                   text(accounts, "AccDescription"));
            } catch (const RibbonError &) {
                ++skipped; // the ribbon is full
            }
        }
    };
    addButtons(*IncomeAccounts, true);
    addButtons(*ExpenseAccounts, false);
    if (skipped > 0)
        Platform::instance().message(
            Platform::Icon::Exclamation, QStringLiteral("Error getting accounts list"),
            QStringLiteral("The ribbon holds %1 buttons at most: %2 accounts are not shown.")
                .arg(Ribbon::ButtonCapacity)
                .arg(skipped));
}

void frmMain::setTheme(int theme)
{
    m_theme = theme;
    Ribbon1->setTheme(theme);
    Ribbon1->Refresh();
    m_background->setBackground(Ribbon1->LoadBackground(), Ribbon1->BackColor());
    m_dashboard->setTheme(theme);
}

void frmMain::Ribbon1_ButtonClick(const QString &Key, const QString &)
{
    using namespace Module1;
    Platform &platform = Platform::instance();
    if (Key == QLatin1String("11")) {
        ShowForm(new frmChangePassword(this), false);
    } else if (Key == QLatin1String("12")) {
        hide();
        Main();
    } else if (Key == QLatin1String("13")) {
        setTheme(m_theme + 1 > 3 ? 1 : m_theme + 1);
        Settings::SaveSetting(QString::number(CurrentUserID), QStringLiteral("Theme"),
                              QString::number(m_theme));
    } else if (Key == QLatin1String("14")) {
        startCalculator();
    } else if (Key == QLatin1String("15")) {
        showWindowOfTheRun(&frmCurrency::instance());
    } else if (Key == QLatin1String("16")) {
        showWindowOfTheRun(&frmAboutProgrammer::instance());
    } else if (Key == QLatin1String("17")) {
        showWindowOfTheRun(&frmAboutProduct::instance());
    } else if (Key == QLatin1String("18")) {
        platform.openUrl(WebSite::Home);
    } else if (Key == QLatin1String("19")) {
        platform.openUrl(WebSite::Home);
        EndProgram();
    } else if (Key == QLatin1String("21")) {
        showWindowOfTheRun(&frmflow::instance());
    } else if (Key == QLatin1String("22")) {
        showWindowOfTheRun(&frmIncome::instance());
    } else if (Key == QLatin1String("23")) {
        showWindowOfTheRun(&frmExpense::instance());
    } else if (Key == QLatin1String("24")) {
        frmDeletedEntries::open(this);
    } else if (Key == QLatin1String("25")) {
        if (!History::instance().canUndo())
            platform.message(Platform::Icon::Information, QStringLiteral("Undo"),
                             QStringLiteral("There is no change to undo."));
        History::instance().undo();
    } else if (Key == QLatin1String("26")) {
        if (!History::instance().canRedo())
            platform.message(Platform::Icon::Information, QStringLiteral("Redo"),
                             QStringLiteral("There is no undone change to do again."));
        History::instance().redo();
    } else if (Key == QLatin1String("27")) {
        showWindowOfTheRun(&frmAccounts::instance());
    } else if (Key == QLatin1String("28")) {
        showWindowOfTheRun(&frmBackups::instance());
    } else if (Key == QLatin1String("29")) {
        ShowForm(new frmSecurity(this), false);
    } else if (Key == QLatin1String("10")) {
        const QString book = frmWelcome::chooseExistingBook(this);
        if (!book.isEmpty())
            SwitchBook(book);
    } else if (Key.compare(QLatin1String("100")) > 0) {
        openAccount(Key);
    }
}

// A window that has no place of its own opens centred on the main window the first time,
// instead of wherever the window manager puts it (often the screen's top left corner, over the
// ribbon); after that it opens where it was left.
void frmMain::showWindowOfTheRun(QWidget *window)
{
    if (!window->testAttribute(Qt::WA_Moved))
        FormStyle::centre(window);
    ShowForm(window, false);
}

void frmMain::openAccount(const QString &Key)
{
    using namespace Module1;
    // Expense accounts are numbered above 200, income accounts 101 to 200.
    const int id = leadingNumber(Key);
    const std::shared_ptr<Recordset> accounts = id > 200   ? ExpenseAccounts
                                                : id > 100 ? IncomeAccounts
                                                           : nullptr;
    if (!accounts || accounts->recordCount() == 0)
        return;
    accounts->moveFirst();
    if (!accounts->findForward(QStringLiteral("accID"), id))
        return;
    frmEntry::openForAccount(*accounts, this);
}

void frmMain::Ribbon1_CatClick(const QString &Key, const QString &)
{
    if (Key == QLatin1String("12"))
        showWindowOfTheRun(&frmTheme::instance());
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Closing the main window, however it happens, opens the order page and ends the program.
    Platform::instance().openUrl(WebSite::OrderPage);
    event->accept();
    Module1::EndProgram();
}
