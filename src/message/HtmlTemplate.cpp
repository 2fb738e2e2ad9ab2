// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/HtmlTemplate.h"

#include <algorithm>
#include <optional>

#include "message/HtmlBody.h"
#include "message/HtmlPlaceholderPlace.h"
#include "message/HtmlSourceMap.h"
#include "message/LinkTargets.h"
#include "message/PlaceholderScan.h"
#include "message/StyleAttribute.h"

namespace {

// Turns an HTML text with placeholders into literal text plus a list of steps, and later merges
// records into it. The builder finds each placeholder's place, keeps the refused ones as typed
// with a problem sentence, and records a step for each of the others. A step holds the length the
// literal had when it was added, so text must be appended before the step that follows it.
// Attribute values that need checks also get a target: the decoded text around the values, put
// together for each record before they are written. Merged replays the steps and leaves out the
// values of a target that fails.
bool IsAsciiAlphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// How many characters of text's end may be the start of a character reference ("&", "&#x6",
// "&am"), 0 when none.
std::size_t ReferenceStartAtEnd(std::string_view text) {
    // Walks back over letters, digits and '#' to see whether a '&' stands before them. "x&#x6"
    // stops at the '&' and gives 4, the length of "&#x6"; "abc" gives 0.
    std::size_t i = text.size();
    while (i > 0 && (IsAsciiAlphanumeric(text[i - 1]) || text[i - 1] == '#'))
        --i;
    return i > 0 && text[i - 1] == '&' ? text.size() - i + 1 : 0;
}

// True when c after a reference start of that length would go on with the reference (an
// '=' only after a name: "&amp=" is read as typed in an attribute, "&amp" alone is not).
bool GoesOnWithReference(char c, std::size_t start) {
    return IsAsciiAlphanumeric(c) || c == '#' || c == ';' || (c == '=' && start > 1);
}

// value escaped; a first character that would go on with a reference the text before it
// starts ("&" then "lt;") written as a reference of its own, so the value shows as typed.
void AppendValue(std::string_view value, std::string& out) {
    if (!value.empty()) {
        // Looks at out, so text from the template and values written before both count. After a
        // "&", the value "lt;" goes out as "&#108;t;" and shows as "&lt;" instead of "<".
        const std::size_t start = ReferenceStartAtEnd(out);
        if (start > 0 && GoesOnWithReference(value.front(), start)) {
            out += "&#" + std::to_string(static_cast<unsigned char>(value.front())) + ";";
            value.remove_prefix(1);
        }
    }
    AppendHtmlEscaped(value, out);
}

// Gives the first column of that name. A name not in the list would give the list's size, which is
// no column; the builder asks just for placeholders marked Known.
int ColumnOf(const std::string& name, const std::vector<std::string>& fieldNames) {
    const auto found = std::find(fieldNames.begin(), fieldNames.end(), name);
    return static_cast<int>(found - fieldNames.begin());
}

}  // namespace

// Works through the placeholders in source order. Those of one attribute value are handled
// together, since their checks need the whole value.
class CHtmlTemplateBuilder {
public:
    CHtmlTemplateBuilder(std::string_view html, const std::vector<std::string>& fieldNames,
                         CHtmlTemplate& result)
        : Html(html), FieldNames(fieldNames), Result(result) {}

