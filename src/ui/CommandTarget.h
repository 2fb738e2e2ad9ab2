// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>

// One link of the command chain (active view, document, frame, application). Each keeps a
// table from command id to its handler and, optionally, an update handler that decides
// whether the command is enabled. The router asks each link in turn; the first with a
// handler runs it, and a command nobody handles is disabled.
class CCommandTarget {
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<bool()>;  // true: enabled

    virtual ~CCommandTarget() = default;

    bool HasHandler(int id) const { return Table.count(id) != 0; }
    // Runs the handler; false when this target has none.
    bool RunCommand(int id) const {
        auto it = Table.find(id);
        if (it == Table.end()) return false;
        it->second.OnCommand();
        return true;
    }
    // Enabled state for a command this target handles.
    bool IsEnabled(int id) const {
        auto it = Table.find(id);
        if (it == Table.end()) return false;
        return !it->second.OnUpdate || it->second.OnUpdate();
    }

protected:
    void AddCommand(int id, Handler handler, UpdateHandler update = {}) {
        Table[id] = Entry{std::move(handler), std::move(update)};
    }

private:
    struct Entry {
        Handler OnCommand;
        UpdateHandler OnUpdate;
    };
    std::map<int, Entry> Table;
};
