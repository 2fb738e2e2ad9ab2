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
#include <QVBoxLayout>

#include "platform/AtomicFile.h"
#include "platform/OdbcDrivers.h"
#include "project/OdbcTableCatalog.h"
#include "ui/CoreTexts.h"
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
      FilePart(new QWidget(this)),
      ServerPart(new QWidget(this)),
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

    auto* fileForm = new QFormLayout(FilePart);
    fileForm->setContentsMargins(0, 0, 0, 0);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(File);
    fileRow->addWidget(FileBrowse);
    fileForm->addRow(tr("Database file:"), fileRow);
    FileBrowse->setAutoDefault(false);

    auto* serverForm = new QFormLayout(ServerPart);
    serverForm->setContentsMargins(0, 0, 0, 0);
    serverForm->addRow(tr("Server:"), Server);
    serverForm->addRow(tr("Port:"), Port);
    Port->setPlaceholderText(tr("the driver's default"));
    serverForm->addRow(tr("Database:"), Database);
    serverForm->addRow(tr("User:"), User);
    serverForm->addRow(tr("Password:"), PasswordField);
    PasswordField->setEchoMode(QLineEdit::Password);
    PasswordField->setToolTip(tr("Used to list the tables; it is not written to the file."));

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
    Tables->setMinimumHeight(QFontMetrics(font()).height() * 6);
    Query->setFixedHeight(QFontMetrics(font()).height() * 4 + 10);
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
    layout->addWidget(FilePart);
    layout->addWidget(ServerPart);
    layout->addWidget(rows);
    layout->addWidget(Status);
    layout->addLayout(buttons);

    struct CControlText {
        QWidget* Control;
        const char* Name;
        const char* Description;
    };
    const CControlText kTexts[] = {
        {Driver, QT_TR_NOOP("ODBC driver"),
         QT_TR_NOOP("The registered driver that reads the database")},
        {File, QT_TR_NOOP("Database file"), QT_TR_NOOP("The database file the driver opens")},
        {FileBrowse, QT_TR_NOOP("Browse"), QT_TR_NOOP("Choose the database file")},
        {Server, QT_TR_NOOP("Server"), QT_TR_NOOP("The database server's host name or address")},
        {Port, QT_TR_NOOP("Port"), QT_TR_NOOP("The server's port; empty for the driver's default")},
        {Database, QT_TR_NOOP("Database"), QT_TR_NOOP("The name of the database on the server")},
        {User, QT_TR_NOOP("User"), QT_TR_NOOP("The login's user name")},
        {PasswordField, QT_TR_NOOP("Password"),
         QT_TR_NOOP("Used to list the tables; it is not written to the file.")},
        {ListTables, QT_TR_NOOP("List Tables"), QT_TR_NOOP("Ask the database for its tables")},
        {Tables, QT_TR_NOOP("Tables"), QT_TR_NOOP("The tables and views of the database")},
        {Query, QT_TR_NOOP("Query"), QT_TR_NOOP("One SELECT statement whose result is the list")},
        {Save, QT_TR_NOOP("Save..."), QT_TR_NOOP("Write the data source file")},
    };
    for (const CControlText& text : kTexts) {
        text.Control->setAccessibleName(tr(text.Name));
        text.Control->setAccessibleDescription(tr(text.Description));
    }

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
    return ServerPart->isHidden() ? QString() : PasswordField->text();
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
    FilePart->setVisible(NamesDatabaseFile(family));
    ServerPart->setVisible(!NamesDatabaseFile(family));
    adjustSize();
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
        Status->setText(TranslateCoreText(listed.Sentence));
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
