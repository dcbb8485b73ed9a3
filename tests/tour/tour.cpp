// tillwise-tour: walks the real program through every window and saves each one as a PNG, in
// every theme where the theme shows. Run it under a (virtual) X server, as scripts/screenshots
// does: tillwise-tour --database FILE --out FOLDER

#include "app/Import.h"
#include "app/Module1.h"
#include "app/PrintPages.h"
#include "app/Printout.h"
#include "controls/ribbon/Ribbon.h"
#include "forms/AutoBackup.h"
#include "forms/DesktopPlatform.h"
#include "forms/FormRoutines.h"
#include "forms/FormStyle.h"
#include "forms/Main.h"
#include "forms/frmAboutProduct.h"
#include "forms/frmAboutProgrammer.h"
#include "forms/frmAccounts.h"
#include "forms/frmBackups.h"
#include "forms/frmBookPassword.h"
#include "forms/frmChangePassword.h"
#include "forms/frmCurrency.h"
#include "forms/frmDeletedEntries.h"
#include "forms/frmEditEntry.h"
#include "forms/frmEntry.h"
#include "forms/frmImport.h"
#include "forms/frmMain.h"
#include "forms/frmPeriod.h"
#include "forms/frmReport.h"
#include "forms/frmSecurity.h"
#include "forms/frmServerBook.h"
#include "forms/frmTheme.h"
#include "forms/frmWelcome.h"
#include "forms/frmflow.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cstdio>

