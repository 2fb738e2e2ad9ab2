// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// value as Markdown text that renders as exactly its characters: every ASCII punctuation
// character is escaped, so a value starts no emphasis, link, heading, table cell or HTML, and
// no autolink (see kMarkdownValueMark); a line break inside it becomes a blank, so it stays in
// its paragraph or table row.
void AppendMarkdownEscaped(std::string_view value, std::string& out);

// markdown (UTF-8) rendered to an HTML fragment as GitHub-flavoured Markdown (see
// CMarkdownTree), every line break kept as a break. Raw HTML and unsafe link targets (javascript:,
// data: but images, ...) in the text are left out.
std::string RenderMarkdown(const std::string& markdown);
