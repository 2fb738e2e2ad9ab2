// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

class CCommandTarget;

// Walks the command chain: the active pane's view, the document, the frame, the application.
// The first link with a handler runs the command; a command no link handles is disabled.
class CCommandRouter {
public:
    enum Link { ActiveView, Document, Frame, Application, LinkCount };

    void SetLink(Link link, const CCommandTarget* target) { Chain[link] = target; }
    const CCommandTarget* GetLink(Link link) const { return Chain[link]; }

    const CCommandTarget* FindHandler(int id) const;
    // False when nobody handles id.
    bool Route(int id) const;
    bool IsEnabled(int id) const;

private:
    std::array<const CCommandTarget*, LinkCount> Chain{};
};
