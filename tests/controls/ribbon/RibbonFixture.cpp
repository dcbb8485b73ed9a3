/*
 * Supplies the shared ribbon test data: solid-colour pictures of a known size, the numbered button
 * pictures read from the resources folder into an image list, and a ribbon filled with the tabs,
 * categories and buttons the main window uses. Each button names its picture by a 1-based position
 * in the image list, so loadButtonPictures must run before fillLikeMainWindow, as the test helpers
 * do.
 */
#include "tests/controls/ribbon/RibbonFixture.h"

#include <QPainter>

// The pixmap starts with undefined pixels, so the fill is what gives every pixel the colour tests
// later read back, for example the red checked at (5, 5).
QPixmap solidPicture(const QColor &colour, int width, int height)
{
    QPixmap picture(width, height);
    picture.fill(colour);
    return picture;
}

void loadButtonPictures(ImageList &images)
{
    // Adds files 1 to 32 in order, so list position n holds file n; each name is padded to two
    // digits, so 7 becomes 07.png.
    for (int number = 1; number <= 32; ++number)
        images.add(QPixmap(QStringLiteral(TILLWISE_SOURCE_DIR "/resources/buttons/%1.png")
                               .arg(number, 2, 10, QLatin1Char('0'))));
}

void fillLikeMainWindow(Ribbon &ribbon, ImageList &images)
{
    // Captions and tool-tips break lines on CR LF; a caption that starts with it has an empty
    // first line, which leaves the word on the second line.
    const QString br = QStringLiteral("\r\n");
    // The image list has to be set before the first AddButton, which throws without one.
    ribbon.setImageList(&images);
    ribbon.setButtonCenter(false);
    ribbon.AddTab("1", "Home");
    ribbon.AddTab("2", "Income");
    ribbon.AddTab("3", "Expense");
    ribbon.AddTab("4", "Review");
    ribbon.AddCat("11", "1", "User", false);
    // Only "Theme" gets a launcher glyph (the last argument), and the launcher tests depend on
    // that.
    ribbon.AddCat("12", "1", "Theme", true);
    ribbon.AddCat("13", "1", "Work", false);
    ribbon.AddCat("14", "1", "Settings", false);
    ribbon.AddCat("15", "1", "Help", false);
    ribbon.AddCat("41", "4", "Flow of Cash", false);
    // Category keys need not match their tab's: "5" and "6" belong to tabs "2" and "3".
    ribbon.AddCat("5", "2", "Salary and Sales", false);
    ribbon.AddCat("6", "3", "Household", false);
    ribbon.AddButton("11", "11", "Change" + br + "Password", 1, false, "Changes the User Current Password");
    ribbon.AddButton("12", "11", br + "Logout", 2, false, "");
    ribbon.AddButton("19", "11", br + "Exit", 29, false, "Exit the Quillory Tillwise");
    ribbon.AddButton("13", "12", "Change" + br + "Theme", 3, false,
                     "Changes the Theme for the Office Ribbon");
    ribbon.AddButton("14", "13", br + "Calculator", 4, false, "Runs the calculator program");
    ribbon.AddButton("15", "14", br + "Currency", 5, false, "Sets currency for your cash");
    ribbon.AddButton("16", "15", "About" + br + "Programmer", 6, false, "");
    ribbon.AddButton("17", "15", "About" + br + "Product", 7, false, "");
    ribbon.AddButton("18", "15", "Visit" + br + "Website", 8, false, "");
    ribbon.AddButton("21", "41", "Total" + br + "Flow", 30, false, "Reviews the flow of cash.");
    ribbon.AddButton("22", "41", "Income" + br + "Report", 31, false, "Reviews the income report.");
    ribbon.AddButton("23", "41", "Expense" + br + "Report", 32, false, "Reviews the expense report.");
    ribbon.AddButton("101", "5", br + "Salary", 10, false, "Monthly salary");
    ribbon.AddButton("102", "5", br + "Sales", 11, false, "Shop sales");
    ribbon.AddButton("201", "6", br + "Groceries", 20, false, "Food and groceries");
    ribbon.AddButton("202", "6", br + "Utilities", 21, false, "Power and water");
}
