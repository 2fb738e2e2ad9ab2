// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <glib-object.h>

#include <memory>

// Initialises GMime the first time it is called, from any thread.
void EnsureMimeLibrary();

struct CGObjectUnref {
    void operator()(void* object) const {
        if (object)
            g_object_unref(object);
    }
};
// Owns one reference to a GObject (GMime messages, parts, streams, addresses).
template <class T>
using GObjectPtr = std::unique_ptr<T, CGObjectUnref>;

struct CGFree {
    void operator()(void* memory) const { g_free(memory); }
};
// Owns a text GLib or GMime allocated for the caller.
using GCharPtr = std::unique_ptr<char, CGFree>;
