// SPDX-License-Identifier: GPL-3.0-or-later
// Composition of one record's mail (merge, MIME build) from a 5000-record list: the work the
// send run does per record besides talking to the server. Plain text and Markdown bodies.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "document/TavrolinDoc.h"
#include "message/Compose.h"

namespace {

std::string WriteList(int records) {
    const auto path = std::filesystem::temp_directory_path() / "tavrolin-compose-bench.txt";
    std::ofstream out(path, std::ios::binary);
    out << "First\tLast\tEmail\tId\n";
    for (int i = 0; i < records; ++i)
        out << "Name" << i << "\tLast" << i << "\tuser" << i << "@example.com\t" << i << "\n";
    return path.string();
}

// About 2 KB of body with three placeholders per line; umlauts in every line unless ascii.
// Markdown: the same lines as a list under a heading, with emphasis, rendered to HTML.
void RunCompose(benchmark::State& state, bool allow8Bit, bool ascii,
                BodyFormat format = BodyFormat::Text) {
    const CSender sender{"Mail Desk", "desk@example.org"};
    CTavrolinDoc doc;
    doc.SetListType(ListTypeTab);
    doc.LoadList(WriteList(5000), ListTypeTab);
    doc.SetListType(ListTypeTab);
    doc.SetEmailFieldIndex(2);
    doc.SetSubject("News for you");
    std::string body = format == BodyFormat::Markdown ? "# News for [[First]]\r\n\r\n" : "";
    const std::string greeting = ascii ? "Regards"
                                       : "Gr\xc3\xbc\xc3\x9f"
                                         "e";
    const std::string item = format == BodyFormat::Markdown ? "- " : "";
    while (body.size() < 2000)
        body += item + "Dear **[[First]] [[Last]]**, your customer number is *[[Id]]*. " +
                greeting + "\r\n";
    if (format == BodyFormat::Text) {
        body.clear();
        while (body.size() < 2000)
            body += "Dear [[First]] [[Last]], your customer number is [[Id]]. " + greeting + "\r\n";
    }
    doc.SetBody(body);
    CMessageOptions messageOptions;
    messageOptions.Format = format;
    doc.SetMessageOptions(messageOptions);

    CComposeOptions options;
    options.Allow8Bit = allow8Bit;
    const CMessageTemplate message = doc.MessageTemplate();
    std::string out;
    CRecordValues values;
    int record = 0;
    for (auto _ : state) {
        // As the send run does: one read of the record, then the merge.
        doc.ReadRecord(record, values);
        ComposeRecordMessage(message, values, sender, options, out);
        benchmark::DoNotOptimize(out.data());
        record = (record + 1) % doc.GetRecordCount();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ComposeMessage(benchmark::State& state) {
    RunCompose(state, state.range(0) != 0, false);
}
BENCHMARK(BM_ComposeMessage)->Arg(0)->Arg(1)->ArgName("allow8bit");

// A pure-ASCII body goes out 7bit, whatever the server offers.
void BM_ComposeAsciiMessage(benchmark::State& state) {
    RunCompose(state, false, true);
}
BENCHMARK(BM_ComposeAsciiMessage);

// A Markdown body: merged with escaped values, rendered by cmark, sent as
// multipart/alternative with the Markdown text as its plain part.
void BM_ComposeMarkdownMessage(benchmark::State& state) {
    RunCompose(state, state.range(0) != 0, false, BodyFormat::Markdown);
}
BENCHMARK(BM_ComposeMarkdownMessage)->Arg(0)->Arg(1)->ArgName("allow8bit");

}  // namespace

BENCHMARK_MAIN();
