# fish completion for tavrolin-cli. A test holds each command's options against
# "tavrolin-cli COMMAND --help".

# The command word: the first argument that is neither an option nor --settings' value.
function __tavrolin_cli_command
    set -l words (commandline -opc)
    set -e words[1]
    while set -q words[1]
        switch $words[1]
            case --settings
                set -e words[1]
            case '-*'
            case '*'
                echo $words[1]
                return 0
        end
        set -e words[1]
    end
    return 1
end

function __tavrolin_cli_command_is
    test "$(__tavrolin_cli_command)" = "$argv[1]"
end

# True while the command's project file is still to be given.
function __tavrolin_cli_wants_project
    set -l command (__tavrolin_cli_command); or return 1
    contains -- $command new list select message preview send trust; or return 1
    for word in (commandline -opc)
        string match -q -- '*.prj' $word; and return 1
    end
    return 0
end

# Project files and folders under the word being completed.
function __tavrolin_complete_projects
    set -l token (commandline -ct)
    __fish_complete_directories $token ''
    for file in $token*.prj
        test -f $file; and printf '%s\n' $file
    end
end

set -l c tavrolin-cli
complete -c $c -f

# Before the command.
complete -c $c -n 'not __tavrolin_cli_command' -s h -l help -d 'Print the commands and options'
complete -c $c -n 'not __tavrolin_cli_command' -l version -d 'Print the version'
complete -c $c -n 'not __tavrolin_cli_command' -l settings -r -F -d 'Use this settings file'
complete -c $c -n 'not __tavrolin_cli_command' -a new -d 'Create a project'
complete -c $c -n 'not __tavrolin_cli_command' -a list -d 'Print the fields and records'
complete -c $c -n 'not __tavrolin_cli_command' -a select -d 'Change the selection'
complete -c $c -n 'not __tavrolin_cli_command' -a config -d 'Change or print the settings'
complete -c $c -n 'not __tavrolin_cli_command' -a message -d 'Change or print the message options'
complete -c $c -n 'not __tavrolin_cli_command' -a preview -d 'Print one record\'s mail'
complete -c $c -n 'not __tavrolin_cli_command' -a send -d 'Send the selected records their mail'
complete -c $c -n 'not __tavrolin_cli_command' -a trust -d 'Allow what a project uses beyond its folder'

complete -c $c -n __tavrolin_cli_command -s h -l help -d 'Print the command\'s options'
complete -c $c -n __tavrolin_cli_wants_project -k -a '(__tavrolin_complete_projects)'

# new
complete -c $c -n '__tavrolin_cli_command_is new' -l list -r -F -d 'The mailing list file'
complete -c $c -n '__tavrolin_cli_command_is new' -l type -x -a 'tab comma csv odbc' -d 'The list\'s type (left out: from its name)'
complete -c $c -n '__tavrolin_cli_command_is new' -l email-field -x -d 'The field with the addresses'
complete -c $c -n '__tavrolin_cli_command_is new' -l message -r -F -d 'The message file'
complete -c $c -n '__tavrolin_cli_command_is new' -l encoding -x -a 'auto utf-8 utf-16le utf-16be windows-1252' -d 'The list file\'s encoding'

# list
complete -c $c -n '__tavrolin_cli_command_is list' -l json -d 'Print one JSON object'

# select
complete -c $c -n '__tavrolin_cli_command_is select' -l all -d 'Select every record'
complete -c $c -n '__tavrolin_cli_command_is select' -l none -d 'Unselect every record'
complete -c $c -n '__tavrolin_cli_command_is select' -l clear-status -d 'Reset every record\'s status'
complete -c $c -n '__tavrolin_cli_command_is select' -l query -x -d 'FIELD OP VALUE'
complete -c $c -n '__tavrolin_cli_command_is select' -l and -x -d 'FIELD OP VALUE that must hold too'
complete -c $c -n '__tavrolin_cli_command_is select' -l or -x -d 'FIELD OP VALUE that may hold instead'

