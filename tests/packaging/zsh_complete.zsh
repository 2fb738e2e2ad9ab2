#!/usr/bin/env zsh
# Prints, one a line, the words zsh's completion offers for a command line typed up to the
# cursor: zsh_complete.zsh COMPLETION_FOLDER 'tavrolin-cli new --'
# zsh completes only inside its line editor, so an interactive zsh runs in a pseudo terminal,
# the line is typed there followed by Tab, and every match handed to compadd is written to a
# file.
emulate -L zsh
zmodload zsh/zpty || exit 2
readonly folder=$1 typed=$2
readonly out=$(mktemp)

zpty shell zsh -f -i
# Set only now: the pseudo terminal's process is a fork of this shell and would run it too.
trap 'rm -f $out' EXIT
zpty -w shell "PROMPT=''; fpath=(${(q)folder} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w shell "zstyle ':completion:*' list-prompt ''; zstyle ':completion:*' menu no"
# Matches are reported as they are offered; calls that only collect matches for the
# completion system's own use (-O, -A, -D) pass straight through.
zpty -w shell "compadd() {
    if (( \$@[(I)-[OAD]] )); then builtin compadd \"\$@\"; return; fi
    local -a hits; builtin compadd -O hits \"\$@\"
    (( \$#hits )) && print -rl -- \$hits >>${(q)out}
    builtin compadd \"\$@\"
}"
zpty -w shell "__report_done() { print -r -- '<done>' >>${(q)out} }; comppostfuncs=(__report_done)"
zpty -w shell "bindkey '^I' complete-word"
zpty -w shell "print -r -- '<ready>' >>${(q)out}"

wait_for() {
    local i
    for i in {1..600}; do  # up to 30 s: a loaded machine can be slow to start zsh
        grep -qxF -- $1 $out 2>/dev/null && return 0
        sleep 0.05
    done
    print -u2 "zsh did not answer ($1)"
    return 1
}
wait_for '<ready>' || exit 2
: >$out
zpty -w -n shell "$typed"$'\t'
wait_for '<done>' || exit 2
grep -vxF '<done>' $out | sort -u
zpty -d shell
