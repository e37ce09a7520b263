# bash completion for cordalune: its options, and the category numbers after -c and --category; nothing is
# offered for an entry number or the text to find.
_cordalune() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local categories="1 2 3 4 5 6 7 8 9 10 11"
  # bash splits --category=K at the '=' into three words.
  if [[ $cur == "=" && $prev == --category ]]; then
    cur=
    prev=--category
  elif [[ $prev == "=" && $COMP_CWORD -ge 2 ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  case $prev in
    -c | --category)
      COMPREPLY=($(compgen -W "$categories" -- "$cur"))
      return
      ;;
    -n | --entry | --open | --find)
      COMPREPLY=()
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "-h --help -V --version -l --list -n --entry -r --random -t --today --find --titles -c --category --fortune --open --resume" -- "$cur"))
  else
    COMPREPLY=()
  fi
}
complete -F _cordalune cordalune
