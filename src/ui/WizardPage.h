// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <vector>

#include "ui/DialogLayout.h"

class QFrame;
class QPushButton;

// What ends a wizard page: Next or Finish, Back, or Cancel (also Esc and Close).
enum WizardPageResult : int {
    WizardPageNext = 1000,
    WizardPageBack = 3,
    WizardPageCancel = 2,
};

// The frame every wizard page shares: caption, picture on the left, a line and the
// Help (hidden), Cancel, "< Back" and Next/Finish buttons along the bottom. A page keeps
// its answers in members between showings; Prepare fills the controls from them.
class CWizardPage : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpId = 57669;
    static constexpr int kStaticTextId = 1011;

    // Fills the controls from the members and runs the page's opening step. Called before
    // every showing.
    void Prepare();
    // Copies the controls into the members.
    virtual void ReadControls() = 0;
    // True when the page ended itself through one of its buttons since the last Prepare.
    bool EndedByButton() const { return EndedItself; }

    QPushButton* NextButton() const { return Next; }
    QPushButton* BackButton() const { return Back; }
    QPushButton* CancelButton() const { return Cancel; }

public slots:
    void reject() override;

protected:
    struct CFrameLayout {
        int PictureId;
        int CancelX;
        int BackX;
        bool FirstPage;
        bool LastPage;
        // Dialog units the page is taller than the others, its buttons that much lower.
        int ExtraHeight = 0;
    };
    CWizardPage(const CFrameLayout& frame, QWidget* parent);

    virtual void LoadControls() = 0;
    virtual void OnOpen() {}
    // Next or Finish: by default reads the controls and ends the page.
    virtual void OnNext();
    void EndPage(int code);
    // Places one of the page's own controls by dialog units.
    void Place(QWidget* control, int id, int x, int y, int width, int height);
    // Sizes the dialog once every control is placed. Tab takes the page's controls in the
    // order given, then Cancel, "< Back" and Next as they stand along the bottom.
    void FinishLayout(const std::vector<QWidget*>& pageControls);
    // Where the focus starts when the page opens; nullptr: the Next button.
    virtual QWidget* FirstField() const { return nullptr; }

    const CDialogUnits Units;

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowFocusCue();
    int PictureId;
    int PageHeight;  // dialog units
    QFrame* Line;
    QPushButton* Help;
    QPushButton* Cancel;
    QPushButton* Back;
    QPushButton* Next;
    bool EndedItself = false;
};
