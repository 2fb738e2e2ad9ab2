#include "ui/WizardListPage.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/GuiServices.h"
#include "ui/WizardFileCheck.h"

CWizardListPage::CWizardListPage(QWidget* parent)
    : CWizardPage({129, 175, 215, false, false}, parent),
      Type(new QButtonGroup(this)),
      Path(new QLineEdit(this)),
      Browse(new QPushButton(QStringLiteral("Browse"), this)) {
    auto* intro = new QLabel(
        QStringLiteral("Select a database type and file that contains your mailing list."), this);
    intro->setWordWrap(true);
    Place(intro, kStaticTextId, 130, 15, 146, 22);

    struct TypeButtonLayout {
        const char* Text;
        int Id, Y, Width;
    };
    static const TypeButtonLayout kTypes[] = {
        {"Tab Delimitted Text", kTabId, 51, 94},
        {"Comma Delimitted Text", kCommaId, 64, 94},
        {"ODBC Compliant Database", kOdbcId, 77, 115},
        {"Spreadsheet CSV (comma or semicolon)", kCsvId, 90, 146},
    };
    int value = 0;
    for (const TypeButtonLayout& type : kTypes) {
        auto* button = new QRadioButton(QString::fromLatin1(type.Text), this);
        Place(button, type.Id, 130, type.Y, type.Width, 10);
        Type->addButton(button, value++);
    }
    // Below the fourth type, still above the buttons' frame line.
    Place(Path, kPathId, 130, 107, 107, 13);
    Place(Browse, kBrowseId, 240, 106, 35, 14);
    Browse->setAutoDefault(false);
    FinishLayout();

    connect(Browse, &QPushButton::clicked, this, &CWizardListPage::OnBrowse);
}

QRadioButton* CWizardListPage::TypeButton(int type) const {
    return qobject_cast<QRadioButton*>(Type->button(type));
}

void CWizardListPage::LoadControls() {
    if (QAbstractButton* button = Type->button(m_nListType))
        button->setChecked(true);
    Path->setText(m_strListFile);
}

void CWizardListPage::ReadControls() {
    m_nListType = std::max(0, Type->checkedId());
    m_strListFile = Path->text();
}

void CWizardListPage::OnBrowse() {
    ReadControls();
    const QString path = Gui().GetSaveFileName(
        this, QStringLiteral("Select Database File"),
        QStringLiteral("Mailing List Files (*.txt);;All Files (*)"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    m_strListFile = path;
    LoadControls();
}

void CWizardListPage::OnNext() {
    ReadControls();
    if (!CanOpenForReading(m_strListFile)) {
        Gui().MessageBox(this, QStringLiteral("Invalid database file name."),
                         MessageStyle::OkExclamation);
        return;
    }
    EndPage(WizardPageNext);
}
