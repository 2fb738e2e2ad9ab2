// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DsnBuilderDlg.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/AtomicFile.h"
#include "platform/OdbcDrivers.h"
#include "project/OdbcTableCatalog.h"
#include "ui/GuiServices.h"

namespace {

OdbcDriverFamily FamilyOfDriver(const QString& name) {
    const std::string driver = name.toStdString();
    return DriverFamilyOf(OdbcDriverLibrary(driver), driver);
}

}  // namespace

CDsnBuilderDlg::CDsnBuilderDlg(QWidget* parent)
    : QDialog(parent),
      Driver(new QComboBox(this)),
      Where(new QStackedWidget(this)),
      File(new QLineEdit(this)),
      FileBrowse(new QPushButton(tr("Browse"), this)),
      Server(new QLineEdit(this)),
      Port(new QLineEdit(this)),
      Database(new QLineEdit(this)),
      User(new QLineEdit(this)),
      PasswordField(new QLineEdit(this)),
      ListTables(new QPushButton(tr("List Tables"), this)),
      Tables(new QListWidget(this)),
      UseTable(new QRadioButton(tr("Table:"), this)),
      UseQuery(new QRadioButton(tr("Query:"), this)),
      Query(new QPlainTextEdit(this)),
      Status(new QLabel(this)),
      Save(new QPushButton(tr("Save..."), this)),
      Cancel(new QPushButton(tr("Cancel"), this)) {
    setWindowTitle(tr("Build ODBC Data Source"));
    setModal(true);

    auto* form = new QFormLayout;
    form->addRow(tr("Driver:"), Driver);
    for (const std::string& name : RegisteredOdbcDrivers())
        Driver->addItem(QString::fromStdString(name));

    auto* filePage = new QWidget(Where);
    auto* fileForm = new QFormLayout(filePage);
    fileForm->setContentsMargins(0, 0, 0, 0);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(File);
    fileRow->addWidget(FileBrowse);
    fileForm->addRow(tr("Database file:"), fileRow);
    File->setAccessibleName(tr("Database file"));
    FileBrowse->setAutoDefault(false);

    auto* serverPage = new QWidget(Where);
    auto* serverForm = new QFormLayout(serverPage);
    serverForm->setContentsMargins(0, 0, 0, 0);
    serverForm->addRow(tr("Server:"), Server);
    serverForm->addRow(tr("Port:"), Port);
    Port->setPlaceholderText(tr("the driver's default"));
    serverForm->addRow(tr("Database:"), Database);
    serverForm->addRow(tr("User:"), User);
    serverForm->addRow(tr("Password:"), PasswordField);
    PasswordField->setEchoMode(QLineEdit::Password);
    PasswordField->setToolTip(tr("Used to list the tables; it is not written to the file."));
    Where->addWidget(filePage);
    Where->addWidget(serverPage);

    auto* rows = new QGroupBox(tr("The rows of the list"), this);
    auto* rowsLayout = new QVBoxLayout(rows);
    auto* tableRow = new QHBoxLayout;
    tableRow->addWidget(UseTable);
    tableRow->addStretch();
    tableRow->addWidget(ListTables);
    ListTables->setAutoDefault(false);
    rowsLayout->addLayout(tableRow);
    rowsLayout->addWidget(Tables);
    rowsLayout->addWidget(UseQuery);
    rowsLayout->addWidget(Query);
    Query->setAccessibleName(tr("Query"));
    Query->setPlaceholderText(QStringLiteral("SELECT email, first FROM contacts"));
    UseTable->setChecked(true);
    Query->setEnabled(false);

    Status->setWordWrap(true);
    Status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Save);
    buttons->addWidget(Cancel);
    Save->setDefault(true);
    Cancel->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Where);
    layout->addWidget(rows);
    layout->addWidget(Status);
    layout->addLayout(buttons);

    connect(Driver, &QComboBox::currentIndexChanged, this, &CDsnBuilderDlg::OnDriverChanged);
    connect(FileBrowse, &QPushButton::clicked, this, &CDsnBuilderDlg::OnFileBrowse);
    connect(ListTables, &QPushButton::clicked, this, &CDsnBuilderDlg::OnListTables);
    connect(Save, &QPushButton::clicked, this, &CDsnBuilderDlg::OnSave);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(UseQuery, &QRadioButton::toggled, this, [this](bool query) {
        Query->setEnabled(query);
        Tables->setEnabled(!query);
        UpdateSave();
    });
    for (QLineEdit* edit : {File, Server, Database})
        connect(edit, &QLineEdit::textChanged, this, &CDsnBuilderDlg::UpdateSave);
    connect(Tables, &QListWidget::currentRowChanged, this, &CDsnBuilderDlg::UpdateSave);
    connect(Query, &QPlainTextEdit::textChanged, this, &CDsnBuilderDlg::UpdateSave);
    OnDriverChanged();
    if (Driver->count() == 0)
        Status->setText(
            tr("No ODBC driver is registered with the driver manager (unixODBC): "
               "install one, such as libsqliteodbc or odbc-postgresql."));
}

