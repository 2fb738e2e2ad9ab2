// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/CoreTextIds.h"

// A text the core shows the person: which one, and what goes in its places. The core never
// words a text itself; the command line words it in English (EnglishText), the windows
// translate it. A Plain text came from outside (a server's reply, an errno string, a path)
// and is shown as it is.
class CCoreText {
public:
    CCoreText() = default;
    // Numbers and strings given as arguments are shown as they are.
    template <typename... Values>
    explicit CCoreText(TextId id, Values&&... values) : Id(id) {
        (Args.push_back(Argument(std::forward<Values>(values))), ...);
    }

    // Shown as it is, in every language.
    static CCoreText Plain(std::string text) {
        CCoreText made;
        made.Text = std::move(text);
        return made;
    }

    TextId Id = TextId::Plain;
    // What a Plain text says.
    std::string Text;
    // What goes in the places %1, %2, ... of the text's wording, each a text of its own.
    const std::vector<CCoreText>& Arguments() const { return Args; }

    // No text at all: a Plain one that says nothing.
    bool Empty() const { return Id == TextId::Plain && Text.empty(); }
    bool operator==(const CCoreText&) const = default;

private:
    static CCoreText Argument(CCoreText text) { return text; }
    static CCoreText Argument(std::string text) { return Plain(std::move(text)); }
    static CCoreText Argument(const char* text) { return Plain(text); }
    template <typename Number>
    requires std::is_arithmetic_v<Number>
    static CCoreText Argument(Number number) { return Plain(std::to_string(number)); }

    std::vector<CCoreText> Args;
};

// The text's English wording, its places filled (each argument worded as well).
std::string EnglishText(const CCoreText& text);

// The English wording of one text, with %1, %2, ... for its places.
const char* EnglishWording(TextId id);

// wording with each %1 ... %9 replaced by its argument, all in one pass, so an argument that
// holds "%2" is not filled in again. A place without an argument stays as written.
std::string FillPlaces(std::string_view wording, const std::vector<std::string>& arguments);

// Writes the English text, for logs and test reports.
std::ostream& operator<<(std::ostream& out, const CCoreText& text);