# config
complete -c $c -n '__tavrolin_cli_command_is config' -l real-name -x -d 'The sender\'s name'
complete -c $c -n '__tavrolin_cli_command_is config' -l return-address -x -d 'The sender\'s address'
complete -c $c -n '__tavrolin_cli_command_is config' -l server -x -a '(__fish_print_hostnames)' -d 'The SMTP server'
complete -c $c -n '__tavrolin_cli_command_is config' -l port -x -a '25 465 587' -d 'The SMTP port'
complete -c $c -n '__tavrolin_cli_command_is config' -l security -x -a 'none starttls tls auto' -d 'TLS use'
complete -c $c -n '__tavrolin_cli_command_is config' -l user -x -a '(__fish_complete_users)' -d 'The SMTP user name'
complete -c $c -n '__tavrolin_cli_command_is config' -l password-command -x -a '(__fish_complete_command)' -d 'Prints the password'
complete -c $c -n '__tavrolin_cli_command_is config' -l trust-certificate -x -d 'SHA-256 fingerprint to trust'
complete -c $c -n '__tavrolin_cli_command_is config' -l ca-file -r -F -d 'PEM file of CA certificates'
complete -c $c -n '__tavrolin_cli_command_is config' -l auth -x -a 'auto plain login xoauth2 oauthbearer' -d 'The login method'

# message
complete -c $c -n '__tavrolin_cli_command_is message' -l cc -x -d 'Cc addresses'
complete -c $c -n '__tavrolin_cli_command_is message' -l bcc -x -d 'Bcc addresses'
complete -c $c -n '__tavrolin_cli_command_is message' -l reply-to -x -d 'Reply-To addresses'
complete -c $c -n '__tavrolin_cli_command_is message' -l subject-placeholders -x -a 'on off' -d 'Replace placeholders in the subject'
complete -c $c -n '__tavrolin_cli_command_is message' -l format -x -a 'text markdown html' -d 'The body\'s format'
complete -c $c -n '__tavrolin_cli_command_is message' -l header -x -d 'A header line "Name: value"'
complete -c $c -n '__tavrolin_cli_command_is message' -l list-unsubscribe -x -d 'Unsubscribe targets'
complete -c $c -n '__tavrolin_cli_command_is message' -l list-id -x -d 'The list\'s name and id'
complete -c $c -n '__tavrolin_cli_command_is message' -l trailer -x -a 'on off' -d 'End every mail with the trailer'
complete -c $c -n '__tavrolin_cli_command_is config' -l rate-limit -x -d 'Messages per minute, 0 for no limit'
complete -c $c -n '__tavrolin_cli_command_is config' -l connections -x -d 'How many connections a send run opens to the server at once'
complete -c $c -n '__tavrolin_cli_command_is config' -l pipelining -x -a 'auto off' -d 'Send commands ahead of their replies'
complete -c $c -n '__tavrolin_cli_command_is config' -l log -x -a 'on off' -d 'Write the send log'

# preview
complete -c $c -n '__tavrolin_cli_command_is preview' -l record -x -d 'The record, counted from 0'
complete -c $c -n '__tavrolin_cli_command_is preview' -l eightbit -x -a 'on off' -d 'As a server with 8BITMIME gets it, or without'

# send
complete -c $c -n '__tavrolin_cli_command_is send' -l restart -d 'Start again from the beginning'
complete -c $c -n '__tavrolin_cli_command_is send' -l resume -d 'Continue where the last run stopped'
complete -c $c -n '__tavrolin_cli_command_is send' -l in-flight -x -a 'send skip' -d 'Mails the last run left without an answer'
complete -c $c -n '__tavrolin_cli_command_is send' -l again -d 'Send also to records sent already'
complete -c $c -n '__tavrolin_cli_command_is send' -l allow-unknown-fields -d 'Send although fields are unknown'
complete -c $c -n '__tavrolin_cli_command_is send' -l allow-empty -d 'Send although subject or text is empty'
complete -c $c -n '__tavrolin_cli_command_is send' -l outbox -x -a '(__fish_complete_directories)' -d 'Write .eml files here'
complete -c $c -n '__tavrolin_cli_command_is send' -l dry-run -x -a '(__fish_complete_directories)' -d 'Write the .eml files, change nothing'
complete -c $c -n '__tavrolin_cli_command_is send' -l limit -x -d 'Send at most N mails'
complete -c $c -n '__tavrolin_cli_command_is send' -l test -x -d 'Send one record\'s mail to this address'
complete -c $c -n '__tavrolin_cli_command_is send' -l record -x -d 'With --test: the record'
