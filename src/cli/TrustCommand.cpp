// SPDX-License-Identifier: GPL-3.0-or-later
// The trust command: what a project reaches beyond its folder, allowed once by the user.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>

#include "cli/CliCommands.h"
#include "cli/CliFrontEnd.h"
#include "cli/CliSupport.h"
#include "document/TavrolinDoc.h"
#include "platform/UserPaths.h"

namespace {

int RunTrust(const std::string& path) {
    CCliFrontEnd frontEnd(SettingsFilePath());
    frontEnd.SetAllowEveryReach(true);
    CTavrolinDoc doc;
    // Files, folders and data sources are allowed as the project opens, Cc and Bcc after it.
    const bool opened = OpenCliProject(doc, frontEnd, path);
    if (doc.GetPathName().empty())
        return kExitProjectNotOpened;
    doc.ConfirmExtraRecipients();
    // A yes that did not reach the settings file is no yes: the next command would refuse.
    if (!doc.Confirmations().Unconfirmed(doc.GetPathName(), doc.CurrentReaches(true)).empty()) {
        PrintError("not allowed, as " + doc.Confirmations().File() + " cannot be written");
        return kExitError;
    }
    if (!frontEnd.AllowedAny())
        std::cout << doc.GetPathName() << " uses nothing beyond its folder." << std::endl;
    return opened ? kExitOk : kExitProjectNotOpened;
}

}  // namespace

void AddTrustCommand(CLI::App& app, int& exitCode) {
    auto path = std::make_shared<std::string>();
    CLI::App* sub = app.add_subcommand(
        "trust",
        "Allow a project to use what lies outside its folder (files, folders, database "
        "sources) and its Cc and Bcc recipients; prints what it allows");
    sub->add_option("PROJECT", *path, "The project file")->required();
    sub->callback([path, &exitCode] { exitCode = RunTrust(*path); });
}