namespace {

// Folder every picture is written into; main sets it from the --out option before the tour starts.
QDir outputFolder;
// Running number shared by save and savePrintout. Each picture takes the next number as a
// two-digit prefix, so the files sort in the order the tour made them.
int pictureCount = 0;

// Grabs the widget's current rendering into a PNG named from the running number and the given
// name, e.g. the third picture called "welcome" becomes "03-welcome.png". A failed write is
// reported on stderr and the tour carries on.
void save(QWidget *window, const QString &name)
{
    // Lets pending layout and paint events run first, so the grab shows the state the last click
    // or text change produced rather than the one before it.
    QApplication::processEvents();
    const QString file = outputFolder.filePath(
        QStringLiteral("%1-%2.png").arg(++pictureCount, 2, 10, QLatin1Char('0')).arg(name));
    if (!window->grab().save(file))
        std::fprintf(stderr, "tillwise-tour: could not write %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
}

// The first page of a print-out as a picture: written as a PDF, drawn by pdftoppm.
void savePrintout(const Printout &printout, const QString &name)
{
    // The temporary folder and the PDF in it are removed when the function returns; only the
    // picture drawn from the PDF stays in the output folder.
    QTemporaryDir work;
    const QString pdf = work.filePath(QStringLiteral("printout.pdf"));
    // No extension here: pdftoppm with -png and -singlefile appends ".png" itself, which is why
    // the messages below add it. The number is taken before the PDF is written, so a print-out
    // that fails still uses up its number.
    const QString file =
        outputFolder.filePath(QStringLiteral("%1-%2").arg(++pictureCount, 2, 10, QLatin1Char('0')).arg(name));
    try {
        // Only PrintError is caught; the tour then skips this picture and goes on.
        PrintPages::writePdf(printout, pdf);
    } catch (const PrintError &e) {
        std::fprintf(stderr, "tillwise-tour: %s\n", e.what());
        return;
    }
    // -r 80 renders at 80 dots per inch, and -singlefile writes only the first page, under the
    // given name without a page number.
    const QStringList arguments{QStringLiteral("-png"),
                                QStringLiteral("-r"),
                                QStringLiteral("80"),
                                QStringLiteral("-singlefile"),
                                pdf,
                                file};
    // QProcess::execute waits for pdftoppm to end and returns its exit code, or a negative value
    // when it could not be started or crashed; anything but 0 counts as a failure.
    if (QProcess::execute(QStringLiteral("pdftoppm"), arguments) != 0)
        std::fprintf(stderr, "tillwise-tour: could not write %s.png\n", qPrintable(file));
    else
        std::printf("%s.png\n", qPrintable(file));
}

// Message boxes look as the program shows them; the tour photographs and closes them.
class TourPlatform : public Platform
{
public:
    // Name for the next message or question box only. Each box clears it, so a box shown while it
    // is empty is closed without a picture.
    QString nextMessageName;

    // Builds the box as the desktop platform would and shows it without running its event loop, so
    // the tour does not wait on it. It photographs the box when a name was set and deletes it at
    // once.
    void message(Icon icon, const QString &title, const QString &text) override
    {
        QMessageBox *box = DesktopPlatform::makeMessageBox(icon, title, text, QApplication::activeWindow());
        box->show();
        if (!nextMessageName.isEmpty())
            save(box, nextMessageName);
        nextMessageName.clear();
        delete box;
    }
    // Works like message but puts Yes and No buttons in the picture. It returns true, so every
    // question the program asks during the tour is taken as answered Yes.
    bool ask(Icon icon, const QString &title, const QString &text) override
    {
        QMessageBox *box = DesktopPlatform::makeMessageBox(icon, title, text, QApplication::activeWindow());
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->show();
        if (!nextMessageName.isEmpty())
            save(box, nextMessageName);
        nextMessageName.clear();
        delete box;
        return true;
    }
    // Prints the address instead of opening a browser, so the tour's output records it.
    void openUrl(const QUrl &url) override { std::printf("(opens %s)\n", qPrintable(url.toString())); }
    bool startProgram(const QString &program) override
    {
        std::printf("(starts %s)\n", qPrintable(program));
        return true;
    }
    // Ends the application's event loop, which makes QApplication::exec in main return 0.
    void endProgram() override { QCoreApplication::exit(0); }
};

// The main window's ribbon. frmMain::instance must already exist, so this is used only after Main
// has run.
Ribbon &ribbon()
{
    return *frmMain::instance().ribbon();
}

// Moves the pointer onto the point before clicking, so the widget sees the pointer arrive first,
// as with a real mouse, and can show its hover state.
void click(QWidget *widget, const QPoint &at)
{
    QTest::mouseMove(widget, at);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

void clickTab(const QString &key)
{
    // Tabs are named by key strings such as "1" to "4"; the click lands on the centre of the tab's
    // rectangle.
    click(&ribbon(), ribbon().tabRect(key).center());
}

void clickButton(const QString &tab, const QString &key)
{
    // The tab is clicked first, so the button's rectangle is asked for while its tab is the one
    // shown.
    clickTab(tab);
    click(&ribbon(), ribbon().buttonRect(key).center());
}

// Returns the last visible top-level widget of the given type in QApplication's list, or nullptr
// when none is visible; hidden windows of that type are skipped.
template <typename Window>
Window *newestWindow()
{
    Window *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<Window *>(w); window && window->isVisible())
            found = window;
    }
    return found;
}

// Main shows the log-in dialog modally and does not return until it closes, so the answer has to
// come from a timer armed beforehand. The timer polls every 20 ms until a modal widget is active,
// then photographs it. It signs in with a wrong password so the refusal can be photographed, then
// signs in again with the right one.
void signInWhenAsked(TourPlatform &platform)
{
    // The timer has no parent and frees itself with deleteLater once its work is done. The lambda
    // holds platform by reference; platform lives in main for the whole run.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &platform] {
        QWidget *dialog = QApplication::activeModalWidget();
        // Nothing modal yet; the next tick looks again.
        if (!dialog)
            return;
        // The timer is stopped at once, so no later tick handles the dialog a second time while
        // the clicks below run.
        timer->deleteLater();
        timer->stop();
        save(dialog, QStringLiteral("log-in"));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("txtUserName"));
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword"));
        auto *logIn = dialog->findChild<QPushButton *>(QStringLiteral("cmdLogIN"));
        name->setText(QStringLiteral("qorel"));
        password->setText(QStringLiteral("wrong"));
        // The wrong password makes the program show a message, which TourPlatform photographs
        // under this name.
        platform.nextMessageName = QStringLiteral("message-invalid-log-in");
        logIn->click();
        password->setText(QStringLiteral("qorel"));
        logIn->click();
    });
    timer->start(20);
}

