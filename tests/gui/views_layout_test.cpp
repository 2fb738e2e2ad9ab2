// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog layouts hold in every language: a longer text widens its control, and no control
// then lies over another or out of its group box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/Translations.h"
#include "ui/AboutDlg.h"
#include "ui/ConfigureDlg.h"
#include "ui/ListQueryDlg.h"
#include "ui/ViewPreviews.h"

namespace {

// The visible controls of a dialog, without the frames they stand in.
std::vector<QWidget*> Controls(QWidget& dialog) {
    std::vector<QWidget*> controls;
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const bool frame = qobject_cast<QGroupBox*>(child) ||
                           QString(child->metaObject()->className()) == "QFrame";
        if (child->isVisible() && !child->isWindow() && !frame)
            controls.push_back(child);
    }
    return controls;
}

QString Describe(QWidget* control) {
    return QString("%1 \"%2\"")
        .arg(control->metaObject()->className(), control->property("text").toString());
}

}  // namespace

TEST(LayoutTest, NoControlLiesOverAnotherInAnyLanguage) {
    struct Dialog {
        const char* Name;
        std::function<std::unique_ptr<QWidget>()> Make;
    };
    const Dialog dialogs[] = {
        {"Configure", [] { return std::make_unique<CConfigureDlg>(CSettings()); }},
        {"List Query", [] { return std::unique_ptr<QWidget>(MakeListQueryDlgForPreview()); }},
        {"About", [] { return std::make_unique<CAboutDlg>(QIcon()); }},
        {"wizard page 1", [] { return std::unique_ptr<QWidget>(MakeWizardPageForPreview(1)); }},
        {"wizard page 2", [] { return std::unique_ptr<QWidget>(MakeWizardPageForPreview(2)); }},
        {"wizard page 3", [] { return std::unique_ptr<QWidget>(MakeWizardPageForPreview(3)); }},
        {"wizard page 4", [] { return std::unique_ptr<QWidget>(MakeWizardPageForPreview(4)); }},
    };
    for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::German)}) {
        InstallTranslations(*qApp, locale);
        for (const Dialog& d : dialogs) {
            SCOPED_TRACE(d.Name + (" in " + locale.name()).toStdString());
            const std::unique_ptr<QWidget> dialog = d.Make();
            dialog->show();
            QApplication::processEvents();
            const std::vector<QWidget*> controls = Controls(*dialog);
            EXPECT_GT(controls.size(), 1u);
            const QList<QGroupBox*> groups =
                dialog->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
            for (std::size_t i = 0; i < controls.size(); ++i) {
                EXPECT_TRUE(dialog->rect().contains(controls[i]->geometry()))
                    << Describe(controls[i]).toStdString() << " sticks out";
                // A control that starts in a group box ends in it: it does not cross the frame.
                for (const QGroupBox* group : groups) {
                    if (group->isVisible() &&
                        group->geometry().contains(controls[i]->geometry().topLeft())) {
                        EXPECT_TRUE(group->geometry().contains(controls[i]->geometry()))
                            << Describe(controls[i]).toStdString() << " sticks out of "
                            << group->title().toStdString();
                    }
                }
                for (std::size_t j = i + 1; j < controls.size(); ++j)
                    EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                        << Describe(controls[i]).toStdString() << " lies over "
                        << Describe(controls[j]).toStdString();
            }
        }
    }
    InstallTranslations(*qApp, QLocale(QLocale::English));
}

TEST(LayoutTest, ConfigureLinesUpItsLabelsInOneColumnPerGroup) {
    for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::German)}) {
        InstallTranslations(*qApp, locale);
        SCOPED_TRACE(locale.name().toStdString());
        CConfigureDlg dialog{CSettings()};
        dialog.show();
        QApplication::processEvents();
        for (const QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
            SCOPED_TRACE(group->title().toStdString());
            std::vector<const QLabel*> labels;
            for (const QLabel* label : dialog.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                if (label->buddy() && group->geometry().contains(label->geometry()))
                    labels.push_back(label);
            for (const QLabel* label : labels) {
                SCOPED_TRACE(label->text().toStdString());
                // One column: the same left and right edges, so the fields start together.
                EXPECT_EQ(label->x(), labels.front()->x());
                EXPECT_EQ(label->width(), labels.front()->width());
                // Each label on the line of its field.
                const QRect field = label->buddy()->geometry();
                EXPECT_LE(std::abs(label->geometry().center().y() - field.center().y()), 1);
                EXPECT_LT(label->geometry().right(), field.left());
            }
        }
    }
    InstallTranslations(*qApp, QLocale(QLocale::English));
}