    void Build() {
        // A placeholder that is not Known is not kept here, so its text goes out unchanged as part
        // of the literal.
        for (CPlaceholderSpan& span : FindPlaceholders(std::string(Html), FieldNames))
            if (span.Known)
                Placeholders.push_back(std::move(span));
        // Without placeholders no parse is needed: the whole text is the literal and there are no
        // steps.
        if (Placeholders.empty()) {
            Result.Literal = Html;
            return;
        }
        const CHtmlSourceMap map(Html);
        std::vector<CHtmlPlace> places;
        places.reserve(Placeholders.size());
        for (const CPlaceholderSpan& span : Placeholders)
            places.push_back(PlaceOf(map, Html, span.Start, span.Length));
        // A field name may hold a quote: a placeholder that runs into an attribute value leaves
        // the value's start behind it, and the value's own placeholders no place of their own.
        for (std::size_t i = 1; i < places.size(); ++i) {
            // Say the previous placeholder covers 10 to 30 and the value starts at 25: 25 < 30, so
            // this one is refused. The next one in that value then follows a refused neighbour
            // that also ends after 25, so the refusal passes on to the value's end. Neighbours
            // that both count as in the same value are exempt, or every second one would be
            // refused.
            const CPlaceholderSpan& previous = Placeholders[i - 1];
            if (places[i].What == CHtmlPlace::Kind::Attribute &&
                !(places[i - 1].What == CHtmlPlace::Kind::Attribute &&
                  places[i - 1].Attribute == places[i].Attribute) &&
                map.Attributes[places[i].Attribute].Start < previous.Start + previous.Length)
                places[i] = {CHtmlPlace::Kind::Refused, 0, CCoreText(TextId::HtmlInMarkup)};
        }

        // How far Html has been copied or replaced; each round appends the text from here to the
        // next placeholder or value.
        std::size_t from = 0;
        for (std::size_t i = 0; i < Placeholders.size();) {
            const CPlaceholderSpan& span = Placeholders[i];
            if (places[i].What == CHtmlPlace::Kind::Attribute) {
                // Every placeholder in the value goes with it, those refused there too.
                const CHtmlAttributeSpan& attribute = map.Attributes[places[i].Attribute];
                std::size_t last = i + 1;
                while (last < Placeholders.size() && Placeholders[last].Start < attribute.End)
                    ++last;
                // The span leaves out the quotes, so the opening one is copied here and the
                // closing one with the text that follows.
                Result.Literal.append(Html, from, attribute.Start - from);
                Attribute(attribute, i, last, places);
                from = attribute.End;
                i = last;
                continue;
            }
            Result.Literal.append(Html, from, span.Start - from);
            if (places[i].What == CHtmlPlace::Kind::Text) {
                AddValue(i, CHtmlTemplate::ValueKind::Html);
            } else {
                // Stays as typed, so the recipient's text shows the placeholder itself, and Refuse
                // records why.
                Result.Literal.append(Html, span.Start, span.Length);
                Refuse(i, places[i].Where);
            }
            from = span.Start + span.Length;
            ++i;
        }
        Result.Literal.append(Html, from);
    }

private:
    using ValueKind = CHtmlTemplate::ValueKind;
    using TargetKind = CHtmlTemplate::TargetKind;

    // A value of an attribute: how it is written, and the target it is checked with.
    struct CAttributeValue {
        ValueKind Kind = ValueKind::Html;
        bool Refused = false;    // stays as typed
        int Target = -1;         // an index into the attribute's targets
        std::size_t Member = 0;  // its place among the target's values
    };
    // Texts holds one entry more than Values: Texts[m] stands before Values[m] and Texts[m + 1]
    // after it. Write reads Texts[Member + 1] on the strength of this.
    struct CAttributeTarget {
        TargetKind Kind = TargetKind::Url;
        std::vector<std::string> Texts;
        std::vector<std::size_t> Values;  // indexes into the attribute's values
    };

    // The placeholders first to last (not included), all in attribute's value.
    void Attribute(const CHtmlAttributeSpan& attribute, std::size_t first, std::size_t last,
                   const std::vector<CHtmlPlace>& places) {
        // count values are surrounded by count + 1 pieces of typed text, some of which may be
        // empty. A value made of "a", a placeholder, "b" and a placeholder gives "a", "b" and "".
        const std::size_t count = last - first;
        std::vector<std::string_view> pieces;
        std::size_t at = attribute.Start;
        for (std::size_t i = first; i < last; ++i) {
            pieces.push_back(Html.substr(at, Placeholders[i].Start - at));
            at = Placeholders[i].Start + Placeholders[i].Length;
        }
        pieces.push_back(Html.substr(at, attribute.End - at));

        std::vector<CAttributeValue> values(count);
        std::vector<CAttributeTarget> targets;
        CCoreText where;
        const AttributeCheck check = AttributeCheckOf(attribute, where);
        // The first reason given for a value stands; later ones are ignored. So the calls run from
        // the placeholder's own place to the attribute as a whole and then to the finer checks.
        auto refuse = [&](std::size_t k, const CCoreText& reason) {
            if (values[k].Refused)
                return;
            values[k].Refused = true;
            Refuse(first + k, reason);
        };
        for (std::size_t k = 0; k < count; ++k)
            if (places[first + k].What == CHtmlPlace::Kind::Refused)
                refuse(k, places[first + k].Where);
        if (check == AttributeCheck::Refused) {
            for (std::size_t k = 0; k < count; ++k)
                refuse(k, where);
        } else if (check != AttributeCheck::None) {
            // Must come before the pieces are decoded: each is decoded by itself, so a reference
            // that comes together across a value would not show up in the texts.
            RefuseSplitReferences(pieces, [&](std::size_t k) {
                refuse(k, CCoreText(TextId::HtmlInsideReference, AttributeWhere(attribute)));
            });
            const std::vector<std::string> texts =
                DecodeAttributeValues(pieces, std::vector<char>(pieces.size(), attribute.Quote));
            std::vector<std::size_t> all(count);
            for (std::size_t k = 0; k < count; ++k)
                all[k] = k;
            switch (check) {
                case AttributeCheck::Url:
                    UrlTarget(texts, all, targets, [&](std::size_t k, const std::string& scheme) {
                        refuse(k, CCoreText(TextId::HtmlInSchemeAddress, scheme,
                                            AttributeWhere(attribute)));
                    });
                    break;
                case AttributeCheck::Srcset:
                    targets.push_back({TargetKind::Srcset, texts, all});
                    break;
                case AttributeCheck::Refresh:
                    targets.push_back({TargetKind::Refresh, texts, all});
                    break;
                case AttributeCheck::Style:
                    Style(attribute, texts, values, targets, refuse);
                    break;
                case AttributeCheck::None:
                case AttributeCheck::Refused:
                    break;
            }
            // The targets list their values; this gives each value the way back. Refused values in
            // a target get it too, as Write has to put their typed text into the check.
            for (std::size_t t = 0; t < targets.size(); ++t) {
                for (std::size_t m = 0; m < targets[t].Values.size(); ++m) {
                    values[targets[t].Values[m]].Target = static_cast<int>(t);
                    values[targets[t].Values[m]].Member = m;
                }
            }
        }
        // Runs for refused attributes as well, since this is what copies the value's text to the
        // literal.
        Write(attribute, first, pieces, values, targets);
    }