QString CDsnBuilderDlg::Password() const {
    return Where->currentIndex() == 1 ? PasswordField->text() : QString();
}

COdbcDsnPlan CDsnBuilderDlg::Plan() const {
    COdbcDsnPlan plan;
    plan.Driver = Driver->currentText().toStdString();
    plan.Family = FamilyOfDriver(Driver->currentText());
    if (NamesDatabaseFile(plan.Family)) {
        plan.DatabaseFile = File->text().trimmed().toStdString();
    } else {
        plan.Server = Server->text().trimmed().toStdString();
        plan.Port = Port->text().trimmed().toStdString();
        plan.Database = Database->text().trimmed().toStdString();
        plan.User = User->text().trimmed().toStdString();
    }
    if (UseQuery->isChecked())
        plan.Query = Query->toPlainText().toStdString();
    else if (Tables->currentItem())
        plan.Table = Tables->currentItem()->text().toStdString();
    return plan;
}

void CDsnBuilderDlg::OnDriverChanged() {
    const OdbcDriverFamily family = FamilyOfDriver(Driver->currentText());
    Where->setCurrentIndex(NamesDatabaseFile(family) ? 0 : 1);
    Tables->clear();
    if (!Driver->currentText().isEmpty() && family == OdbcDriverFamily::Unknown)
        Status->setText(
            tr("Tavrolin does not know the connection keys of this driver; SQLite, "
               "PostgreSQL and MariaDB or MySQL drivers can be used."));
    else
        Status->clear();
    UpdateSave();
}

void CDsnBuilderDlg::OnFileBrowse() {
    const QString path = Gui().GetOpenFileName(this, tr("Select Database File"),
                                               tr("SQLite Databases (*.db *.sqlite *.sqlite3)") +
                                                   QStringLiteral(";;") + tr("All Files (*)"));
    if (!path.isEmpty())
        File->setText(path);
}

void CDsnBuilderDlg::OnListTables() {
    COdbcDsnPlan plan = Plan();
    plan.Table.clear();
    plan.Query.clear();
    std::vector<std::string> names;
    Tables->clear();
    Status->setText(tr("Connecting..."));
    const CResult listed = ListOdbcTables(plan, Password().toStdString(), names);
    if (listed.Failed()) {
        Status->setText(QString::fromStdString(EnglishText(listed.Sentence)));
        return;
    }
    for (const std::string& name : names)
        Tables->addItem(QString::fromStdString(name));
    Status->setText(names.empty() ? tr("The database has no tables.")
                                  : tr("Choose the table whose rows are the list."));
    if (!names.empty())
        Tables->setCurrentRow(0);
    UseTable->setChecked(true);
}

void CDsnBuilderDlg::UpdateSave() {
    std::string text;
    std::string why;
    Save->setEnabled(WriteOdbcDsnText(Plan(), "", text, why));
}

void CDsnBuilderDlg::OnSave() {
    QString path = Gui().GetSaveFileName(this, tr("Save Data Source File"),
                                         tr("ODBC Data Source Files (*.dsn)"), "dsn");
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".dsn");
    std::string text;
    std::string why;
    const std::string folder = QFileInfo(path).absolutePath().toStdString();
    if (!WriteOdbcDsnText(Plan(), folder, text, why)) {
        Status->setText(QString::fromStdString(why));
        return;
    }
    if (!WriteFileAtomically(path.toStdString(), text)) {
        Gui().MessageBox(this, tr("The data source file %1 cannot be written.").arg(path),
                         MessageStyle::OkExclamation);
        return;
    }
    Written = path;
    accept();
}
