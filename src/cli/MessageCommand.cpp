// SPDX-License-Identifier: GPL-3.0-or-later
// The message command: changes the project's message options, or prints them.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/CliFrontEnd.h"
#include "cli/CliOptions.h"
#include "cli/CliSupport.h"
#include "document/TavrolinDoc.h"
#include "message/ListHeaders.h"
#include "message/Mailbox.h"
#include "platform/ProfileFile.h"
#include "platform/UserPaths.h"
#include "project/MessageOptions.h"

namespace {

struct CMessageCommandOptions {
    std::string Project;
    std::string Cc, Bcc, ReplyTo;
    int SubjectPlaceholders = 0;
    std::string Format;
    std::vector<std::string> Headers;
    std::string ListUnsubscribe;
    std::string ListId;
    int Trailer = 1;
};

const char* OnOff(bool on) {
    return on ? "on" : "off";
}

void PrintOptions(const CMessageOptions& options) {
    std::cout << "Cc=" << options.Cc << "\n"
              << "Bcc=" << options.Bcc << "\n"
              << "ReplyTo=" << options.ReplyTo << "\n"
              << "SubjectPlaceholders=" << OnOff(options.SubjectPlaceholders) << "\n"
              << "Format=" << BodyFormatName(options.Format) << "\n";
    for (std::size_t i = 0; i < options.Headers.size(); ++i)
        std::cout << "Header" << i + 1 << "=" << HeaderLineText(options.Headers[i]) << "\n";
    std::cout << "Trailer=" << OnOff(options.Trailer) << std::endl;
}

bool SameName(const CHeaderLine& a, const CHeaderLine& b) {
    return std::equal(
        a.Name.begin(), a.Name.end(), b.Name.begin(), b.Name.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// An address list is checked as far as it can be before merging: one that holds no
// placeholder must be addresses only.
bool CheckAddressList(const char* option, const std::string& list) {
    if (list.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        PrintError(std::string(option) + " must not hold a line break");
        return false;
    }
    if (list.find("[[") != std::string::npos)
        return true;
    for (const CMailbox& mailbox : ParseAddressList(list)) {
        if (!IsUsableListAddress(mailbox.Address)) {
            PrintError(std::string(option) + ": \"" + mailbox.Address + "\" is not an address");
            return false;
        }
    }
    return true;
}

int RunMessage(const CMessageCommandOptions& given, const CLI::App& sub) {
    CCliFrontEnd frontEnd(SettingsFilePath());
    CTavrolinDoc doc;
    if (!OpenCliProject(doc, frontEnd, given.Project))
        return kExitProjectNotOpened;
    CMessageOptions options = doc.GetMessageOptions();
    auto isSet = [&sub](const char* name) { return sub.get_option(name)->count() > 0; };
    if (!isSet("--cc") && !isSet("--bcc") && !isSet("--reply-to") &&
        !isSet("--subject-placeholders") && !isSet("--format") && !isSet("--header") &&
        !isSet("--list-unsubscribe") && !isSet("--list-id") && !isSet("--trailer")) {
        PrintOptions(options);
        return kExitOk;
    }

    const std::pair<const char*, std::pair<const std::string*, std::string*>> lists[] = {
        {"--cc", {&given.Cc, &options.Cc}},
        {"--bcc", {&given.Bcc, &options.Bcc}},
        {"--reply-to", {&given.ReplyTo, &options.ReplyTo}},
    };
    for (const auto& [name, values] : lists) {
        if (!isSet(name))
            continue;
        if (!CheckAddressList(name, *values.first))
            return kExitError;
        *values.second = *values.first;
    }
    if (isSet("--subject-placeholders"))
        options.SubjectPlaceholders = given.SubjectPlaceholders != 0;
    if (isSet("--format"))
        ParseBodyFormat(given.Format, options.Format);
    if (isSet("--header")) {
        // The lines given replace the project's; an empty one clears them. The lines of
        // --list-unsubscribe and --list-id stay unless a line given names them.
        std::vector<CHeaderLine> kept;
        for (const CHeaderLine& header : options.Headers)
            if (IsListOptionLine(header))
                kept.push_back(header);
        options.Headers.clear();
        for (const std::string& text : given.Headers) {
            if (text.empty())
                continue;
            CHeaderLine header;
            std::string problem;
            if (!ParseHeaderLine(text, header, problem)) {
                PrintError("--header \"" + text + "\": " + problem);
                return kExitError;
            }
            options.Headers.push_back(header);
        }
        for (const CHeaderLine& header : kept)
            if (std::none_of(options.Headers.begin(), options.Headers.end(),
                             [&](const CHeaderLine& line) { return SameName(line, header); }))
                options.Headers.push_back(header);
    }
    if (isSet("--list-unsubscribe")) {
        if (given.ListUnsubscribe.find_first_of("\r\n") != std::string::npos) {
            PrintError("--list-unsubscribe must not hold a line break");
            return kExitError;
        }
        ReplaceListUnsubscribe(options.Headers, ListUnsubscribeHeaders(given.ListUnsubscribe));
    }
    if (isSet("--list-id")) {
        if (given.ListId.find_first_of("\r\n") != std::string::npos) {
            PrintError("--list-id must not hold a line break");
            return kExitError;
        }
        ReplaceListId(options.Headers, given.ListId);
    }
    if (const CCoreText problem = ListHeadersProblem(options.Headers); !problem.Empty()) {
        PrintError(EnglishText(problem));
        return kExitError;
    }
    if (isSet("--trailer"))
        options.Trailer = given.Trailer != 0;

    // Only the project file's "Message" section changes; the message and status files stay.
    CProfileFile project(doc.GetPathName());
    if (!WriteMessageOptions(project, options) || !project.Save()) {
        PrintError("cannot write the project file " + doc.GetPathName());
        return kExitError;
    }
    // Cc and Bcc typed here are the user's own.
    doc.SetMessageOptions(options);
    doc.ConfirmAsChosen();
    PrintOptions(options);
    return kExitOk;
}

}  // namespace

void AddMessageCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<CMessageCommandOptions>();
    CLI::App* sub = app.add_subcommand(
        "message", "Change the project's message options; with no option, print them");
    sub->add_option("PROJECT", options->Project, "The project file (.prj)")->required();
    sub->add_option("--cc", options->Cc,
                    "Cc addresses, separated by commas; placeholders allowed (empty: none)");
    sub->add_option("--bcc", options->Bcc,
                    "Bcc addresses: they get the mail but never appear in it");
    sub->add_option("--reply-to", options->ReplyTo, "Reply-To addresses");
    sub->add_option("--subject-placeholders", options->SubjectPlaceholders,
                    "Replace placeholders in the subject: on or off (default off)")
        ->type_name("on|off")
        ->transform(NamedValue({{"on", 1}, {"off", 0}}));
    sub->add_option("--format", options->Format,
                    "The body's format: text, markdown (rendered, with the text as the plain "
                    "part) or html (with a plain part made from it)")
        ->check(CLI::IsMember({"text", "markdown", "html"}));
    sub->add_option("--header", options->Headers,
                    "A header line \"Name: value\" (placeholders allowed) added to every mail; "
                    "repeat for more. The lines given replace the project's; \"\" clears them")
        ->type_name("\"NAME: VALUE\"")
        ->allow_extra_args(false);
    sub->add_option("--list-unsubscribe", options->ListUnsubscribe,
                    "The unsubscribe targets (https://… and/or mailto:…, comma-separated): sets "
                    "List-Unsubscribe, and List-Unsubscribe-Post for one-click with https "
                    "(empty: removes both)")
        ->type_name("TARGETS");
    sub->add_option("--list-id", options->ListId,
                    "The list's name and id, \"Name <id.example.org>\": sets List-Id (empty: "
                    "removes it)")
        ->type_name("\"NAME <ID>\"");
    sub->add_option("--trailer", options->Trailer,
                    "End every mail with the trailer: on or off (default on)")
        ->type_name("on|off")
        ->transform(NamedValue({{"on", 1}, {"off", 0}}));
    sub->callback([options, sub, &exitCode] { exitCode = RunMessage(*options, *sub); });
}
