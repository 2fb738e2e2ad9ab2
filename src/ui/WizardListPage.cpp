// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WizardListPage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <algorithm>

#include "project/ListPreview.h"
#include "project/ListTypeGuess.h"
#include "project/RecordStatus.h"
#include "ui/DsnBuilderDlg.h"
#include "ui/GuiServices.h"
#include "ui/ViewColours.h"
#include "ui/WizardFileCheck.h"

namespace {

// The page is taller than the others by the encoding, the warning and the preview.
constexpr int kExtraHeight = 100;

struct CEncodingChoice {
    const char* Text;
    const char* Name;  // as the project file keeps it
};
const CEncodingChoice kEncodings[] = {
    {QT_TRANSLATE_NOOP("CWizardListPage", "Automatic"), ""},
    {"UTF-8", "utf-8"},
    {"UTF-16LE", "utf-16le"},
    {"UTF-16BE", "utf-16be"},
    {"Windows-1252", "windows-1252"},
};

QString RecordCount(int records) {
    return records == 1 ? CWizardListPage::tr("1 record")
                        : CWizardListPage::tr("%1 records").arg(records);
}

QString FieldCount(int fields) {
    return fields == 1 ? CWizardListPage::tr("1 field")
                       : CWizardListPage::tr("%1 fields").arg(fields);
}

QString EncodingTitle(TextEncoding encoding) {
    for (const CEncodingChoice& choice : kEncodings)
        if (choice.Name == std::string(TextEncodingName(encoding)))
            return QString::fromLatin1(choice.Text);
    return QString::fromLatin1(TextEncodingName(encoding));
}

}  // namespace

CWizardListPage::CWizardListPage(QWidget* parent)
    : CWizardPage({129, 175, 215, false, false, kExtraHeight}, parent),
      Type(new QButtonGroup(this)),
      Path(new QLineEdit(this)),
      Browse(new QPushButton(tr("Browse"), this)),
      EncodingLabel(new QLabel(tr("Encoding:"), this)),
      Encoding(new QComboBox(this)),
      BuildDsn(new QPushButton(tr("Build Data Source..."), this)),
      Warning(new QLabel(this)),
      Summary(new QLabel(this)),
      Preview(new QTableWidget(this)) {
    auto* intro =
        new QLabel(tr("Select a database type and file that contains your mailing list."), this);
    intro->setWordWrap(true);
    Place(intro, kStaticTextId, 130, 15, 146, 22);

    struct TypeButtonLayout {
        const char* Text;
        int Id, Y, Width;
    };
    static const TypeButtonLayout kTypes[] = {
        {QT_TR_NOOP("Tab Delimitted Text"), kTabId, 51, 94},
        {QT_TR_NOOP("Comma Delimitted Text"), kCommaId, 64, 94},
        {QT_TR_NOOP("ODBC Compliant Database"), kOdbcId, 77, 115},
        {QT_TR_NOOP("Spreadsheet CSV (comma or semicolon)"), kCsvId, 90, 146},
    };
    std::vector<QWidget*> order;
    int value = 0;
    for (const TypeButtonLayout& type : kTypes) {
        auto* button = new QRadioButton(tr(type.Text), this);
        Place(button, type.Id, 130, type.Y, type.Width, 10);
        Type->addButton(button, value++);
        order.push_back(button);
    }
    // Below the fourth type, still above the picture's bottom.
    Place(Path, kPathId, 130, 107, 107, 13);
    Path->setAccessibleName(tr("Mailing list file"));
    Path->setAccessibleDescription(tr("The file that holds the mailing list"));
    Browse->setAccessibleDescription(tr("Choose the mailing list file"));
    Place(Browse, kBrowseId, 240, 106, 35, 14);
    Browse->setAutoDefault(false);

    // The encoding applies to list files; an ODBC list has the builder in its place.
    Place(EncodingLabel, 0, 130, 126, 40, 8);
    Place(Encoding, kEncodingId, 172, 124, 103, 13);
    for (const CEncodingChoice& choice : kEncodings)
        Encoding->addItem(tr(choice.Text), QString::fromLatin1(choice.Name));
    EncodingLabel->setBuddy(Encoding);
    Encoding->setAccessibleName(tr("Encoding of the list"));
    Encoding->setAccessibleDescription(
        tr("How the list file's characters are read: found from its bytes, or as chosen"));
    Place(BuildDsn, kBuildDsnId, 130, 123, 145, 14);
    BuildDsn->setAutoDefault(false);
    BuildDsn->setAccessibleDescription(tr("Make a data source file for an ODBC database"));

    Place(Warning, kWarningId, 10, 139, 265, 26);
    Warning->setWordWrap(true);
    Warning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette warn = Warning->palette();
    warn.setColor(QPalette::WindowText, WarningText(warn));
    Warning->setPalette(warn);
    Place(Summary, kSummaryId, 10, 166, 265, 9);
    Place(Preview, kPreviewId, 10, 176, 265, 48);
    // A few rows high, not as high as a table would like to be.
    Preview->setGeometry(Units.Rect(10, 176, 265, 48));
    Preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Preview->setSelectionMode(QAbstractItemView::NoSelection);
    Preview->setFocusPolicy(Qt::NoFocus);
    Preview->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 2);
    Preview->setAccessibleName(tr("The first records of the list"));
    Preview->setAccessibleDescription(tr("The records as the chosen type and encoding read them"));
    order.insert(order.end(), {Path, Browse, Encoding, BuildDsn});
    FinishLayout(order);

    connect(Browse, &QPushButton::clicked, this, &CWizardListPage::OnBrowse);
    connect(BuildDsn, &QPushButton::clicked, this, &CWizardListPage::OnBuildDsn);
    connect(Type, &QButtonGroup::idClicked, this, [this] {
        TypeChosen = true;
        UpdatePreview();
    });
    connect(Path, &QLineEdit::textChanged, this, &CWizardListPage::OnPathChanged);
    connect(Encoding, &QComboBox::currentIndexChanged, this, [this] { UpdatePreview(); });
}

