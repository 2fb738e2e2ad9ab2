// SPDX-License-Identifier: GPL-3.0-or-later
// The project commands: new, list and select.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "cli/CliFrontEnd.h"
#include "cli/CliOptions.h"
#include "cli/CliSupport.h"
#include "cli/CliWizard.h"
#include "cli/JsonText.h"
#include "document/TavrolinDoc.h"
#include "platform/ReadOnlyFile.h"
#include "platform/TextEncoding.h"
#include "platform/UserPaths.h"
#include "project/ListSource.h"
#include "project/ListTypeGuess.h"
#include "project/ProjectPaths.h"

namespace {

// ---- new ------------------------------------------------------------------------------

// --type left out.
constexpr int kTypeFromExtension = -100;

struct CNewOptions {
    std::string Project;
    std::string List;
    int Type = kTypeFromExtension;
    std::string EmailField;
    std::string Message;
    std::string Encoding = "auto";
};

// The type --type gives, or the one the list's name (and a UTF-16 mark) implies; ListTypeNone
// when neither.
int ChosenListType(const CNewOptions& options) {
    if (options.Type != kTypeFromExtension)
        return options.Type;
    return ListTypeFromFile(options.List);
}

int RunNew(const CNewOptions& options) {
    const std::string project = AbsolutePath(options.Project);
    const std::string list = AbsolutePath(options.List);
    const int type = ChosenListType(options);
    if (type == ListTypeNone) {
        PrintError("--type is needed for " + list + ": tab, comma, csv or odbc");
        return kExitError;
    }
    const bool encodingFromBytes = options.Encoding == "auto";
    if (!encodingFromBytes && !TextEncodingFromName(options.Encoding)) {
        PrintError("--encoding " + options.Encoding +
                   " is none of auto, utf-8, utf-16le, utf-16be and windows-1252");
        return kExitError;
    }
    std::error_code ec;
    // A new project never replaces files that are there already, and never its list.
    if (std::filesystem::exists(project, ec)) {
        PrintError(project + " exists already");
        return kExitError;
    }
    if (options.Message.empty()) {
        const std::string message = DeriveMessagePath(project, list);
        if (std::filesystem::exists(message, ec)) {
            PrintError(message + " exists already; name it with --message to use it");
            return kExitError;
        }
    } else if (IsSameFile(AbsolutePath(options.Message), list)) {
        PrintError("the message file " + AbsolutePath(options.Message) +
                   " is the list file; name another one with --message");
        return kExitError;
    }
    std::string why;
    if (!CReadOnlyFile::Open(list, &why)) {
        PrintError(EnglishText(ListReadError(list, why)));
        return kExitError;
    }
    // Caught here, before anything is written: a folder cannot take the message.
    if (std::filesystem::is_directory(AbsolutePath(options.Message), ec)) {
        PrintError("the message file " + AbsolutePath(options.Message) + " is a folder");
        return kExitError;
    }

    CCliFrontEnd frontEnd(SettingsFilePath());
    CCliWizard wizard;
    wizard.MessageFile = AbsolutePath(options.Message);
    wizard.ListFile = list;
    wizard.ListType = type;
    wizard.EmailField = options.EmailField;
    if (!encodingFromBytes)
        wizard.Encoding = TextEncodingName(*TextEncodingFromName(options.Encoding));

    CTavrolinDoc doc;
    TakeListPassword(doc);
    doc.SetPrompt(&frontEnd);
    doc.SetWizard(&wizard);
    if (!doc.NewProject()) {
        PrintError(wizard.Error.empty() ? "the project could not be created" : wizard.Error);
        return kExitError;
    }
    if (!doc.SaveProject(project))
        return kExitError;
    std::cout << doc.GetRecordCount() << " records, " << doc.GetSelectedCount() << " Selected"
              << std::endl;
    return kExitOk;
}

void AddNewCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<CNewOptions>();
    CLI::App* sub = app.add_subcommand("new", "Create a project; every record starts selected");
    sub->add_option("PROJECT", options->Project, "The project file to create (.prj)")->required();
    sub->add_option("--list", options->List, "The mailing list file")->required();
    sub->add_option("--type", options->Type,
                    "The list's type: tab, comma, csv (a spreadsheet's CSV, comma, semicolon or "
                    "tab) or odbc (an ODBC file DSN; a login's password comes from the DSN, "
                    "TAVROLIN_LIST_PASSWORD or the secret service). Left out, it follows from the "
                    "list's name: csv for .csv, odbc for .dsn, tab for .txt and .tsv (csv for "
                    "such a file in UTF-16, a spreadsheet's Unicode text)")
        ->type_name("tab|comma|csv|odbc")
        ->transform(NamedValue({{"tab", ListTypeTab},
                                {"comma", ListTypeComma},
                                {"csv", ListTypeCsv},
                                {"odbc", ListTypeOdbc}}));
    sub->add_option("--email-field", options->EmailField,
                    "The list field that holds the e-mail addresses")
        ->required();
    sub->add_option("--message", options->Message,
                    "The message file (default: the project's name with .txt)");
    sub->add_option("--encoding", options->Encoding,
                    "The list file's encoding (default auto: UTF-8 when it is valid UTF-8, "
                    "UTF-16 after a UTF-16 byte-order mark, else Windows-1252)")
        ->type_name("auto|utf-8|utf-16le|utf-16be|windows-1252");
    sub->callback([options, &exitCode] { exitCode = RunNew(*options); });
}

