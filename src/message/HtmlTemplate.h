// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CoreText.h"
#include "project/RecordValues.h"

// An HTML body prepared for merging with many records: parsed once, and each placeholder
// classed by where it stands in the source, so that no value from the list can add markup or
// script. The merge keeps the template's bytes as typed and writes each value escaped for its
// place: as character references in text and attribute values, an attribute value typed
// without quotes put in quotes. A value is left out where it would make a link, image, form or
// refresh target that is not relative or http, https, mailto, tel or cid, and in a style
// attribute where it holds more than a word of CSS (or, in url(), more than an address).
class CHtmlTemplate {
public:
    CHtmlTemplate() = default;
    CHtmlTemplate(std::string_view html, const std::vector<std::string>& fieldNames);

    // The merged HTML of record. The placeholders Problems names stay as typed, so that no
    // markup changes around them.
    std::string Merged(const CRecordValues& record) const;

    // One sentence (without its full stop) for each placeholder that stands where no value
    // can be put safely: in a <script> or <style>, a comment, a tag or attribute name, an
    // event handler, a javascript: address, ...
    const std::vector<CCoreText>& Problems() const { return ProblemSentences; }

private:
    friend class CHtmlTemplateBuilder;

    enum class ValueKind { Html, CssWord, CssUrl };
    enum class StepKind { Value, OpenQuote, CloseQuote };
    enum class TargetKind { Url, Srcset, Refresh };

    struct CStep {
        std::size_t LiteralEnd = 0;  // the template's text before this step is Literal up to here
        StepKind Kind = StepKind::Value;
        int Column = -1;
        ValueKind Value = ValueKind::Html;
        int Target = -1;  // the target the value is part of, -1 for none
    };
    // A target the merged text is checked as: its decoded template text around its values
    // (Texts[i] before the i-th), and the steps that write them.
    struct CTarget {
        TargetKind Kind = TargetKind::Url;
        std::vector<std::string> Texts;
        std::vector<std::size_t> Steps;
    };

    std::string_view ValueWritten(const CStep& step, const CRecordValues& record) const;
    bool TargetAllowed(const CTarget& target, const CRecordValues& record) const;

    std::string Literal;  // the template with its placeholders taken out
    std::vector<CStep> Steps;
    std::vector<CTarget> Targets;
    std::vector<CCoreText> ProblemSentences;
};
