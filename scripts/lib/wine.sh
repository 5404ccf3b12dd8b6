# Wine for the Windows builds' runs (sourced): quiet, with no prompts to
# install Mono or Gecko.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# use_wine_prefix DIR: a Wine prefix of its own in DIR/prefix, made on first
# use, with the temporary folder (where Wine makes its server's socket folder)
# in DIR/tmp, so that removing DIR leaves nothing behind.
use_wine_prefix() {
  export WINEPREFIX=$1/prefix
  export TMPDIR=$1/tmp
  mkdir -p "$WINEPREFIX" "$TMPDIR"
}
