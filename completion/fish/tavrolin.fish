# fish completion for tavrolin.

# Project files and folders under the word being completed (tavrolin-cli.fish has the same).
function __tavrolin_complete_projects
    set -l token (commandline -ct)
    __fish_complete_directories $token ''
    for file in $token*.prj
        test -f $file; and printf '%s\n' $file
    end
end

complete -c tavrolin -f
complete -c tavrolin -s h -l help -d 'Print the options'
complete -c tavrolin -l version -d 'Print the version'
complete -c tavrolin -k -a '(__tavrolin_complete_projects)'
