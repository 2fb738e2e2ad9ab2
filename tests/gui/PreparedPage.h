// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

// A wizard page made and prepared as the wizard shows it; fill gives it its answers first.
template <class Page>
std::unique_ptr<QDialog> PreparedPage(const std::function<void(Page&)>& fill = {}) {
    auto page = std::make_unique<Page>(nullptr);
    if (fill)
        fill(*page);
    page->Prepare();
    return page;
}
