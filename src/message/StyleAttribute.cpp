// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/StyleAttribute.h"

#include <string_view>

namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsCssBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

enum class State { Plain, String, UrlStart, Url, UrlString, UrlEnd };

class CStyleScanner {
public:
    explicit CStyleScanner(const std::vector<std::string>& texts) : Texts(texts) {
        Scan.Placeholders.resize(texts.empty() ? 0 : texts.size() - 1);
    }

    CStyleScan Run() {
        for (const std::string& text : Texts) {
            // Comments and escapes hide what the CSS reader sees from a reading this short.
            if (text.find('\\') != std::string::npos || text.find("/*") != std::string::npos) {
                for (CCssPlaceholder& placeholder : Scan.Placeholders)
                    placeholder = {CssPlace::Refused, -1, CCoreText(TextId::CssCommentOrEscape)};
                return std::move(Scan);
            }
        }
        for (std::size_t i = 0; i < Texts.size(); ++i) {
            for (char c : Texts[i])
                Character(c);
            if (i + 1 < Texts.size())
                Placeholder(i);
        }
        return std::move(Scan);
    }

private:
    void Character(char c) {
        switch (At) {
            case State::Plain:
                if (IsNameCharacter(c)) {
                    Name += AsciiLower(c);
                    return;
                }
                if (c == '(') {
                    if (Name == "url") {
                        At = State::UrlStart;
                    } else {
                        Depth++;
                        if (Name == "expression" && ScriptDepth == 0)
                            ScriptDepth = Depth;
                    }
                } else if (c == ')') {
                    if (Depth > 0 && ScriptDepth == Depth)
                        ScriptDepth = 0;
                    Depth -= Depth > 0 ? 1 : 0;
                } else if (c == ':' && Depth == 0) {
                    Property = Name.empty() ? LastName : Name;
                } else if (c == ';' && Depth == 0) {
                    Property.clear();
                } else if (c == '"' || c == '\'') {
                    Quote = c;
                    At = State::String;
                }
                EndName();
                return;
            case State::String:
                if (c == Quote || c == '\n' || c == '\r' || c == '\f')
                    At = State::Plain;
                return;
            case State::UrlStart:
                if (IsCssBlank(c))
                    return;
                if (c == '"' || c == '\'') {
                    Quote = c;
                    OpenUrl(State::UrlString);
                    return;
                }
                OpenUrl(State::Url);
                Character(c);
                return;
            case State::Url:
                if (c == ')') {
                    At = State::Plain;
                    EndName();
                } else if (IsCssBlank(c)) {
                    At = State::UrlEnd;
                } else {
                    CurrentUrl().Texts.back() += c;
                }
                return;
            case State::UrlString:
                if (c == Quote || c == '\n' || c == '\r' || c == '\f')
                    At = State::UrlEnd;
                else
                    CurrentUrl().Texts.back() += c;
                return;
            case State::UrlEnd:
                if (c == ')') {
                    At = State::Plain;
                    EndName();
                }
                return;
        }
    }

    void Placeholder(std::size_t index) {
        CCssPlaceholder& placeholder = Scan.Placeholders[index];
        // No name goes on across a placeholder: a refused one stays as typed, "]]" ending the
        // name, and a value is never let next to a '('.
        if (At == State::Plain)
            EndName();
        if (ScriptDepth > 0 || Property == "behavior" || Property == "-moz-binding") {
            placeholder = {CssPlace::Refused, -1, CCoreText(TextId::CssRunsScript)};
            return;
        }
        switch (At) {
            case State::Plain:
                // A value next to a name that a '(' follows would make a function of it,
                // url( or expression( among them.
                if (OpensFunction(index)) {
                    placeholder = {CssPlace::Refused, -1, CCoreText(TextId::CssInFunctionName)};
                    return;
                }
                placeholder.Place = CssPlace::Word;
                return;
            case State::String:
            case State::UrlEnd:
                placeholder.Place = CssPlace::Word;
                return;
            case State::UrlStart:
                OpenUrl(State::Url);
                [[fallthrough]];
            case State::Url:
            case State::UrlString: {
                CCssUrl& url = CurrentUrl();
                url.Placeholders.push_back(index);
                url.Texts.emplace_back();
                placeholder.Place = CssPlace::Url;
                placeholder.Url = static_cast<int>(Scan.Urls.size() - 1);
                return;
            }
        }
    }

    // True when name characters, and values, run from the placeholder at index to a '('.
    bool OpensFunction(std::size_t index) const {
        for (std::size_t i = index + 1; i < Texts.size(); ++i) {
            for (char c : Texts[i]) {
                if (c == '(')
                    return true;
                if (!IsNameCharacter(c))
                    return false;
            }
        }
        return false;
    }

    void OpenUrl(State state) {
        At = state;
        Scan.Urls.emplace_back();
    }
    CCssUrl& CurrentUrl() { return Scan.Urls.back(); }
    void EndName() {
        if (!Name.empty())
            LastName = std::move(Name);
        Name.clear();
    }

    const std::vector<std::string>& Texts;
    CStyleScan Scan;
    State At = State::Plain;
    char Quote = 0;
    std::string Name;      // the name being read, lower case
    std::string LastName;  // the name read last
    std::string Property;  // the declaration's property, once its ':' is read
    int Depth = 0;         // parentheses open
    int ScriptDepth = 0;   // the depth of an expression( being read, 0 outside one
};

}  // namespace

CStyleScan ScanStyleAttribute(const std::vector<std::string>& texts) {
    return CStyleScanner(texts).Run();
}

bool CssValueFits(CssPlace place, const std::string& value) {
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        bool fits = false;
        switch (place) {
            case CssPlace::Word:
                fits = byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9') ||
                       std::string_view(" #.,%+-_").find(c) != std::string_view::npos;
                break;
            case CssPlace::Url:
                fits = byte > 0x20 && byte != 0x7f &&
                       std::string_view("\"'()\\").find(c) == std::string_view::npos;
                break;
            case CssPlace::Refused:
                break;
        }
        if (!fits)
            return false;
    }
    return true;
}
