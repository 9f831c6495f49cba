# bash completion for moravel-table                         -*- shell-script -*-
# Installed as share/bash-completion/completions/moravel-table.

_moravel_table() {
  local cur prev words cword split
  _init_completion -s || return

  case $prev in
    --style)
      local styles
      styles=$("$1" --list-styles 2>/dev/null | sed -n 's/^[0-9][0-9]* \([a-z0-9]\{1,\}\)$/\1/p')
      COMPREPLY=($(compgen -W "$styles" -- "$cur"))
      return
      ;;
    --wrap)
      COMPREPLY=($(compgen -W 'normal break truncate none' -- "$cur"))
      return
      ;;
    --merge)
      COMPREPLY=($(compgen -W 'vertical hierarchical' -- "$cur"))
      return
      ;;
    -d | --delimiter | -w | --width | --align | -c | --columns | --head | --caption | --sniff)
      return
      ;;
  esac
  $split && return

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--delimiter= --tsv --jsonl --no-header --strict --style=
      --list-styles --width= --wrap= --align= --number --columns= --head= --merge=
      --caption= --expanded --graphemes --stream --sniff= --help --version' -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi
  _filedir '@(csv|tsv|tab|jsonl|ndjson)?(.gz)'
} &&
  complete -F _moravel_table moravel-table
