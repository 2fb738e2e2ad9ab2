// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;
class QWidget;

// Windows of the views filled with sample answers, for rendering pictures of them.
// The caller owns the returned window. page is 1 to 4; any other page gives nullptr.
QWidget* MakeWizardPageForPreview(int page);
QWidget* MakeListQueryDlgForPreview();
// The list page on listFile, with type picked as the user picks it (its preview read).
QWidget* MakeWizardListPageForPreview(const QString& listFile, int type);
// The data source builder with driver chosen (when registered): for a file driver, database
// with its tables listed and the first chosen; for a server driver, sample answers.
QWidget* MakeDsnBuilderForPreview(const QString& driver, const QString& database);
