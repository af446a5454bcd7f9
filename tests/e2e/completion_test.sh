#!/usr/bin/env bash
# The installed bash completion (share/bash-completion/completions under the
# stage STAGE): every program's file loads in a plain bash without a word on
# standard error and registers a completion for the program, and the words
# of a command line complete as a user expects: the options are those each
# program's --help lists from its option table.
stage=$1
dir=$stage/share/bash-completion/completions
fail=0

# Loads the file of the program (the first word) as bash-completion does,
# then completes the line whose words are the arguments: prints the
# candidates sorted, one a line.
complete_line() {
    bash --norc --noprofile -c '
        file=$1; shift
        source "$file" || exit 1
        rule=$(complete -p "$1") || exit 1
        fn=${rule#*-F }; fn=${fn%% *}
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        "$fn" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$dir/${1##*/}" "$@"
}

programs=$(ls "$stage/bin")
[ -n "$programs" ] || { echo "no programs in $stage/bin"; exit 1; }
for p in $programs; do
    [ -e "$dir/$p" ] || { echo "$p: no completion file"; fail=1; continue; }
    err=$(complete_line "$p" --vers 2>&1 >/dev/null)
    [ -z "$err" ] || { echo "$p: loading its completion: $err"; fail=1; }
    got=$(complete_line "$p" --vers 2>/dev/null)
    [ "$got" = "--version" ] || { echo "$p --vers: got '$got'"; fail=1; }
    # A word starting with "-" completes to the options of the program's
    # table, as its --help lists them.
    want=$("$stage/bin/$p" --help </dev/null | sed -n '/^Options:$/,$p' |
           sed -nE 's/^  (-[A-Za-z0-9]), (--[a-z][a-z0-9-]*).*/\1\n\2/p; s/^      (--[a-z][a-z0-9-]*).*/\1/p' | sort)
    got=$(complete_line "$p" -)
    [ -n "$want" ] && [ "$got" = "$want" ] || { echo "$p -: got '$got', want '$want'"; fail=1; }
done

# line | the candidates, blank-separated ("" for none: file names then)
cases=(
    "px-dos s|show snap"
    "px-dos em|ems emsfail emssave"
    "px-dos new --|--ems-pages --help --no-ems --version"
    "px-freq1 --c|--csv"
    "px-dos new s|"
    "px-dos --h|--help"
    "px-menu --|--help --version --weight"
    "px-menu o|"
    "gl_pd |"
)
for c in "${cases[@]}"; do
    line=${c%%|*}
    want=${c#*|}
    read -ra words <<<"$line"
    [[ $line == *" " ]] && words+=("")
    got=$(complete_line "${words[@]}" | tr '\n' ' ')
    got=${got% }
    [ "$got" = "$want" ] || { echo "'$line': got '$got', want '$want'"; fail=1; }
done
exit $fail