// Chooses a period as the keys do: the box takes the item and the window follows it.
void choosePeriod(QWidget *window, int index)
{
    auto *combo = window->findChild<QComboBox *>(QStringLiteral("cmbPeriod"));
    // Focus goes to the box so the key presses reach it. The index must lie within the box's
    // items. Each press moves one item, so going from item 0 to item 3 takes three Down presses.
    combo->setFocus();
    while (combo->currentIndex() < index)
        QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index)
        QTest::keyClick(combo, Qt::Key_Up);
}

// Clicks the named push button, then lets its effects be drawn before the next picture. The button
// must exist, since the result of findChild is used unchecked.
void pressButton(QWidget *window, const char *name)
{
    window->findChild<QPushButton *>(QString::fromLatin1(name))->click();
    QApplication::processEvents();
}

// The reports and the summary with a period chosen and with their charts, in every theme.
void periodsAndCharts(frmMain &main)
{
    // Indexed by theme number minus one: theme 2 gives "silver".
    const QStringList themeNames{QStringLiteral("blue"), QStringLiteral("silver"), QStringLiteral("black")};
    for (int theme = 1; theme <= 3; ++theme) {
        main.setTheme(theme);
        const QString look = themeNames[theme - 1];
        // Both reports go through the same steps; the name is chosen by comparing the pointer with
        // the income instance.
        for (frmReport *report : {static_cast<frmReport *>(&frmIncome::instance()),
                                  static_cast<frmReport *>(&frmExpense::instance())}) {
            const QString name =
                report == &frmIncome::instance() ? QStringLiteral("income") : QStringLiteral("expense");
            report->show();
            // Waits until the window is really on screen, since a grab taken before that can be
            // empty.
            QTest::qWaitForWindowExposed(report);
            report->activateWindow();
            choosePeriod(report, 3); // this year
            save(report, QStringLiteral("%1-report-this-year-%2").arg(name, look));
            // The chart button toggles. This press turns the chart on, and it is still on in the
            // picture taken after choosing all dates. The second press turns it off, so the next
            // theme starts from the table.
            pressButton(report, "cmdChart");
            save(report, QStringLiteral("%1-report-chart-this-year-%2").arg(name, look));
            choosePeriod(report, 0); // all dates, per year when they span more than two years
            save(report, QStringLiteral("%1-report-chart-%2").arg(name, look));
            pressButton(report, "cmdChart");
            report->hide();
        }
        frmflow &flow = frmflow::instance();
        flow.show();
        QTest::qWaitForWindowExposed(&flow);
        flow.activateWindow();
        choosePeriod(&flow, 3);
        save(&flow, QStringLiteral("cash-flow-this-year-%1").arg(look));
        // cmdCharts and cmdChartKind toggle too. Each is pressed twice, so the summary ends as it
        // began, without charts, before the period goes back to item 0 for the next theme.
        pressButton(&flow, "cmdCharts");
        save(&flow, QStringLiteral("cash-flow-charts-pie-%1").arg(look));
        pressButton(&flow, "cmdChartKind");
        save(&flow, QStringLiteral("cash-flow-charts-bars-%1").arg(look));
        pressButton(&flow, "cmdChartKind");
        pressButton(&flow, "cmdCharts");
        choosePeriod(&flow, 0);
        flow.hide();
    }
    // Back to the first theme for the pictures that follow.
    main.setTheme(1);

    // The period dialog is only shown and photographed, never run; it is destroyed when the
    // function returns.
    frmPeriod dialog(Period::allDates(), &main);
    dialog.show();
    QTest::qWaitForWindowExposed(&dialog);
    save(&dialog, QStringLiteral("choose-period"));
}

