// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WizardEmailFieldPage.h"

#include <QLabel>
#include <QListWidget>

#include "ui/GuiServices.h"
#include "ui/MessageText.h"

CWizardEmailFieldPage::CWizardEmailFieldPage(QWidget* parent)
    : CWizardPage({131, 176, 215, false, false}, parent), m_listFields(new QListWidget(this)) {
    auto* intro = new QLabel(
        tr("Select the &field in your database which contains the email address."), this);
    intro->setWordWrap(true);
    intro->setBuddy(m_listFields);
    Place(intro, kStaticTextId, 130, 12, 146, 23);
    m_listFields->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listFields->setAccessibleName(tr("E-mail field"));
    m_listFields->setAccessibleDescription(
        tr("The fields of the mailing list; choose the one that holds the e-mail address"));
    m_listFields->setSortingEnabled(false);
    m_listFields->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Place(m_listFields, kFieldListId, 142, 49, 124, 65);
    // A list keeps the height it is given, not its size hint.
    m_listFields->setGeometry(Units.Rect(142, 49, 124, 65));
    FinishLayout({m_listFields});
}

QWidget* CWizardEmailFieldPage::FirstField() const {
    return m_listFields;
}

void CWizardEmailFieldPage::OnOpen() {
    m_listFields->clear();
    const int count = std::min<int>(m_nFieldCount, static_cast<int>(m_pFieldNames.size()));
    for (int i = 0; i < count; ++i)
        m_listFields->addItem(DecodeText(m_pFieldNames[static_cast<std::size_t>(i)]));
    m_listFields->clearSelection();
    m_listFields->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
}

void CWizardEmailFieldPage::ReadControls() {
    const QList<QListWidgetItem*> chosen = m_listFields->selectedItems();
    m_strEmailField = chosen.isEmpty() ? QString() : chosen.front()->text();
    m_nEmailField = chosen.isEmpty() ? -1 : m_listFields->row(chosen.front());
}

void CWizardEmailFieldPage::OnNext() {
    ReadControls();
    if (m_nEmailField >= 0) {
        EndPage(WizardPageNext);
        return;
    }
    // The page opens with no field chosen; Next says what it waits for.
    Gui().MessageBox(this, tr("Choose the field that holds the e-mail addresses, then press Next."),
                     MessageStyle::OkExclamation);
    m_listFields->setFocus();
}
