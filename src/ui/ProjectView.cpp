#include "ui/ProjectView.h"

#include <QPainter>
#include <QResizeEvent>

#include "project/TavrolinDoc.h"
#include "ui/AppFonts.h"
#include "ui/MessageText.h"
#include "ui/RecordListBox.h"
#include "ui/ViewColours.h"

CProjectView::CProjectView(CTavrolinDoc* doc, QWidget* parent)
    : QWidget(parent), Doc(doc), List(new CRecordListBox(doc, this)) {
    List->setObjectName(QStringLiteral("RecordList"));
    List->setGeometry(0, kHeadingHeight, width(), std::max(0, height() - kHeadingHeight));
    setFocusProxy(List);
    connect(List, &CRecordListBox::SelectionChanged, this, &CProjectView::ToggleCurrentRecord);
    if (Doc)
        Doc->AddView(this);
}

CProjectView::~CProjectView() {
    if (Doc)
        Doc->RemoveView(this);
}

void CProjectView::RefillList() {
    if (!Doc)
        return;
    if (Doc->GetRecordCount() <= 0)
        List->ResetContent(0);
    if (Doc->GetFieldCount() > 0)
        List->ResetContent(std::max(0, Doc->GetRecordCount()));
}

void CProjectView::RedrawList() {
    List->RedrawAll();
}

void CProjectView::ShowRecord(int index) {
    List->SetCurrentItem(index);
}

int CProjectView::ColumnWidth() const {
    const int fields = Doc ? Doc->GetFieldCount() : 0;
    return fields > 0 ? width() / fields : 0;
}

void CProjectView::ToggleCurrentRecord() {
    const int item = List->CurrentItem();
    if (!Doc || item < 0)
        return;
    Doc->ToggleSelected(item);
    List->RedrawItem(item);
    Doc->SetModifiedFlag(true);
}

void CProjectView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, List->width() + 25, kHeadingHeight), kLightGrey);
    painter.setFont(AppFonts().LabelFont);

    const int fields = Doc ? Doc->GetFieldCount() : 0;
    const int width = ColumnWidth();
    // Edges are exclusive: a column covers [left, right) and rows [0, kHeadingHeight).
    int left = kFirstColumnLeft;
    int right = kFirstColumnLeft + width;
    const int top = 0;
    const int bottom = kHeadingHeight;
    for (int i = 0; i < fields; ++i) {
        painter.setPen(Qt::black);
        painter.drawText(QRect(left, top, std::max(0, right - left), bottom - top),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         DecodeText(Doc->GetFieldName(i)));
        // A raised button: white top and left edges, dark grey right and bottom edges.
        painter.setPen(kWhite);
        painter.drawLine(left - 1, top, left - 1, bottom - 2);
        painter.drawLine(left - 1, top, right - 2, top);
        painter.setPen(kDarkGrey);
        painter.drawLine(right - 2, top, right - 2, bottom - 2);
        painter.drawLine(right - 2, bottom - 1, left, bottom - 1);
        left = right;
        right += width;
    }
}

void CProjectView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    List->setGeometry(0, kHeadingHeight, width(), std::max(0, height() - kHeadingHeight));
    update();
}