// The whole tour, run once from the event loop. It drives the program through the ribbon and its
// forms, photographing as it goes. It ends the event loop with 0, or with 1 when the main window
// did not open after sign-in.
void tour(TourPlatform &platform)
{
    // What a new user sees first when there is no book yet.
    {
        // The welcome window lives only in this block, so it is gone before the sign-in starts.
        frmWelcome welcome;
        welcome.show();
        QTest::qWaitForWindowExposed(&welcome);
        save(&welcome, QStringLiteral("welcome"));
        // The handler is called directly, then a name is typed, so the second picture shows the
        // create page filled in.
        welcome.cmdCreate_Click();
        welcome.findChild<QLineEdit *>(QStringLiteral("txtUserName"))->setText(QStringLiteral("Anna"));
        save(&welcome, QStringLiteral("welcome-create"));
    }
    // Armed before Main, which blocks in the log-in dialog until the timer's clicks close it.
    signInWhenAsked(platform);
    Main();
    frmMain &main = frmMain::instance();
    // A failed sign-in leaves the main window hidden, and nothing after this could be
    // photographed.
    if (!main.isVisible()) {
        std::fputs("tillwise-tour: the main window did not open\n", stderr);
        QCoreApplication::exit(1);
        return;
    }
    // A fixed size, so the pictures of the main window match from run to run.
    main.resize(1180, 640);

    const QStringList themeNames{QStringLiteral("blue"), QStringLiteral("silver"), QStringLiteral("black")};
    const QStringList tabNames{QStringLiteral("home"), QStringLiteral("income"), QStringLiteral("expense"),
                               QStringLiteral("review")};
    // Three themes times four tabs give twelve pictures, plus one hover picture per theme. For
    // example, theme 3 with tab 2 is saved as "main-window-income-black".
    for (int theme = 1; theme <= 3; ++theme) {
        main.setTheme(theme);
        for (int tab = 1; tab <= 4; ++tab) {
            clickTab(QString::number(tab));
            save(&main, QStringLiteral("main-window-%1-%2").arg(tabNames[tab - 1], themeNames[theme - 1]));
        }
        // A hovered button and category.
        clickTab(QStringLiteral("1"));
        // Only moves the pointer, with no click, so the button is pictured in its hover state.
        QTest::mouseMove(&ribbon(), ribbon().buttonRect(QStringLiteral("15")).center());
        save(&main, QStringLiteral("main-window-hover-%1").arg(themeNames[theme - 1]));
    }
    // The home page in a small window: the cards in two columns, scrolled.
    main.resize(820, 560);
    for (int theme = 1; theme <= 3; ++theme) {
        main.setTheme(theme);
        save(&main, QStringLiteral("main-window-small-%1").arg(themeNames[theme - 1]));
    }
    // Back to the standard size and the first theme before the dialogs are photographed.
    main.resize(1180, 640);
    main.setTheme(1);

    // Here the tab's launcher, not one of its buttons, opens the theme window.
    click(&ribbon(), ribbon().launcherRect(QStringLiteral("12")).center());
    save(&frmTheme::instance(), QStringLiteral("themes"));
    frmTheme::instance().hide();

    clickButton(QStringLiteral("1"), QStringLiteral("11"));
    // The window is found by its type among the visible top-level windows, since it has no
    // instance function here.
    save(newestWindow<frmChangePassword>(), QStringLiteral("change-password"));
    newestWindow<frmChangePassword>()->close();

    clickButton(QStringLiteral("1"), QStringLiteral("15"));
    save(&frmCurrency::instance(), QStringLiteral("currency"));
    frmCurrency::instance().hide();

    // Managing the accounts: an account shown, and a new one being typed.
    clickButton(QStringLiteral("1"), QStringLiteral("27"));
    save(&frmAccounts::instance(), QStringLiteral("manage-accounts"));
    // Starts a new expense account; the name typed next shows in the second picture before the
    // window is hidden.
    frmAccounts::instance().findChild<QPushButton *>(QStringLiteral("cmdNewExpense"))->click();
    frmAccounts::instance()
        .findChild<QLineEdit *>(QStringLiteral("txtName"))
        ->setText(QStringLiteral("PET FOOD"));
    save(&frmAccounts::instance(), QStringLiteral("manage-accounts-new"));
    frmAccounts::instance().hide();

    clickButton(QStringLiteral("1"), QStringLiteral("17"));
    save(&frmAboutProduct::instance(), QStringLiteral("about-product"));
    frmAboutProduct::instance().hide();

    clickButton(QStringLiteral("1"), QStringLiteral("16"));
    save(&frmAboutProgrammer::instance(), QStringLiteral("about-programmer"));
    frmAboutProgrammer::instance().hide();

    // The book's own password: the Security window with a new password typed, and the prompt
    // a protected book shows before the log-in.
    clickButton(QStringLiteral("1"), QStringLiteral("29"));
    frmSecurity *security = newestWindow<frmSecurity>();
    save(security, QStringLiteral("security"));
    // The same text goes into both boxes, so the picture shows a matching new password; no button
    // is pressed before the window closes.
    security->findChild<QLineEdit *>(QStringLiteral("txtNewPassword"))
        ->setText(QStringLiteral("Blue heron 1987"));
    security->findChild<QLineEdit *>(QStringLiteral("txtConfirmPassword"))
        ->setText(QStringLiteral("Blue heron 1987"));
    save(security, QStringLiteral("security-typed"));
    security->close();
    {
        // The prompt takes the book's path. It is only shown and photographed, and it is destroyed
        // with the block.
        frmBookPassword prompt(Module1::DatabasePath(), &main);
        prompt.show();
        QTest::qWaitForWindowExposed(&prompt);
        save(&prompt, QStringLiteral("book-password"));
    }
    {
        // A shared book on a server: the window that takes its address, and the prompt for the
        // server's password.
        frmServerBook server(&main);
        // The address is filled in before show, so the first picture already has it.
        server.findChild<QLineEdit *>(QStringLiteral("txtAddress"))
            ->setText(QStringLiteral("postgresql://clerk@dbhost/shopbook"));
        server.show();
        QTest::qWaitForWindowExposed(&server);
        save(&server, QStringLiteral("book-on-a-server"));
        frmBookPassword prompt(QStringLiteral("postgresql://clerk@dbhost/shopbook"), &main);
        prompt.show();
        QTest::qWaitForWindowExposed(&prompt);
        save(&prompt, QStringLiteral("server-password"));
    }
    // "Open Another Book…": the file window, with its button for a book on a server.
    QTimer::singleShot(300, [] {
        if (auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            save(files, QStringLiteral("open-another-book"));
            files->reject();
        }
    });
    clickButton(QStringLiteral("1"), QStringLiteral("10"));

    // An income account: a posting, its success message, and the list of entries.
    clickButton(QStringLiteral("2"), QStringLiteral("101"));
    frmEntry *income = newestWindow<frmEntry>();
    save(income, QStringLiteral("entry-form-income"));
    income->findChild<QLineEdit *>(QStringLiteral("txtAmount"))->setText(QStringLiteral("1,500.00"));
    income->findChild<QLineEdit *>(QStringLiteral("txtDescription"))->setText(QStringLiteral("OVERTIME"));
    // Named before Add, so the success message Add shows is the one photographed.
    platform.nextMessageName = QStringLiteral("message-entry-added");
    // The handlers are called directly rather than through clicks; cmdShow_Click lists the
    // account's entries for the next picture.
    income->cmdAdd_Click();
    income->cmdShow_Click();
    save(income, QStringLiteral("entry-form-income-entries"));

    // Corrections from the list: the context menu over two selected lines, the edit window,
    // the question before deleting, and the deleted entries.
    auto *lines = income->findChild<QTreeView *>(QStringLiteral("lstEntries"));
    // Row 0 becomes current and row 1 is added to the selection, so the menu and the keys below
    // act on two lines.
    const QModelIndex firstLine = lines->model()->index(0, 0), secondLine = lines->model()->index(1, 0);
    lines->selectionModel()->setCurrentIndex(firstLine,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lines->selectionModel()->select(secondLine, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The signal is emitted directly at the centre of the second line, as a right click there
    // would emit it; the menu it opens is then the active popup.
    emit lines->customContextMenuRequested(lines->visualRect(secondLine).center());
    QApplication::processEvents();
    if (QWidget *menu = QApplication::activePopupWidget()) {
        save(menu, QStringLiteral("entries-context-menu"));
        menu->close();
    }
    // F2 on the list opens the edit window for the current line; it is photographed and closed.
    QTest::keyClick(lines, Qt::Key_F2);
    if (auto *editing = newestWindow<frmEditEntry>()) {
        save(editing, QStringLiteral("edit-entry"));
        editing->close();
    }
    // The deletion asks first; TourPlatform photographs that question and answers Yes.
    platform.nextMessageName = QStringLiteral("message-delete-entries");
    QTest::keyClick(lines, Qt::Key_Delete);
    // Each of these windows is checked for null before use, so a window that did not open only
    // costs its picture.
    clickButton(QStringLiteral("1"), QStringLiteral("24"));
    if (auto *deleted = newestWindow<frmDeletedEntries>()) {
        save(deleted, QStringLiteral("deleted-entries"));
        deleted->close();
    }
    income->close();

    clickButton(QStringLiteral("3"), QStringLiteral("201"));
    frmEntry *expense = newestWindow<frmEntry>();
    // With the amount box empty, Add shows a message. It is photographed under this name, and the
    // form is pictured afterwards.
    platform.nextMessageName = QStringLiteral("message-checks");
    expense->findChild<QLineEdit *>(QStringLiteral("txtAmount"))->clear();
    expense->cmdAdd_Click();
    save(expense, QStringLiteral("entry-form-expense"));
    expense->close();

    // Importing a bank's statement into the groceries, with a rule for the salary.
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("statement.csv"));
        QFile file(path);
        // The file uses semicolon columns, comma decimals and CRLF line ends. The two bakery lines
        // are the same in every column except the reference.
        if (file.open(QIODevice::WriteOnly))
            file.write("Date;Reference;Text;Amount\r\n"
                       "02.12.2026;TX-88121;Supermarket Green Valley;-54,20\r\n"
                       "03.12.2026;TX-88127;Salary December;2.500,00\r\n"
                       "04.12.2026;TX-88140;Bakery Rose;-6,75\r\n"
                       "04.12.2026;TX-88141;Bakery Rose;-6,75\r\n"
                       "05.12.2026;TX-88152;Refund Supermarket;12,00\r\n"
                       "06.12.2026;TX-88160;Farmers' market;-23,40\r\n"
                       "07.12.2026;TX-88171;Supermarket Green Valley;-61,05\r\n");
        file.close();
        // A rule for the current user pairs "salary" with account 101. It is stored before the
        // window opens, so it applies while the file is read, and it is cleared again at the end
        // of the block so it does not stay in the book.
        Import::saveRules(Module1::CurrentUserID, {{QStringLiteral("salary"), 101}});
        // Opens the import for account 201 over the main window; a null result means there is no
        // window, and the picture is skipped.
        if (frmImport *importing = frmImport::open(&frmMain::instance(), 201)) {
            importing->loadFile(path);
            // The particulars column is picked by the header text "Text" from the file's first
            // line.
            if (auto *particulars = importing->findChild<QComboBox *>(QStringLiteral("cboParticularsColumn")))
                particulars->setCurrentIndex(particulars->findText(QStringLiteral("Text")));
            // A short wait lets the window finish updating before the grab.
            QTest::qWait(50);
            save(importing, QStringLiteral("import-entries"));
            importing->close();
        }
        Import::saveRules(Module1::CurrentUserID, {});
    }

    clickButton(QStringLiteral("4"), QStringLiteral("21"));
    save(&frmflow::instance(), QStringLiteral("cash-flow"));
    // Printing the summary, from the context menu of the window itself.
    emit frmflow::instance().customContextMenuRequested(QPoint(300, 150));
    QApplication::processEvents();
    if (QWidget *menu = QApplication::activePopupWidget()) {
        save(menu, QStringLiteral("cash-flow-context-menu"));
        menu->close();
    }
    frmflow::instance().hide();

    clickButton(QStringLiteral("4"), QStringLiteral("22"));
    save(&frmIncome::instance(), QStringLiteral("income-report"));
    // The report's exports, from the context menu of its account list.
    if (auto *accounts = frmIncome::instance().findChild<QWidget *>(QStringLiteral("lstIncomeAccounts"))) {
        emit accounts->customContextMenuRequested(QPoint(40, 20));
        QApplication::processEvents();
        if (QWidget *menu = QApplication::activePopupWidget()) {
            save(menu, QStringLiteral("report-context-menu"));
            menu->close();
        }
    }
    frmIncome::instance().hide();
    clickButton(QStringLiteral("4"), QStringLiteral("23"));
    save(&frmExpense::instance(), QStringLiteral("expense-report"));
    frmExpense::instance().hide();
    // Runs with both reports hidden; it shows each of them again for every theme.
    periodsAndCharts(main);
    // The first pages of the expense report's print-out and of the summary's, as PDF files make them.
    const Printouts::Currency currency{Module1::CurrencyPrefix, Module1::CurrencySuffix};
    Database &book = *Module1::DbConnection;
    // report returns an empty optional when it makes nothing for account 201, and then no picture
    // is made.
    if (const std::optional<Printout> report = Printouts::report(
            book, Module1::CurrentUserID, false, 201, Period::allDates(), currency, QDate::currentDate()))
        savePrintout(*report, QStringLiteral("expense-report-printout"));
    savePrintout(
        Printouts::cashFlow(book, Module1::CurrentUserID, Period::allDates(), currency, QDate::currentDate()),
        QStringLiteral("cash-flow-printout"));

    // The backups: the day's one made at the sign-in, and one made now.
    AutoBackup::instance().wait();
    clickButton(QStringLiteral("1"), QStringLiteral("28"));
    frmBackups &backups = frmBackups::instance();
    platform.nextMessageName = QStringLiteral("message-backup-made");
    // The handler is called directly; the second wait lets that backup end before the window is
    // pictured.
    backups.cmdBackupNow_Click();
    AutoBackup::instance().wait();
    QTest::qWait(50);
    save(&backups, QStringLiteral("backups"));
    backups.hide();

    // Makes exec in main return 0, after which main destroys the main window.
    QCoreApplication::exit(0);
}

} // namespace

