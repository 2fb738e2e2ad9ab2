// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

struct cmark_node;
struct cmark_parser;

// Written after each '@' of a value: the e-mail autolinker sees no address across it, so a
// list value never becomes a mailto: link. The tree drops it from every text once parsed.
inline constexpr char kMarkdownValueMark = '\x1f';

// markdown (UTF-8) parsed as GitHub-flavoured Markdown: tables, strikethrough, autolinks and
// task lists; each line break kept as a break.
class CMarkdownTree {
public:
    explicit CMarkdownTree(const std::string& markdown);
    ~CMarkdownTree();
    CMarkdownTree(const CMarkdownTree&) = delete;
    CMarkdownTree& operator=(const CMarkdownTree&) = delete;

    cmark_node* Root() const { return Document; }
    // The HTML fragment in the safe mode: raw HTML becomes a comment, unsafe link targets
    // (javascript:, data: but images, ...) are left out.
    std::string Html() const;

private:
    cmark_parser* Parser;
    cmark_node* Document;
};
