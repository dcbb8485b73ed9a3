#pragma once

#include "app/Import.h"
#include "app/ImportFile.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class ImportRowsModel;
class RefusedRowsModel;

// "Import Entries": a bank's CSV or OFX statement as entries of the signed-in user. The file's
// first rows show as they are; the mapping of a CSV file (columns, header, date order, decimal
// separator, delimiter) is read from the file and can be changed; every row gets an account
// (by the user's rules, else the default account) and a tick, rows the book already holds are
// marked and unticked, rows that cannot be imported are listed with their line and reason.
// "&Import" writes the ticked rows in one change of the undo history, with progress and cancel.
class frmImport : public QWidget
{
    Q_OBJECT

public:
    // Shows the window over the owner with the account as the default (0: none chosen). A
    // read-only book refuses with a message and no window.
    static frmImport *open(QWidget *owner, int defaultAccount);
    ~frmImport() override;

    // Reads the file (refused with a message; the window keeps what it showed before).
    bool loadFile(const QString &path);
    void cmdChoose_Click();
    void cmdImport_Click();
    void cmdAddRule_Click();
    void cmdRemoveRule_Click();

    const Import::Plan &plan() const { return m_plan; }

private:
    frmImport(QWidget *owner, int defaultAccount);
    // Reads the CSV file again with the delimiter chosen.
    void delimiterChanged();
    // The mapping as the boxes show it; the lines read with it; the rows prepared.
    void mappingChanged();
    void prepareRows();
    void showMapping();
    void showPreview();
    void rulesChanged();
    void fillRules();
    QComboBox *accountBox(int accountId, bool withNone);
    void updateSummary();

    std::vector<Import::Account> m_accounts;
    QString m_path;
    bool m_ofx = false;
    std::optional<ImportFile::CsvTable> m_table;
    ImportFile::Mapping m_mapping;
    std::vector<ImportFile::StatementLine> m_lines;
    Import::Plan m_plan;
    bool m_filling = false;

    QLineEdit *txtFile;
    QPushButton *cmdChoose;
    QLabel *lblFileNote;
    QTableWidget *tblPreview;
    QComboBox *cboDelimiter;
    QCheckBox *chkHeader;
    QComboBox *cboDateColumn;
    QComboBox *cboParticularsColumn;
    QComboBox *cboAmountColumn;
    QComboBox *cboInColumn;
    QComboBox *cboOutColumn;
    QComboBox *cboDateOrder;
    QComboBox *cboDecimal;
    QComboBox *cboAccount;
    QTableWidget *tblRules;
    QPushButton *cmdAddRule;
    QPushButton *cmdRemoveRule;
    QTableView *tblRows;
    ImportRowsModel *m_rows;
    QTableView *tblRefused;
    RefusedRowsModel *m_refused;
    QLabel *lblSummary;
    QPushButton *cmdImport;
    QPushButton *cmdClose;
};