// ---- list -----------------------------------------------------------------------------

std::string StatusName(int status) {
    switch (status) {
        case StatusNone:
            return "none";
        case StatusSent:
            return "sent";
        case StatusBadAddress:
            return "bad-address";
        case StatusPaused:
            return "paused";
        default:
            return std::to_string(status);
    }
}

void AppendStatusJson(std::string& out, int status) {
    const std::string name = StatusName(status);
    if (status >= StatusNone && status <= StatusPaused)
        AppendJsonString(out, name);
    else
        out += name;
}

void AppendJsonArray(std::string& out, const std::vector<std::string>& texts) {
    out += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i)
            out += ", ";
        AppendJsonString(out, texts[i]);
    }
    out += ']';
}

// text as one cell of the tab-separated listing: a backslash, tab or line break of its own
// would pass for the listing's own, so they go out as \\, \t, \n and \r.
void AppendListCell(std::string& out, const std::string& text) {
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

// Standard output a block at a time: a list of any length goes out with the memory of one
// record and a buffer.
class CBlockOutput {
public:
    static constexpr std::size_t kBlock = 64 * 1024;
    CBlockOutput() { Buffer.reserve(2 * kBlock); }
    ~CBlockOutput() { Flush(); }
    CBlockOutput(const CBlockOutput&) = delete;
    CBlockOutput& operator=(const CBlockOutput&) = delete;
    std::string& Text() { return Buffer; }
    void FlushIfFull() {
        if (Buffer.size() >= kBlock)
            Flush();
    }
    void Flush() {
        std::cout.write(Buffer.data(), static_cast<std::streamsize>(Buffer.size()));
        Buffer.clear();
    }

private:
    std::string Buffer;
};

int RunList(const std::string& path, bool json) {
    CCliFrontEnd frontEnd(SettingsFilePath());
    CTavrolinDoc doc;
    if (!OpenCliProject(doc, frontEnd, path))
        return kExitProjectNotOpened;

    int exitCode = kExitOk;
    const std::vector<std::string> fields = doc.FieldNames();
    CBlockOutput output;
    std::string& out = output.Text();
    if (json) {
        out += "{\"fields\": ";
        AppendJsonArray(out, fields);
        out += ", \"records\": [";
    } else {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i)
                out += '\t';
            AppendListCell(out, fields[i]);
        }
        out += "\n";
    }
    // Read a block of records at a time: one read of the file for each block.
    constexpr int kBlock = 256;
    std::vector<CRecordValues> block;
    CRecordValues record;
    // Records holding values past the last field (not just empty ones): how many, and the first.
    int ragged = 0;
    int firstRagged = 0;
    for (int i = 0; i < doc.GetRecordCount(); ++i) {
        if (i % kBlock == 0)
            doc.ReadRecords(i, kBlock, block);
        const auto inBlock = static_cast<std::size_t>(i % kBlock);
        if (inBlock < block.size()) {
            record = std::move(block[inBlock]);
        } else {
            // What went out before the message stays in its order.
            output.Flush();
            std::cout.flush();
            PrintError("record " + std::to_string(i) + " cannot be read from the list file");
            record.Clear();
            exitCode = kExitError;
        }
        const bool selected = doc.IsSelected(i) != 0;
        const int status = doc.GetRecordStatus(i);
        const std::vector<std::string>& values = record.Values;
        if (!fields.empty() &&
            std::any_of(values.begin() +
                            static_cast<std::ptrdiff_t>(std::min(values.size(), fields.size())),
                        values.end(), [](const std::string& v) { return !v.empty(); })) {
            if (ragged == 0)
                firstRagged = i;
            ++ragged;
        }
        if (json) {
            out += i ? ", {\"index\": " : "{\"index\": ";
            out += std::to_string(i);
            out += selected ? ", \"selected\": true, \"status\": "
                            : ", \"selected\": false, \"status\": ";
            AppendStatusJson(out, status);
            out += ", \"values\": ";
            AppendJsonArray(out, values);
            out += '}';
        } else {
            out += std::to_string(i);
            out += selected ? "\tselected\t" : "\t-\t";
            out += StatusName(status);
            for (const std::string& value : values) {
                out += '\t';
                AppendListCell(out, value);
            }
            out += '\n';
        }
        output.FlushIfFull();
    }
    if (json)
        out += "]}\n";
    output.Flush();
    std::cout.flush();
    // Listed as read, but said: values past the last field reach no placeholder or query.
    if (ragged > 0)
        PrintError("record " + std::to_string(firstRagged) + " holds values past the list's " +
                   std::to_string(fields.size()) + " fields; they belong to no field (" +
                   std::to_string(ragged) + (ragged == 1 ? " record" : " records") + " like this)");
    return exitCode;
}

