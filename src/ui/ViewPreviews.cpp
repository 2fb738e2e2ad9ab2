// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ViewPreviews.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <string>
#include <vector>

#include "ui/DsnBuilderDlg.h"
#include "ui/ListQueryDlg.h"
#include "ui/WizardEmailFieldPage.h"
#include "ui/WizardFinishPage.h"
#include "ui/WizardListPage.h"
#include "ui/WizardMessagePage.h"

namespace {

const std::vector<std::string>& SampleFields() {
    static const std::vector<std::string> kFields = {"First", "Last", "Company", "Email", "City"};
    return kFields;
}

}  // namespace

QWidget* MakeWizardPageForPreview(int page) {
    CWizardPage* shown = nullptr;
    switch (page) {
        case 1: {
            auto* message = new CWizardMessagePage();
            message->m_nMessageChoice = 1;
            message->m_strMessageFile = QStringLiteral("/home/user/letters/spring.txt");
            shown = message;
            break;
        }
        case 2: {
            auto* list = new CWizardListPage();
            list->m_strListFile = QStringLiteral("/home/user/lists/customers.txt");
            shown = list;
            break;
        }
        case 3: {
            auto* field = new CWizardEmailFieldPage();
            field->m_pFieldNames = SampleFields();
            field->m_nFieldCount = static_cast<int>(SampleFields().size());
            shown = field;
            break;
        }
        case 4:
            shown = new CWizardFinishPage();
            break;
        default:
            return nullptr;
    }
    shown->Prepare();
    return shown;
}

QWidget* MakeListQueryDlgForPreview() {
    return new CListQueryDlg(SampleFields());
}

QWidget* MakeWizardListPageForPreview(const QString& listFile, int type) {
    auto* page = new CWizardListPage();
    page->Prepare();
    page->TypeButton(type)->click();
    page->PathEdit()->setText(listFile);
    return page;
}

QWidget* MakeDsnBuilderForPreview(const QString& driver, const QString& database) {
    auto* builder = new CDsnBuilderDlg();
    builder->DriverBox()->setCurrentIndex(std::max(0, builder->DriverBox()->findText(driver)));
    if (builder->FileEdit()->isVisibleTo(builder)) {
        builder->FileEdit()->setText(database);
        builder->ListTablesButton()->click();
    } else {
        builder->ServerEdit()->setText(QStringLiteral("db.example.com"));
        builder->PortEdit()->setText(QStringLiteral("5432"));
        builder->DatabaseEdit()->setText(QStringLiteral("crm"));
        builder->UserEdit()->setText(QStringLiteral("anna"));
    }
    builder->resize(builder->sizeHint().expandedTo(QSize(420, 0)));
    return builder;
}
