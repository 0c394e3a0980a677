# bash completion for zelmo: commands, the options of each, container files (.DAT), project
# scripts (.SCT), and the names packed in the container already on the line (read with zelmo
# list).

_zelmo_commands="list cat extract verify pack add remove rename build script mount umount sync help"
_zelmo_options="-C --directory= -f --force --foreground -o --plain --replace -w --write -v --verbose -q --quiet -h --help -V --version --"

# The options the command $1 takes, as zelmo help COMMAND lists them, and those of every one.
_zelmo_command_options() {
  local own
  case "$1" in
    list) own="" ;;
    cat | verify | build) own="-q --quiet" ;;
    extract) own="-C --directory= -f --force -v --verbose -q --quiet" ;;
    pack) own="--plain -v --verbose -q --quiet" ;;
    add) own="--replace -C --directory= --plain -v --verbose -q --quiet" ;;
    remove | rename) own="--plain -v --verbose -q --quiet" ;;
    script) own="--plain -f --force" ;;
    mount) own="-w --write -f --foreground -o" ;;
    umount | sync | help) own="" ;;
    *) own="$_zelmo_options" ;;
  esac
  printf '%s\n' "$own -h --help --"
}

# Files whose name ends in the extension $1 (any case), and folders to walk into.
_zelmo_files_ending() {
  local cur="$1" ext="$2" pattern="!*." c i IFS=$'\n'
  for ((i = 0; i < ${#ext}; i++)); do
    c="${ext:i:1}"
    pattern+="[${c,,}${c^^}]"
  done
  COMPREPLY+=($(compgen -f -X "$pattern" -- "$cur"))
  COMPREPLY+=($(compgen -d -- "$cur"))
  # As file names: quoted where they must be, and a folder gets its one slash from bash.
  compopt -o filenames 2>/dev/null
}

# Folders starting with $1; bash adds the slash and no blank after one.
_zelmo_folders() {
  local IFS=$'\n'
  COMPREPLY+=($(compgen -d -- "$1"))
  compopt -o filenames 2>/dev/null
}

# The stored names of the container $1 that start with $2, as zelmo list shows them. The
# start is compared as zelmo finds a name: ignoring the case of a-z and of the accented
# letters code page 437 holds in both cases (byte by byte, each pair as long in UTF-8).
_zelmo_entry_names() {
  local container="$1" cur="$2" IFS=$'\n'
  [[ $container == "~/"* ]] && container="$HOME/${container#"~/"}"
  [[ -f $container ]] || return
  COMPREPLY+=($(command zelmo list -- "$container" 2>/dev/null |
    sed -n -E 's/^ *[0-9]+  (.*[^ ]) +[0-9]+ +[0-9]+$/\1/p' |
    LC_ALL=C awk -v cur="$cur" '
      function fold(s) {
        s = toupper(s)
        gsub(/ä/, "Ä", s); gsub(/ö/, "Ö", s); gsub(/ü/, "Ü", s); gsub(/é/, "É", s)
        gsub(/å/, "Å", s); gsub(/ç/, "Ç", s); gsub(/æ/, "Æ", s); gsub(/ñ/, "Ñ", s)
        return s
      }
      fold(substr($0, 1, length(cur))) == fold(cur)'))
}

_zelmo() {
  local cur="${COMP_WORDS[COMP_CWORD]}" prev=""
  ((COMP_CWORD > 0)) && prev="${COMP_WORDS[COMP_CWORD - 1]}"
  COMPREPLY=()

  # The folder after -C or --directory. bash splits "--directory=out" into three words
  # ("--directory", "=", "out"), so "=" may stand before the word or be the word itself.
  local folder_word=""
  if [[ $prev == -C || $prev == --d* && $prev != *=* ]]; then
    folder_word="$cur"
    [[ $cur == "=" ]] && folder_word=""
  elif [[ $prev == "=" ]] && ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[COMP_CWORD - 2]} == --d* ]]; then
    folder_word="$cur"
  elif [[ $cur == --d*=* ]]; then
    folder_word="${cur#*=}"
  else
    folder_word="-"
  fi
  if [[ $folder_word != "-" ]]; then
    _zelmo_folders "$folder_word"
    return
  fi

  # The command and its arguments so far: options may stand anywhere, -- ends them.
  local command="" i word options_done=0
  local -a args=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    word="${COMP_WORDS[i]}"
    if ((!options_done)); then
      case "$word" in
        --) options_done=1; continue ;;
        -o) ((i++)); continue ;;
        -C | --d*)
          [[ $word == *=* ]] && continue
          ((i++))
          [[ ${COMP_WORDS[i]} == "=" ]] && ((i++))
          continue
          ;;
        -*) continue ;;
      esac
    fi
    if [[ -z $command ]]; then command="$word"; else args+=("$word"); fi
  done

  if ((!options_done)) && [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_zelmo_command_options "$command")" -- "$cur"))
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return
  fi
  if [[ -z $command ]]; then
    COMPREPLY=($(compgen -W "$_zelmo_commands" -- "$cur"))
    return
  fi

  case "$command" in
    help)
      ((${#args[@]} == 0)) && COMPREPLY=($(compgen -W "$_zelmo_commands" -- "$cur"))
      ;;
    list | verify)
      _zelmo_files_ending "$cur" dat
      ;;
    cat)
      if ((${#args[@]} == 0)); then
        _zelmo_files_ending "$cur" dat
      else
        _zelmo_entry_names "${args[0]}" "$cur"
      fi
      ;;
    extract | remove)
      if ((${#args[@]} == 0)); then
        _zelmo_files_ending "$cur" dat
      else
        _zelmo_entry_names "${args[0]}" "$cur"
      fi
      ;;
    pack | add)
      if ((${#args[@]} == 0)); then
        _zelmo_files_ending "$cur" dat
      else
        COMPREPLY=($(compgen -f -- "$cur"))
        compopt -o filenames 2>/dev/null
      fi
      ;;
    rename)
      if ((${#args[@]} == 0)); then
        _zelmo_files_ending "$cur" dat
      elif ((${#args[@]} == 1)); then
        _zelmo_entry_names "${args[0]}" "$cur"
      fi
      ;;
    build)
      ((${#args[@]} == 0)) && _zelmo_files_ending "$cur" sct
      ;;
    script)
      if ((${#args[@]} == 0)); then
        _zelmo_files_ending "$cur" sct
      else
        COMPREPLY=($(compgen -f -- "$cur"))
        compopt -o filenames 2>/dev/null
      fi
      ;;
    mount)
      if ((${#args[@]} == 0)); then
        _zelmo_files_ending "$cur" dat
      elif ((${#args[@]} == 1)); then
        _zelmo_folders "$cur"
      fi
      ;;
    umount | sync)
      ((${#args[@]} == 0)) && _zelmo_folders "$cur"
      ;;
  esac
}

complete -F _zelmo zelmo
