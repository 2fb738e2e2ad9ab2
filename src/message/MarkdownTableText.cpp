// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/MarkdownTableText.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "message/TextCharset.h"
#include "platform/TextEncoding.h"

namespace {

struct CTable {
    int FirstLine;  // 1-based, as cmark counts
    int LastLine;
    std::vector<std::string> Lines;
};

std::string TypeName(cmark_node* node) {
    const char* name = cmark_node_get_type_string(node);
    return name ? name : "";
}

void AppendInlineText(cmark_node* node, std::string& out);

void AppendChildrenText(cmark_node* node, std::string& out) {
    for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child))
        AppendInlineText(child, out);
}

// A cell's text as a reader takes it in: emphasis without its marks, a link as its text with
// the target after it when that says more, struck text between tildes.
void AppendInlineText(cmark_node* node, std::string& out) {
    switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
        case CMARK_NODE_HTML_INLINE:
            out += cmark_node_get_literal(node);
            return;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            out += ' ';
            return;
        case CMARK_NODE_LINK: {
            const std::size_t start = out.size();
            AppendChildrenText(node, out);
            const std::string text = out.substr(start);
            const std::string url = cmark_node_get_url(node) ? cmark_node_get_url(node) : "";
            if (!url.empty() && url != text && url != "mailto:" + text && url != "http://" + text)
                out += " <" + url + ">";
            return;
        }
        default:
            break;
    }
    if (TypeName(node) == "strikethrough") {
        out += "~~";
        AppendChildrenText(node, out);
        out += "~~";
        return;
    }
    AppendChildrenText(node, out);
}

std::size_t CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }));
}

std::string Padded(const std::string& text, std::size_t width, std::uint8_t alignment) {
    const std::size_t room = width - CharacterCount(text);
    std::size_t before = 0;
    if (alignment == 'r')
        before = room;
    else if (alignment == 'c')
        before = room / 2;
    return std::string(before, ' ') + text + std::string(room - before, ' ');
}

std::string WithoutTrailingBlanks(std::string line) {
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

CTable LayOut(cmark_node* table) {
    std::vector<std::vector<std::string>> rows;
    std::size_t columns = cmark_gfm_extensions_get_table_columns(table);
    for (cmark_node* row = cmark_node_first_child(table); row; row = cmark_node_next(row)) {
        std::vector<std::string>& cells = rows.emplace_back();
        for (cmark_node* cell = cmark_node_first_child(row); cell; cell = cmark_node_next(cell)) {
            std::string text;
            AppendChildrenText(cell, text);
            cells.push_back(std::move(text));
        }
        columns = std::max(columns, cells.size());
    }
    std::vector<std::size_t> widths(columns, 1);
    for (std::vector<std::string>& cells : rows) {
        cells.resize(columns);
        for (std::size_t c = 0; c < columns; ++c)
            widths[c] = std::max(widths[c], CharacterCount(cells[c]));
    }
    const std::uint8_t* alignments = cmark_gfm_extensions_get_table_alignments(table);
    const std::uint16_t known = cmark_gfm_extensions_get_table_columns(table);
    auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t c = 0; c < columns; ++c) {
            if (c > 0)
                text += "  ";
            text += Padded(cells[c], widths[c], alignments && c < known ? alignments[c] : 0);
        }
        return WithoutTrailingBlanks(std::move(text));
    };
    // A row is a line and the rule under the head one more; the table's own start line can
    // name the paragraph whose last line became its head.
    const int lastLine = cmark_node_get_end_line(table);
    CTable laidOut{lastLine - static_cast<int>(rows.size()), lastLine, {}};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        laidOut.Lines.push_back(line(rows[r]));
        if (r == 0) {
            std::vector<std::string> rule;
            for (std::size_t width : widths)
                rule.emplace_back(width, '-');
            laidOut.Lines.push_back(line(rule));
        }
    }
    return laidOut;
}

// Where each line of the template begins in plain: after each line end (CR LF, CR or LF, as
// cmark counts them) that no value holds.
std::vector<std::size_t> TemplateLineStarts(const std::string& plain,
                                            const std::vector<CValueSpan>& valueSpans) {
    std::vector<std::size_t> starts{0};
    std::size_t span = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        while (span < valueSpans.size() && valueSpans[span].End <= i)
            ++span;
        if (span < valueSpans.size() && valueSpans[span].Begin <= i)
            continue;
        if (plain[i] == '\r' && i + 1 < plain.size() && plain[i + 1] == '\n' &&
            !(span < valueSpans.size() && valueSpans[span].Begin == i + 1))
            ++i;
        if (plain[i] == '\r' || plain[i] == '\n')
            starts.push_back(i + 1);
    }
    return starts;
}

}  // namespace

std::string MarkdownPlainText(const std::string& plain, const std::vector<CValueSpan>& valueSpans,
                              const CMarkdownTree& tree) {
    std::vector<CTable> tables;
    for (cmark_node* block = cmark_node_first_child(tree.Root()); block;
         block = cmark_node_next(block))
        if (TypeName(block) == "table")
            tables.push_back(LayOut(block));
    if (tables.empty())
        return plain;

    const bool legacy = !IsValidUtf8(plain);
    auto utf8 = [&](std::size_t from, std::size_t to) {
        const std::string piece = plain.substr(from, to - from);
        return legacy ? DecodeText(piece, TextEncoding::Windows1252) : piece;
    };
    const std::vector<std::size_t> starts = TemplateLineStarts(plain, valueSpans);
    auto lineStart = [&](int line) {  // 1-based; past the end: the text's end
        return line >= 1 && static_cast<std::size_t>(line) <= starts.size()
                   ? starts[static_cast<std::size_t>(line) - 1]
                   : plain.size();
    };
    std::string text;
    std::size_t from = 0;
    for (const CTable& table : tables) {
        const std::size_t begin = lineStart(table.FirstLine);
        // The table's last line keeps its own line end, as merged.
        std::size_t end = lineStart(table.LastLine + 1);
        std::size_t lineEnd = end;
        if (lineEnd > begin && plain[lineEnd - 1] == '\n')
            --lineEnd;
        if (lineEnd > begin && plain[lineEnd - 1] == '\r')
            --lineEnd;
        text += utf8(from, begin);
        for (std::size_t i = 0; i < table.Lines.size(); ++i)
            text += (i > 0 ? "\n" : "") + table.Lines[i];
        text += utf8(lineEnd, end);
        from = end;
    }
    text += utf8(from, plain.size());
    return text;
}
