// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "message/MarkdownTree.h"
#include "message/Placeholders.h"

// The plain alternative of a Markdown body: plain is the Markdown as merged with each value as
// it is (valueSpans: where they stand), tree the same Markdown parsed with its values escaped.
// Each table of the document's top level is laid out as columns of aligned text under a rule
// of dashes; everything else stays as merged. A value's line break, which the escaped Markdown
// makes a blank, is a blank in a table too. With a table in it the text comes back as UTF-8
// (a text that is not UTF-8 read as windows-1252); without one, unchanged.
std::string MarkdownPlainText(const std::string& plain, const std::vector<CValueSpan>& valueSpans,
                              const CMarkdownTree& tree);
