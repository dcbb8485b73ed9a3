/*
 * Runs the four list test groups one after another under a single QApplication and returns their
 * summed failure counts, so a nonzero exit status means some group failed.
 */
#include <QApplication>

int runListItemsTests(int argc, char **argv);
int runListPaintingTests(int argc, char **argv);
int runListInputTests(int argc, char **argv);
int runListFileModesTests(int argc, char **argv);

// The list widget's tests, one group of cases per concern.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failures = 0;
    failures += runListItemsTests(argc, argv);
    failures += runListPaintingTests(argc, argv);
    failures += runListInputTests(argc, argv);
    failures += runListFileModesTests(argc, argv);
    return failures;
}
