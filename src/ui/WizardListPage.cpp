// SPDX-License-Identifier: GPL-3.0-or-later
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
      Browse(new QPushButton(tr("Browse"), this)) {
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
    // Below the fourth type, still above the buttons' frame line.
    Place(Path, kPathId, 130, 107, 107, 13);
    Path->setAccessibleName(tr("Mailing list file"));
    Path->setAccessibleDescription(tr("The file that holds the mailing list"));
    Browse->setAccessibleDescription(tr("Choose the mailing list file"));
    Place(Browse, kBrowseId, 240, 106, 35, 14);
    Browse->setAutoDefault(false);
    order.insert(order.end(), {Path, Browse});
    FinishLayout(order);

    connect(Browse, &QPushButton::clicked, this, &CWizardListPage::OnBrowse);
}

QRadioButton* CWizardListPage::TypeButton(int type) const {
    return qobject_cast<QRadioButton*>(Type->button(type));
}

QWidget* CWizardListPage::FirstField() const {
    return Type->checkedButton();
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
    // The file is one to read: the dialog shows only what exists.
    const QString path = Gui().GetOpenFileName(this, tr("Select Database File"),
                                               tr("Mailing List Files (*.txt);;All Files (*)"));
    if (path.isEmpty())
        return;
    m_strListFile = path;
    LoadControls();
}

void CWizardListPage::OnNext() {
    ReadControls();
    if (!CanOpenForReading(m_strListFile)) {
        Gui().MessageBox(this, tr("Invalid database file name."), MessageStyle::OkExclamation);
        return;
    }
    EndPage(WizardPageNext);
}