    // A value between a reference's start and what would go on with it: left empty, it would
    // join the two into a reference the checks do not see.
    template <class Refuse>
    static void RefuseSplitReferences(const std::vector<std::string_view>& pieces,
                                      Refuse&& refuse) {
        const std::size_t count = pieces.size() - 1;
        for (std::size_t k = 0; k < count;) {
            // Values with nothing between them are one run.
            std::size_t end = k + 1;
            // Pieces "&am", "" and "p;x" stand around two values. The run takes in both, "&am"
            // begins a reference and 'p' goes on with it, so both are refused: if both were empty,
            // "&amp;" would appear.
            while (end < count && pieces[end].empty())
                ++end;
            const std::size_t start = ReferenceStartAtEnd(pieces[k]);
            const std::string_view after = pieces[end];
            if (start > 0 && !after.empty() && GoesOnWithReference(after.front(), start))
                for (std::size_t r = k; r < end; ++r)
                    refuse(r);
            k = end;
        }
    }

    // The values of a URL (texts around them): none needs a check once the template's text
    // before them settles the scheme, but a script scheme takes no value at all.
    template <class Refuse>
    static void UrlTarget(const std::vector<std::string>& texts,
                          const std::vector<std::size_t>& members,
                          std::vector<CAttributeTarget>& targets, Refuse&& refuse) {
        // texts.front() is what stands before the first value. Three outcomes: a script scheme
        // refuses every member, another settled scheme needs no target, and an open one gets a
        // target checked again for each record.
        const std::optional<std::string> scheme = SchemeSettledBy(texts.front());
        if (scheme && IsScriptScheme(*scheme)) {
            for (std::size_t k : members)
                refuse(k, *scheme);
        } else if (!scheme) {
            targets.push_back({TargetKind::Url, texts, members});
        }
    }

    template <class Refuse>
    void Style(const CHtmlAttributeSpan& attribute, const std::vector<std::string>& texts,
               std::vector<CAttributeValue>& values, std::vector<CAttributeTarget>& targets,
               Refuse&& refuse) {
        // texts are the decoded pieces, so the scan's Placeholders are in the same order as values
        // and share their index.
        const CStyleScan scan = ScanStyleAttribute(texts);
        for (std::size_t k = 0; k < values.size(); ++k) {
            const CCssPlaceholder& placeholder = scan.Placeholders[k];
            switch (placeholder.Place) {
                case CssPlace::Word:
                    values[k].Kind = ValueKind::CssWord;
                    break;
                case CssPlace::Url:
                    values[k].Kind = ValueKind::CssUrl;
                    break;
                case CssPlace::Refused:
                    refuse(k, CCoreText(TextId::ItemAfterItem, AttributeWhere(attribute),
                                        placeholder.Reason));
                    break;
            }
        }
        // One style may hold several addresses, each checked by itself. An address with no
        // placeholder in it depends on no record and is left alone.
        for (const CCssUrl& url : scan.Urls) {
            if (url.Placeholders.empty())
                continue;
            UrlTarget(url.Texts, url.Placeholders, targets,
                      [&](std::size_t k, const std::string& scheme) {
                          refuse(k, CCoreText(TextId::HtmlInSchemeAddress, scheme,
                                              AttributeWhere(attribute)));
                      });
        }
    }

