// SPDX-License-Identifier: GPL-3.0-or-later
// The program on light and dark desktops: its fixed colours stay readable and its check
// boxes and radio buttons show their state.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <cmath>
#include <functional>
#include <map>

#include "ShellFixture.h"
#include "app/MainFrame.h"
#include "app/ProgramLook.h"
#include "ui/ConfigureDlg.h"
#include "ui/DialogLayout.h"
#include "ui/MessageView.h"
#include "ui/ProjectView.h"
#include "ui/RecordColumns.h"
#include "ui/RecordListBox.h"
#include "ui/ViewArtwork.h"
#include "ui/ViewColours.h"
#include "ui/WizardFinishPage.h"

namespace {

// WCAG relative luminance and contrast ratio.
double Luminance(QColor colour) {
    auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double Contrast(QColor a, QColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour of the text in an area on ground: the pixel that stands out most from it (the
// inside of a stroke), dark text on a light ground or light text on a dark one.
QColor TextIn(const QImage& image, const QRect& area, QColor ground) {
    QColor strongest = ground;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (Contrast(image.pixelColor(x, y), ground) > Contrast(strongest, ground))
                strongest = image.pixelColor(x, y);
    return strongest;
}

// The colour most pixels of an area have.
QColor CommonestIn(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb commonest = 0;
    int most = -1;
    for (const auto& [rgb, count] : counts)
        if (count > most) {
            most = count;
            commonest = rgb;
        }
    return QColor::fromRgb(commonest);
}

QPalette DarkDesktop() {
    QPalette dark(QColor(53, 53, 53), QColor(42, 42, 42));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    return dark;
}

struct Desktop {
    const char* Name;
    QPalette Palette;
};

// White on black with a yellow highlight, as high-contrast themes have it; its button face
// and placeholder text are the desktop's own, so the program has to keep them readable.
QPalette HighContrastDesktop() {
    QPalette contrast(QColor(0, 0, 0), QColor(0, 0, 0));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::Light, QPalette::ToolTipText})
        contrast.setColor(role, QColor(255, 255, 255));
    contrast.setColor(QPalette::Base, QColor(0, 0, 0));
    contrast.setColor(QPalette::ToolTipBase, QColor(0, 0, 0));
    contrast.setColor(QPalette::Highlight, QColor(255, 255, 0));
    contrast.setColor(QPalette::HighlightedText, QColor(0, 0, 0));
    contrast.setColor(QPalette::PlaceholderText, QColor(64, 64, 64));
    return contrast;
}

std::vector<Desktop> Desktops() {
    return {{"light desktop", QPalette(QColor(239, 239, 239))},
            {"dark desktop", DarkDesktop()},
            {"high-contrast desktop", HighContrastDesktop()}};
}

// The desktop's palette while a test runs, and the look of the tests afterwards.
class ThemeTest : public CShellTest {
protected:
    void TearDown() override {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(Saved);
    }
    void UseDesktop(const Desktop& desktop) {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(desktop.Palette);
    }
    const QPalette Saved = QApplication::palette();
};

// Grabs button after setState put it into one state.
QImage GrabState(QAbstractButton& button, const std::function<void(bool)>& setState, bool on) {
    setState(on);
    EXPECT_EQ(button.isChecked(), on);
    return button.grab().toImage();
}

QRect IndicatorOf(QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    const bool radio = qobject_cast<QRadioButton*>(&button) != nullptr;
    return button.style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, &button);
}

void ExpectStateVisible(QAbstractButton& button, const std::function<void(bool)>& setState) {
    const QImage off = GrabState(button, setState, false);
    const QImage on = GrabState(button, setState, true);
    const QRect indicator = IndicatorOf(button);
    ASSERT_FALSE(indicator.isEmpty());
    // The mark: the pixels that differ between the states, against the indicator's inside.
    const QColor inside = CommonestIn(off, indicator.adjusted(2, 2, -2, -2));
    double strongest = 1.0;
    for (int y = indicator.top(); y <= indicator.bottom(); ++y)
        for (int x = indicator.left(); x <= indicator.right(); ++x)
            if (on.pixel(x, y) != off.pixel(x, y))
                strongest = std::max(strongest, Contrast(on.pixelColor(x, y), inside));
    // Graphics that show a state need 3:1 against what surrounds them.
    EXPECT_GE(strongest, 3.0) << "checked and unchecked look alike";
}

}  // namespace