// Parses the two required options, prepares the output folder and the database path, installs the
// tour's platform and runs the tour inside the event loop. It returns 2 when an option is missing,
// and otherwise the code the tour exits with.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillory Tillwise"));
    // Closing or hiding windows during the tour must not end the event loop before tour calls
    // exit.
    QApplication::setQuitOnLastWindowClosed(false);
    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("The demo database."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The folder for the pictures."),
                                 QStringLiteral("FOLDER"));
    options.addOption(database);
    options.addOption(out);
    // process also handles --help, which prints the help text and exits.
    options.process(application);
    if (!options.isSet(database) || !options.isSet(out)) {
        std::fputs("usage: tillwise-tour --database FILE --out FOLDER\n", stderr);
        return 2;
    }
    // Creates the folder and any missing parents; pictures already in it are not removed.
    QDir().mkpath(options.value(out));
    outputFolder = QDir(options.value(out));
    Module1::SetDatabasePath(options.value(database));

    TourPlatform platform;
    // Installed before the first form, so every message, question, link and program start of the
    // run goes through TourPlatform.
    Platform::install(&platform);
    FormStyle::applyApplicationStyle();
    // With zero delay, tour starts once exec is running, so the timers and modal loops it relies
    // on have an event loop.
    QTimer::singleShot(0, [&platform] { tour(platform); });
    const int result = QApplication::exec();
    // The main window singleton is destroyed here, after the event loop has ended.
    frmMain::destroyInstance();
    return result;
}
