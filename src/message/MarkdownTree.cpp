// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/MarkdownTree.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

// The safe mode is cmark-gfm's default. Each line break is kept as a break, as a letter's
// lines are meant and as the plain part shows them.
constexpr int kOptions = CMARK_OPT_DEFAULT | CMARK_OPT_HARDBREAKS | CMARK_OPT_VALIDATE_UTF8;

constexpr const char* kExtensions[] = {"table", "strikethrough", "autolink", "tasklist"};

std::string WithoutValueMarks(const char* text) {
    std::string kept;
    for (const char* c = text; *c; ++c)
        if (*c != kMarkdownValueMark)
            kept += *c;
    return kept;
}

bool HoldsValueMark(const char* text) {
    for (const char* c = text; c && *c; ++c)
        if (*c == kMarkdownValueMark)
            return true;
    return false;
}

void DropValueMarks(cmark_node* root) {
    cmark_iter* iter = cmark_iter_new(root);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        if (event != CMARK_EVENT_ENTER)
            continue;
        cmark_node* node = cmark_iter_get_node(iter);
        if (const char* literal = cmark_node_get_literal(node); HoldsValueMark(literal))
            cmark_node_set_literal(node, WithoutValueMarks(literal).c_str());
        const cmark_node_type type = cmark_node_get_type(node);
        if (type == CMARK_NODE_LINK || type == CMARK_NODE_IMAGE) {
            if (const char* url = cmark_node_get_url(node); HoldsValueMark(url))
                cmark_node_set_url(node, WithoutValueMarks(url).c_str());
            if (const char* title = cmark_node_get_title(node); HoldsValueMark(title))
                cmark_node_set_title(node, WithoutValueMarks(title).c_str());
        }
    }
    cmark_iter_free(iter);
}

}  // namespace

CMarkdownTree::CMarkdownTree(const std::string& markdown) {
    // Registering is not safe to run twice at once; the connections compose side by side.
    static std::once_flag registered;
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });
    Parser = cmark_parser_new(kOptions);
    for (const char* name : kExtensions)
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(Parser, extension);
    cmark_parser_feed(Parser, markdown.data(), markdown.size());
    Document = cmark_parser_finish(Parser);
    DropValueMarks(Document);
}

CMarkdownTree::~CMarkdownTree() {
    cmark_node_free(Document);
    cmark_parser_free(Parser);
}

std::string CMarkdownTree::Html() const {
    std::unique_ptr<char, decltype(&std::free)> html(
        cmark_render_html(Document, kOptions, cmark_parser_get_syntax_extensions(Parser)),
        &std::free);
    return html ? std::string(html.get()) : std::string();
}