TEST_F(ThemeTest, RecordRowsStayReadableAndApartOnEveryDesktop) {
    for (const Desktop& desktop : Desktops()) {
        SCOPED_TRACE(desktop.Name);
        UseDesktop(desktop);
        // Record 0 selected, record 1 not.
        WriteSettings({{"CurrentProjectFile", WriteProject("news", FourRecords(), 1)}});
        CMainFrame* frame = StartApp();
        ASSERT_NE(frame, nullptr);
        frame->resize(700, 500);
        CRecordListBox* list = frame->ProjectPane()->RecordList();
        const QImage rows = list->viewport()->grab().toImage();
        auto text = [&](int row) {
            return QRect(kRecordFirstColumnLeft, list->ItemRect(row).top() + 1,
                         3 * list->ColumnWidth(), CRecordListBox::kItemHeight - 3);
        };
        const QColor background = CommonestIn(rows, text(1));
        const QColor selected = TextIn(rows, text(0), background);
        const QColor unselected = TextIn(rows, text(1), background);

        EXPECT_GE(Contrast(unselected, background), 4.5) << "unselected rows";
        EXPECT_GE(Contrast(selected, background), 7.0) << "selected rows";
        EXPECT_GE(Contrast(selected, unselected), 3.0) << "selected and unselected rows alike";
        // Not by colour alone: the selected record's check box holds a mark that stands out.
        auto check = [&](int row) {
            return QRect(kRecordCheckLeft, list->ItemRect(row).top() + 2, kRecordCheckSize,
                         kRecordCheckSize);
        };
        double mark = 1.0;
        for (int y = 0; y < kRecordCheckSize; ++y)
            for (int x = 0; x < kRecordCheckSize; ++x) {
                const QPoint on = check(0).topLeft() + QPoint(x, y);
                if (rows.pixel(on) != rows.pixel(check(1).topLeft() + QPoint(x, y)))
                    mark = std::max(mark, Contrast(rows.pixelColor(on), background));
            }
        EXPECT_GE(mark, 3.0) << "selected and unselected check boxes alike";
        // The status icons stand on the rows' own ground, not on white squares.
        EXPECT_EQ(CommonestIn(rows, QRect(0, list->ItemRect(1).top() + 2, kStatusIconSize,
                                          kStatusIconSize)),
                  background);
        // The heading strip's names on its grey.
        const QImage view = frame->ProjectPane()->grab().toImage();
        const QRect heading(CProjectView::kFirstColumnLeft, 1, 60, 13);
        const QColor face = CommonestIn(view, heading);
        EXPECT_GE(Contrast(TextIn(view, heading, face), face), 7.0);
        App.reset();
    }
}

TEST_F(ThemeTest, TheProgramTakesTheDesktopsColoursAndKeepsEveryTextReadable) {
    for (const Desktop& desktop : Desktops()) {
        SCOPED_TRACE(desktop.Name);
        UseDesktop(desktop);
        // The desktop's palette: its own roles, the platform's where it sets none.
        const QPalette set = QApplication::palette();
        WriteSettings({{"CurrentProjectFile", WriteProject("news", FourRecords(), 1)}});
        CMainFrame* frame = StartApp();
        ASSERT_NE(frame, nullptr);
        frame->resize(700, 500);
        const QPalette look = QApplication::palette();
        // The faces, fields and highlight are the desktop's, not one fixed light grey.
        for (QPalette::ColorRole role :
             {QPalette::Button, QPalette::Window, QPalette::Base, QPalette::Highlight})
            EXPECT_EQ(look.color(role), set.color(QPalette::Active, role)) << "role " << role;
        const struct {
            const char* Name;
            QPalette::ColorRole Text, Ground;
        } pairs[] = {
            {"window text", QPalette::WindowText, QPalette::Window},
            {"field text", QPalette::Text, QPalette::Base},
            {"button text", QPalette::ButtonText, QPalette::Button},
            {"highlighted text", QPalette::HighlightedText, QPalette::Highlight},
            {"placeholder text", QPalette::PlaceholderText, QPalette::Base},
            {"tooltip text", QPalette::ToolTipText, QPalette::ToolTipBase},
        };
        for (const auto& pair : pairs)
            EXPECT_GE(Contrast(look.color(pair.Text), look.color(pair.Ground)), 4.5) << pair.Name;
        EXPECT_GE(Contrast(WarningText(look), look.color(QPalette::Window)), 4.5) << "warnings";

        // As painted: the rows' ground is the desktop's field colour, the heading strip is
        // its button face, and the labels over the message strip read on it.
        CRecordListBox* list = frame->ProjectPane()->RecordList();
        const QImage rows = list->viewport()->grab().toImage();
        const QRect row(kRecordFirstColumnLeft, list->ItemRect(1).top() + 1,
                        3 * list->ColumnWidth(), CRecordListBox::kItemHeight - 3);
        EXPECT_EQ(CommonestIn(rows, row), set.color(QPalette::Active, QPalette::Base));
        const QImage view = frame->ProjectPane()->grab().toImage();
        const QRect heading(CProjectView::kFirstColumnLeft, 1, 60, 13);
        EXPECT_EQ(CommonestIn(view, heading), set.color(QPalette::Active, QPalette::Button));
        const auto labels = frame->MessagePane()->findChildren<QLabel*>();
        ASSERT_FALSE(labels.isEmpty());
        for (QLabel* label : labels)
            EXPECT_GE(Contrast(label->palette().color(label->foregroundRole()),
                               set.color(QPalette::Active, QPalette::Button)),
                      4.5)
                << "label " << label->text().toStdString();
        App.reset();
    }
}

TEST_F(ThemeTest, CheckMarksAndRadioStatesShowOnEveryDesktop) {
    for (const Desktop& desktop : Desktops()) {
        SCOPED_TRACE(desktop.Name);
        UseDesktop(desktop);
        ApplyProgramLook(*qApp);
        CConfigureDlg configure{CSettings()};
        configure.show();
        CWizardFinishPage finish(nullptr);
        finish.show();
        QApplication::processEvents();
        auto* logging = FindControlAs<QCheckBox>(&configure, CConfigureDlg::IdLogging);
        ASSERT_NE(logging, nullptr);
        {
            SCOPED_TRACE("Logging check box");
            ExpectStateVisible(*logging, [&](bool on) { logging->setChecked(on); });
        }
        {
            SCOPED_TRACE("Yes radio button");
            // A radio button goes off when another of its group goes on.
            ExpectStateVisible(*finish.YesButton(), [&](bool on) {
                (on ? finish.YesButton() : finish.NoButton())->setChecked(true);
            });
        }
    }
}
