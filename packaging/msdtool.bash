# Bash completion for msdtool: its commands, each command's options and .msd recordings.
# The commands and options are read from msdtool's own help, so they follow the program.

# The commands `msdtool --help` lists, one a line.
_msdtool_commands() {
    "$1" --help 2>/dev/null | sed -n 's/^  msdtool \([a-z][a-z0-9-]*\) .*/\1/p'
}

# The options of one command, one a line, from `msdtool COMMAND --help`: words such as
# --json or -o that open an option list, a bracket, a parenthesis, an alternative or a list
# item, not those quoted in running text.
_msdtool_options() {
    "$1" "$2" --help 2>/dev/null |
        grep -oE -- '(^|[[(|]|  |, |\. )--?[a-z][a-z0-9-]*' |
        grep -oE -- '--?[a-z][a-z0-9-]*$' | sort -u
    echo --help
}

_msdtool() {
    local program=${COMP_WORDS[0]}
    local current=${COMP_WORDS[COMP_CWORD]}
    local previous=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        mapfile -t COMPREPLY < <(compgen -W "$(_msdtool_commands "$program") --help --version" \
            -- "$current")
        return 0
    fi
    local command=${COMP_WORDS[1]}
    case $previous in
    --format)
        mapfile -t COMPREPLY < <(compgen -W 'png jpg ppm' -- "$current")
        return 0
        ;;
    --coding)
        mapfile -t COMPREPLY < <(compgen -W 'plain delta gsm' -- "$current")
        return 0
        ;;
    -o | --output)
        compopt -o filenames 2>/dev/null
        # frames --images -o names a folder; every other -o a file.
        if [ "$command" = frames ]; then
            mapfile -t COMPREPLY < <(compgen -d -- "$current")
        else
            mapfile -t COMPREPLY < <(compgen -f -- "$current")
        fi
        return 0
        ;;
    --wav | --y4m | --rgb | --code-file | --sound-code-file | --from-list | --pdf | --sign | \
        --sound)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$current")
        return 0
        ;;
    --set | --case)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$current")
        return 0
        ;;
    --code | --start | --end | --tone | --ms | --rate | --rate-every | --packet-ms | --synthetic | \
        --resolution | --interval | --key-interval | --relative | --table-mode | \
        --tolerance | --security-code | --revision | --threshold | --sound-code | --size | --jobs | -j)
        return 0
        ;;
    esac
    if [[ $current == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_msdtool_options "$program" "$command")" \
            -- "$current")
        return 0
    fi
    if [ "$command" = write ] && ((COMP_CWORD == 2)); then
        mapfile -t COMPREPLY < <(compgen -W 'demo audio video' -- "$current")
        return 0
    fi
    # The picture thumbnail writes, after its recording.
    if [ "$command" = thumbnail ]; then
        local i operands=0
        for ((i = 2; i < COMP_CWORD; i++)); do
            case ${COMP_WORDS[i]} in
            --size | --code | --code-file) ((i++)) ;;
            -*) ;;
            *) ((operands++)) ;;
            esac
        done
        if ((operands == 1)); then
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$current"; compgen -f -X '!*.png' -- "$current")
            return 0
        fi
    fi
    # Recordings, and folders that may hold them.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$current"; compgen -f -X '!*.msd' -- "$current")
    return 0
}

complete -F _msdtool msdtool