    // The attribute's value as it goes out: typed without quotes, it gets them, so that no
    // value can end it; a quote typed in it is then written as a reference.
    void Write(const CHtmlAttributeSpan& attribute, std::size_t first,
               const std::vector<std::string_view>& pieces,
               const std::vector<CAttributeValue>& values,
               const std::vector<CAttributeTarget>& targets) {
        // Copies the pieces to the literal and adds a step for each value that is not refused. The
        // targets are filled alongside, so that their texts and steps stay in line.
        const bool unquoted = attribute.Quote == 0;
        // Nothing but values before a '>': when they all come out empty, "href=>" is the empty
        // value already, and stays as typed.
        const bool quotesIfAny = unquoted &&
                                 std::all_of(pieces.begin(), pieces.end(),
                                             [](std::string_view p) { return p.empty(); }) &&
                                 attribute.End < Html.size() && Html[attribute.End] == '>';
        // The attribute counts its targets from 0, the result counts those of all attributes: with
        // 3 there already, target 1 becomes 4.
        const std::size_t firstTarget = Result.Targets.size();
        for (const CAttributeTarget& target : targets)
            Result.Targets.push_back({target.Kind, {target.Texts.front()}, {}});
        // Just the double quote needs this, as that is the quote added around the value; a single
        // quote cannot end it.
        auto typed = [unquoted](std::string_view text, std::string& out) {
            for (char c : text) {
                if (unquoted && c == '"')
                    out += "&quot;";
                else
                    out += c;
            }
        };

        if (quotesIfAny)
            AddStep(CHtmlTemplate::StepKind::OpenQuote);
        else if (unquoted)
            Result.Literal += '"';
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            typed(pieces[k], Result.Literal);
            // The last piece has no value after it.
            if (k + 1 == pieces.size())
                break;
            const CAttributeValue& value = values[k];
            // The pointer stays good through the round, because Result.Targets got all of this
            // attribute's entries before the loop.
            CHtmlTemplate::CTarget* target =
                value.Target < 0
                    ? nullptr
                    : &Result.Targets[firstTarget + static_cast<std::size_t>(value.Target)];
            const std::string_view placeholder =
                Html.substr(Placeholders[first + k].Start, Placeholders[first + k].Length);
            // The placeholder's text becomes part of the text around it. With texts "a", "b", "c"
            // and the first value refused, the target holds "a", the placeholder and "b" as one
            // text, then "c", and one step.
            if (value.Refused) {
                // As typed, in the checks too.
                typed(placeholder, Result.Literal);
                if (target)
                    target->Texts.back() += placeholder;
            } else {
                // Taken before AddValue adds the step, so the size is the index that step will
                // have.
                if (target)
                    target->Steps.push_back(Result.Steps.size());
                AddValue(first + k, value.Kind,
                         target ? static_cast<int>(target - Result.Targets.data()) : -1);
            }
            if (target) {
                // A text follows every value. After a refused one it is joined to the last entry,
                // after a written one it starts a new entry, so Texts stays one longer than Steps.
                const std::string& after =
                    targets[static_cast<std::size_t>(value.Target)].Texts[value.Member + 1];
                if (value.Refused)
                    target->Texts.back() += after;
                else
                    target->Texts.push_back(after);
            }
        }
        if (quotesIfAny)
            AddStep(CHtmlTemplate::StepKind::CloseQuote);
        else if (unquoted)
            Result.Literal += '"';
    }

    // Marks the place of a quote whose writing depends on the record: it comes after the literal
    // text collected so far.
    void AddStep(CHtmlTemplate::StepKind kind) {
        CHtmlTemplate::CStep step;
        step.LiteralEnd = Result.Literal.size();
        step.Kind = kind;
        Result.Steps.push_back(step);
    }

    // target is an index into Result.Targets, and -1 means that the value is written without a
    // target check.
    void AddValue(std::size_t placeholder, ValueKind kind, int target = -1) {
        CHtmlTemplate::CStep step;
        step.LiteralEnd = Result.Literal.size();
        step.Column = ColumnOf(Placeholders[placeholder].Name, FieldNames);
        step.Value = kind;
        step.Target = target;
        Result.Steps.push_back(step);
    }

    void Refuse(std::size_t placeholder, const CCoreText& where) {
        CCoreText sentence(TextId::HtmlPlaceholderUnsafe, Placeholders[placeholder].Name, where);
        std::vector<CCoreText>& problems = Result.ProblemSentences;
        // The same field refused for the same reason in several spots is reported once.
        if (std::find(problems.begin(), problems.end(), sentence) == problems.end())
            problems.push_back(std::move(sentence));
    }

    // The builder holds a view and references, not copies. It lives just for the one statement in
    // CHtmlTemplate's constructor, while the arguments are still there.
    std::string_view Html;
    const std::vector<std::string>& FieldNames;
    CHtmlTemplate& Result;
    std::vector<CPlaceholderSpan> Placeholders;  // those that name a field
};