void AddListCommand(CLI::App& app, int& exitCode) {
    auto path = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    CLI::App* sub = app.add_subcommand(
        "list", "Print the field names, then each record: index, selection, status, values");
    sub->add_option("PROJECT", *path, "The project file")->required();
    sub->add_flag("--json", *json, "Print one JSON object instead");
    sub->callback([path, json, &exitCode] { exitCode = RunList(*path, *json); });
}

// ---- select ---------------------------------------------------------------------------

struct CSelectOptions {
    std::string Project;
    bool All = false;
    bool None = false;
    bool ClearStatus = false;
    std::vector<std::string> Query;  // FIELD OP VALUE
    std::vector<std::string> And;
    std::vector<std::string> Or;
};

// Query operator numbers, in the order of the query dialog's list.
const std::vector<std::string> kOperators{"=", "!=", ">", ">=", "<", "<=", "valid-email"};

struct CCondition {
    int Field = -1;
    int Operator = -1;
    std::string Operand;
};

bool ParseCondition(const std::vector<std::string>& words, const std::vector<std::string>& fields,
                    CCondition& condition) {
    auto field = std::find(fields.begin(), fields.end(), words[0]);
    if (field == fields.end()) {
        PrintError("the list has no field named \"" + words[0] + "\"");
        return false;
    }
    auto op = std::find(kOperators.begin(), kOperators.end(), words[1]);
    if (op == kOperators.end()) {
        PrintError("unknown operator \"" + words[1] + "\" (use = != > >= < <= valid-email)");
        return false;
    }
    condition.Field = static_cast<int>(field - fields.begin());
    condition.Operator = static_cast<int>(op - kOperators.begin());
    condition.Operand = words[2];
    return true;
}

std::string SelectedText(const CTavrolinDoc& doc) {
    return std::to_string(doc.GetSelectedCount()) + " Selected";
}

int RunSelect(const CSelectOptions& options) {
    CCliFrontEnd frontEnd(SettingsFilePath());
    CTavrolinDoc doc;
    if (!OpenCliProject(doc, frontEnd, options.Project))
        return kExitProjectNotOpened;

    if (options.All) {
        doc.SelectAll();
    } else if (options.None) {
        doc.UnselectAll();
    } else if (options.ClearStatus) {
        doc.ClearStatusFrom(0);
    } else {
        const std::vector<std::string> fields = doc.FieldNames();
        CCondition first, second;
        int conjunction = -1;
        if (!ParseCondition(options.Query, fields, first))
            return kExitError;
        if (!options.And.empty() || !options.Or.empty()) {
            conjunction = options.And.empty() ? 1 : 0;
            if (!ParseCondition(options.And.empty() ? options.Or : options.And, fields, second))
                return kExitError;
        }
        doc.SelectOnQuery(first.Field, first.Operator, first.Operand, conjunction, second.Field,
                          second.Operator, second.Operand);
    }
    // The count is told only once it is saved.
    if (!SaveCliStatus(doc))
        return kExitError;
    std::cout << SelectedText(doc) << std::endl;
    return kExitOk;
}

void AddSelectCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<CSelectOptions>();
    CLI::App* sub = app.add_subcommand("select", "Change the selection and save the project");
    sub->add_option("PROJECT", options->Project, "The project file")->required();
    CLI::Option* all = sub->add_flag("--all", options->All, "Select every record");
    CLI::Option* none = sub->add_flag("--none", options->None, "Unselect every record");
    CLI::Option* clear =
        sub->add_flag("--clear-status", options->ClearStatus, "Reset every record's status");
    CLI::Option* query = sub->add_option("--query", options->Query,
                                         "Select the records for which FIELD OP VALUE holds; OP is "
                                         "one of = != > >= < <= valid-email (VALUE ignored)")
                             ->expected(3)
                             ->type_name("FIELD OP VALUE");
    CLI::Option* andCondition =
        sub->add_option("--and", options->And, "A second condition that must hold too")
            ->expected(3)
            ->type_name("FIELD OP VALUE")
            ->needs(query);
    CLI::Option* orCondition =
        sub->add_option("--or", options->Or, "A second condition that may hold instead")
            ->expected(3)
            ->type_name("FIELD OP VALUE")
            ->needs(query)
            ->excludes(andCondition);
    for (CLI::Option* action : {all, none, clear, query})
        for (CLI::Option* other : {all, none, clear, query})
            if (action != other)
                action->excludes(other);
    (void)orCondition;
    sub->callback([options, &exitCode] {
        if (!options->All && !options->None && !options->ClearStatus && options->Query.empty()) {
            PrintError("select needs one of --all, --none, --clear-status or --query");
            exitCode = kExitError;
            return;
        }
        exitCode = RunSelect(*options);
    });
}

}  // namespace

void AddProjectCommands(CLI::App& app, int& exitCode) {
    AddNewCommand(app, exitCode);
    AddListCommand(app, exitCode);
    AddSelectCommand(app, exitCode);
}
