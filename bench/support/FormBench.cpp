/*
 * Opens a book the way the program does after sign-in, builds a loaded entry form for an account,
 * and runs the chosen benchmarks inside a styled QApplication, offscreen unless QT_QPA_PLATFORM
 * says otherwise.
 */
#include "bench/support/FormBench.h"

#include "app/Module1.h"
#include "forms/FormStyle.h"
#include "forms/frmEntry.h"

#include <QApplication>
#include <benchmark/benchmark.h>

void openAsTheProgram(const QString &book)
{
    // Cleared first, so that globals left by a book opened earlier do not carry over into this
    // one.
    Module1::ResetGlobalState();
    Module1::SetDatabasePath(book);
    Module1::OpenConnection();
    Module1::CurrentUserID = 1;
    Module1::CurrencyPrefix = QStringLiteral("Rs.");
    Module1::CurrencySuffix = QStringLiteral("PKR");
    Module1::LoadAccounts();
    Module1::GetTotals();
}

std::unique_ptr<frmEntry> entryForm(int account, bool income)
{
    auto form = std::make_unique<frmEntry>();
    // Kept on close so that the returned unique_ptr stays the form's only owner.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->accID = qint16(account);
    form->AccType = income;
    form->Form_Load();
    return form;
}

int runWindowBenchmarks(int argc, char **argv)
{
    // Set before the QApplication is built, since the application reads it when it starts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    FormStyle::applyApplicationStyle();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The book's connection closes before whatever made the book goes (a server's databases).
    Module1::ResetGlobalState();
    return 0;
}