CHtmlTemplate::CHtmlTemplate(std::string_view html, const std::vector<std::string>& fieldNames) {
    CHtmlTemplateBuilder(html, fieldNames, *this).Build();
}

// TargetAllowed and Merged both take their values from here, so the text that is checked is the
// text that is written. A value that does not fit its place in CSS counts as empty in both.
std::string_view CHtmlTemplate::ValueWritten(const CStep& step, const CRecordValues& record) const {
    switch (step.Value) {
        case ValueKind::Html:
            return record.Value(step.Column);
        case ValueKind::CssWord:
        case ValueKind::CssUrl: {
            const std::string& value = record.Value(step.Column);
            return CssValueFits(step.Value == ValueKind::CssWord ? CssPlace::Word : CssPlace::Url,
                                value)
                       ? std::string_view(value)
                       : std::string_view();
        }
    }
    return {};
}

bool CHtmlTemplate::TargetAllowed(const CTarget& target, const CRecordValues& record) const {
    // Puts the target together as a reader will see it: Texts[0], first value, Texts[1], and so
    // on. The texts are decoded and the values not yet escaped, so the check sees characters and
    // not references.
    std::string merged = target.Texts.front();
    for (std::size_t k = 0; k < target.Steps.size(); ++k) {
        merged += ValueWritten(Steps[target.Steps[k]], record);
        merged += target.Texts[k + 1];
    }
    switch (target.Kind) {
        case TargetKind::Url:
            return IsSafeLinkTarget(merged);
        // Every address in the list must pass, and a list without any passes.
        case TargetKind::Srcset: {
            const std::vector<std::string_view> urls = SrcsetUrls(merged);
            return std::all_of(urls.begin(), urls.end(), IsSafeLinkTarget);
        }
        // Content that names no address, such as a description, has nothing to check and is
        // allowed.
        case TargetKind::Refresh: {
            const std::optional<std::string_view> url = RefreshUrl(merged);
            return !url || IsSafeLinkTarget(*url);
        }
    }
    return false;
}

std::string CHtmlTemplate::Merged(const CRecordValues& record) const {
    std::string out;
    // Room for the literal, a quarter more and 16 bytes a step, to save reallocations; longer
    // values still fit, as the string grows.
    out.reserve(Literal.size() + Literal.size() / 4 + 16 * Steps.size());
    std::size_t from = 0;
    int checked = -1;  // the target whose values are being written
    bool allowed = true;
    std::size_t quoted = 0;  // the size of out after an opening quote written if any value is
    for (const CStep& step : Steps) {
        out.append(Literal, from, step.LiteralEnd - from);
        from = step.LiteralEnd;
        switch (step.Kind) {
            case StepKind::OpenQuote:
                out += '"';
                // Remembers the size right after the quote, so that CloseQuote can tell whether
                // anything was written since.
                quoted = out.size();
                break;
            case StepKind::CloseQuote:
                // Nothing came between the quotes, so the opening one is taken back and "href=>"
                // stays as typed. With the value "a" the size has grown by one and the closing
                // quote is added.
                if (out.size() == quoted)
                    out.pop_back();
                else
                    out += '"';
                break;
            case StepKind::Value:
                // The verdict covers the whole target and is worked out at the first of its
                // values, then kept while the steps stay with that target.
                if (step.Target >= 0 && step.Target != checked) {
                    checked = step.Target;
                    allowed = TargetAllowed(Targets[static_cast<std::size_t>(step.Target)], record);
                }
                // When the target fails, all its values are left out, while the template's own
                // text around them stays.
                if (step.Target < 0 || allowed)
                    AppendValue(ValueWritten(step, record), out);
                break;
        }
    }
    // The literal after the last step, or all of it when there are no steps.
    out.append(Literal, from, std::string::npos);
    return out;
}