QRadioButton* CWizardListPage::TypeButton(int type) const {
    return qobject_cast<QRadioButton*>(Type->button(type));
}

QWidget* CWizardListPage::FirstField() const {
    return Type->checkedButton();
}

void CWizardListPage::LoadControls() {
    Loading = true;
    if (QAbstractButton* button = Type->button(m_nListType))
        button->setChecked(true);
    Path->setText(m_strListFile);
    Encoding->setCurrentIndex(std::max(0, Encoding->findData(m_strEncoding)));
    Loading = false;
    OnPathChanged();
}

void CWizardListPage::ReadControls() {
    m_nListType = std::max(0, Type->checkedId());
    m_strListFile = Path->text();
    m_strEncoding = Encoding->currentData().toString();
}

void CWizardListPage::OnPathChanged() {
    if (Loading)
        return;
    // A type the file's name implies, until the user picks one.
    if (!TypeChosen) {
        const int guessed = ListTypeFromFile(Path->text().toStdString());
        if (QAbstractButton* button = guessed == ListTypeNone ? nullptr : Type->button(guessed))
            button->setChecked(true);
    }
    UpdatePreview();
}

void CWizardListPage::OnBrowse() {
    ReadControls();
    // The chosen type's files first; every filter stays offered.
    const QString text = tr("Text Files (*.txt *.tsv)");
    const QString csv = tr("CSV Files (*.csv)");
    const QString dsn = tr("ODBC Data Source Files (*.dsn)");
    QStringList filters;
    switch (m_nListType) {
        case ListTypeComma:
        case ListTypeCsv:
            filters = {csv, text, dsn};
            break;
        case ListTypeOdbc:
            filters = {dsn, text, csv};
            break;
        default:
            filters = {text, csv, dsn};
            break;
    }
    filters << tr("All Files (*)");
    // The file is one to read: the dialog shows only what exists.
    const QString path =
        Gui().GetOpenFileName(this, tr("Select Database File"), filters.join(QStringLiteral(";;")));
    if (path.isEmpty())
        return;
    m_strListFile = path;
    LoadControls();
}

void CWizardListPage::OnBuildDsn() {
    CDsnBuilderDlg builder(this);
    if (Gui().ExecDialog(builder) != QDialog::Accepted)
        return;
    BuiltDsn = builder.DsnPath();
    BuiltPassword = builder.Password();
    ReadControls();
    m_strListFile = BuiltDsn;
    m_nListType = ListTypeOdbc;
    LoadControls();
}

void CWizardListPage::UpdatePreview() {
    const int type = std::max(0, Type->checkedId());
    const QString path = Path->text();
    const bool odbc = type == ListTypeOdbc;
    EncodingLabel->setVisible(!odbc);
    Encoding->setVisible(!odbc);
    BuildDsn->setVisible(odbc);
    Warning->clear();
    Summary->clear();
    Preview->clear();
    Preview->setRowCount(0);
    Preview->setColumnCount(0);
    Preview->hide();

    if (odbc && (path.isEmpty() || path != BuiltDsn)) {
        Summary->setText(
            tr("An ODBC list is named by a data source file (.dsn): choose one, "
               "or build one."));
        Summary->setWordWrap(true);
        return;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    CListSpec where;
    where.Path = path.toStdString();
    where.Type = type;
    where.Encoding = Encoding->currentData().toString().toStdString();
    if (odbc) {
        where.Password = BuiltPassword.toStdString();
        // The database the builder was just pointed at.
        where.ApproveDsn = [](const std::string&, const std::string&) { return true; };
    }
    const CListPreview preview = ReadListPreview(where, kPreviewRecords);
    if (!preview.Read) {
        Summary->setText(QString::fromStdString(preview.Error));
        Summary->setToolTip(Summary->text());
        return;
    }
    Summary->setToolTip({});
    const QString counts = RecordCount(preview.RecordCount) + QStringLiteral(", ") +
                           FieldCount(static_cast<int>(preview.FieldNames.size()));
    Summary->setText(odbc ? counts
                          : tr("Read as %1: %2").arg(EncodingTitle(preview.Encoding), counts));
    if (preview.CsvDiffers)
        Warning->setText(
            tr("Read as spreadsheet CSV this file gives %1 and %2, as comma-delimited text "
               "%3. For a spreadsheet's export choose \"Spreadsheet CSV\".")
                .arg(RecordCount(preview.CsvRecordCount), FieldCount(preview.CsvFieldCount),
                     counts));
    Preview->setColumnCount(static_cast<int>(preview.FieldNames.size()));
    Preview->show();
    QStringList headers;
    for (const std::string& name : preview.FieldNames)
        headers << QString::fromStdString(name);
    Preview->setHorizontalHeaderLabels(headers);
    Preview->setRowCount(static_cast<int>(preview.Records.size()));
    for (int row = 0; row < Preview->rowCount(); ++row) {
        const auto& values = preview.Records[static_cast<std::size_t>(row)];
        for (int column = 0; column < Preview->columnCount(); ++column)
            if (static_cast<std::size_t>(column) < values.size())
                Preview->setItem(row, column,
                                 new QTableWidgetItem(QString::fromStdString(
                                     values[static_cast<std::size_t>(column)])));
    }
}

void CWizardListPage::OnNext() {
    ReadControls();
    if (!CanOpenForReading(m_strListFile)) {
        Gui().MessageBox(this, tr("Invalid database file name."), MessageStyle::OkExclamation);
        return;
    }
    EndPage(WizardPageNext);
}
