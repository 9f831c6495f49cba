# bash completion for moravel-table                         -*- shell-script -*-
# Installed as share/bash-completion/completions/moravel-table.

_moravel_table() {
  local cur prev words cword split
  _init_completion -s || return

  case $prev in
    --style)
      local styles
      # Two styles may share a name: each is offered once.
      styles=$("$1" --list-styles 2>/dev/null |
        sed -n 's/^[0-9][0-9]* \([a-z0-9]\{1,\}\)$/\1/p' | sort -u)
      COMPREPLY=($(compgen -W "$styles" -- "$cur"))
      return
      ;;
    --wrap)
      COMPREPLY=($(compgen -W 'normal break truncate none' -- "$cur"))
      return
      ;;
    --align)
      # COL=A: the alignments once a column is named.
      if [[ $cur == *=* ]]; then
        COMPREPLY=($(compgen -P "${cur%%=*}=" -W 'left right center decimal' -- "${cur#*=}"))
      fi
      return
      ;;
    --merge)
      COMPREPLY=($(compgen -W 'vertical hierarchical' -- "$cur"))
      return
      ;;
    -d | --delimiter | -w | --width | -c | --columns | --head | --caption | --sniff | \
      --max-field-size | --skip-comments)
      return
      ;;
  esac
  $split && return

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W '--delimiter= --tsv --whitespace --jsonl --no-header --strict
      --skip-comments --max-field-size= --style= --list-styles --width= --wrap= --align=
      --number --columns= --head= --merge= --caption= --expanded --graphemes --stream --batch
      --sniff= --help --version' -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi
  # Any file is read (CSV when its name says nothing else).
  _filedir
} &&
  complete -F _moravel_table moravel-table
