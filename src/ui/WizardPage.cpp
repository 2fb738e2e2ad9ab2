// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WizardPage.h"

#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <utility>

#include "ui/ViewArtwork.h"

namespace {
constexpr int kButtonTop = 132;
constexpr int kButtonWidth = 35;
constexpr int kButtonHeight = 14;
constexpr int kPageWidth = 290;
constexpr int kPageHeight = 150;
}  // namespace

CWizardPage::CWizardPage(const CFrameLayout& frame, QWidget* parent)
    : QDialog(parent),
      Units(DialogFont()),
      PictureId(frame.PictureId),
      PageHeight(kPageHeight + frame.ExtraHeight),
      Line(new QFrame(this)),
      Help(new QPushButton(tr("Help"), this)),
      Cancel(new QPushButton(tr("Cancel"), this)),
      Back(new QPushButton(tr("< Back"), this)),
      Next(new QPushButton(frame.LastPage ? tr("Finish") : tr("Next >"), this)) {
    setWindowTitle(tr("Tavrolin Project Wizard"));
    setFont(DialogFont());
    setModal(true);

    Line->setFrameStyle(QFrame::Box | QFrame::Plain);
    Line->setLineWidth(1);
    Line->setGeometry(Units.X(0), Units.Y(127 + frame.ExtraHeight), 1,
                      1);  // spans the page once sized

    const int buttonTop = kButtonTop + frame.ExtraHeight;
    Place(Help, kHelpId, 138, buttonTop, kButtonWidth, kButtonHeight);
    Place(Cancel, WizardPageCancel, frame.CancelX, buttonTop, kButtonWidth, kButtonHeight);
    Place(Back, WizardPageBack, frame.BackX, buttonTop, kButtonWidth, kButtonHeight);
    Place(Next, WizardPageNext, 250, buttonTop, kButtonWidth, kButtonHeight);
    // A button widened for a longer text (another language) pushes the ones right of it
    // along, keeping the gaps the layout has between them.
    for (auto [left, right] : {std::pair{Cancel, Back}, std::pair{Back, Next}}) {
        const int gap =
            std::max(0, Units.X(right == Back ? frame.BackX - frame.CancelX - kButtonWidth
                                              : 250 - frame.BackX - kButtonWidth));
        const int overlap = left->geometry().right() + 1 + gap - right->x();
        if (overlap > 0) {
            right->move(right->x() + overlap, right->y());
            if (right == Back)
                Next->move(Next->x() + overlap, Next->y());
        }
    }
    // No Help command exists, so the button is never offered.
    Help->setEnabled(false);
    Help->hide();
    Back->setEnabled(!frame.FirstPage);
    Next->setDefault(true);
    Cancel->setAutoDefault(false);
    Back->setAutoDefault(false);

    connect(Cancel, &QPushButton::clicked, this, [this] { EndPage(WizardPageCancel); });
    connect(Back, &QPushButton::clicked, this, [this] {
        ReadControls();
        EndPage(WizardPageBack);
    });
    connect(Next, &QPushButton::clicked, this, [this] { OnNext(); });
}

void CWizardPage::Prepare() {
    EndedItself = false;
    setResult(0);
    LoadControls();
    OnOpen();
    QWidget* first = FirstField();
    (first && first->isVisibleTo(this) ? first : Next)->setFocus();
}

void CWizardPage::reject() {
    EndPage(WizardPageCancel);
}

void CWizardPage::OnNext() {
    ReadControls();
    EndPage(WizardPageNext);
}

void CWizardPage::EndPage(int code) {
    EndedItself = true;
    done(code);
}

void CWizardPage::Place(QWidget* control, int id, int x, int y, int width, int height) {
    if (id != 0)
        SetControlId(control, id);
    PlaceControl(control, Units.Rect(x, y, width, height));
}

void CWizardPage::FinishLayout(const std::vector<QWidget*>& pageControls) {
    std::vector<QWidget*> order = pageControls;
    order.insert(order.end(), {Cancel, Back, Next});
    SetTabOrder(order);
    FitDialogToControls(this, QSize(Units.X(kPageWidth), Units.Y(PageHeight)));
    // The line spans the whole page, also when the page grew.
    Line->setGeometry(0, Line->y(), width(), 1);
}

void CWizardPage::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(20, 10, kWizardPictureWidth, kWizardPictureHeight, WizardPicture(PictureId));
}
